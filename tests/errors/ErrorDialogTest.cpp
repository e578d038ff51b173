/*
 * Checks how a database exception becomes something a person sees, and what can be copied from it.
 * Each test hands a raw error text to Translate, which shows either the error dialog with the
 * database's own message for that text or, for accounting failures, a form listing the recorded
 * inconsistencies. Modal forms block, so the scripted answer has to be registered before the call
 * that opens them. Expected messages are mostly asked from the same database function, which ties
 * the tests to the flow and not to the wording.
 */
#include "../support/ErpTestDatabase.h"
#include "../support/PersonAtScreen.h"
#include "errors/TF_Erro.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/core/Exception.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TLangDispatcher.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ErrorDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = erp.Connect();
        dialog = Application().CreateForm<TF_Erro>();
    }
    void TearDown() override
    {
        // The form goes first, while the connection is still open; the fixture deletes it itself.
        delete dialog;
        db.reset();
    }
    int inconsistencies()
    {
        return RunSql(
                   QStringLiteral("SELECT COUNT(*) FROM VALMO_FIS.INCONSISTENCIA_CONTABILIZACAO"))
            .toInt();
    }

    // Declared before the connection it hands out, so it is also destroyed after it.
    ErpTestDatabase erp;
    std::unique_ptr<TDatabase> db;
    TF_Erro* dialog = nullptr;
};

TEST_F(ErrorDialogTest, ADatabaseFailureShowsTheUserMessageAndKeepsTheRawOneForCopying)
{
    ui::testing::ScriptedDialogs person;
    person.OnModal([](TForm&) { return mrOk; });
    const QString raw = QStringLiteral(
        "ORA-00001: unique constraint (VALMO_FIS.PK_SITUACAO_TRIBUTARIA_PIS_COFINS) violated");
    dialog->Translate(nullptr, EDatabaseError(raw));

    // Stops the test here if no form was shown, since first() on an empty list is not allowed.
    ASSERT_EQ(person.Forms().size(), 1);
    EXPECT_EQ(person.Forms().first().objectName, QStringLiteral("F_Erro"));
    EXPECT_EQ(dialog->sMensagemTecnica, raw);
    // The raw text is placed inside an SQL literal, which works because it contains no single
    // quote.
    const QString userMessage =
        RunSql(QStringLiteral("select valmo.pkg_erro.mensagem_erro('%1') from dual").arg(raw))
            .toString();
    // Without this check, an empty memo would match an empty database message and the next
    // comparison would prove nothing.
    EXPECT_FALSE(userMessage.isEmpty());
    EXPECT_EQ(dialog->Memo1->toPlainText(), userMessage);

    dialog->Copiarinformaestcnicas1Click();
    // The copy holds both texts under their headings, with a blank line between them and Windows
    // line ends throughout.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\r\n") + userMessage +
                  QStringLiteral("\r\n\r\n****** Mensagem Técnica ******\r\n") + raw +
                  QStringLiteral("\r\n"));
}

TEST_F(ErrorDialogTest, AMultiLineUserMessageStaysMultiLineInTheCopy)
{
    // The database's message for the code holds two lines.
    RunSql(QStringLiteral("UPDATE VALMO.ERRO_MENSAGEM SET MENSAGEM = 'Registro bloqueado.' || "
                          "CHR(10) || 'Tente novamente.' WHERE CODIGO = 'ORA-00054'"));
    ui::testing::ScriptedDialogs person;
    person.OnModal([](TForm&) { return mrOk; });
    const QString raw =
        QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified");
    dialog->Translate(nullptr, EDatabaseError(raw));

    // The line feed stored in the message splits the memo into two blocks. The copy below must
    // turn that same single line feed into a carriage return and line feed.
    EXPECT_EQ(dialog->Memo1->document()->blockCount(), 2);
    dialog->Copiarinformaestcnicas1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\r\n"
                             "Registro bloqueado.\r\n"
                             "Tente novamente.\r\n"
                             "\r\n"
                             "****** Mensagem Técnica ******\r\n"
                             "ORA-00054: resource busy and acquire with NOWAIT specified\r\n"));
}

TEST_F(ErrorDialogTest, AccountingFailureShowsTheInconsistenciesInsteadAndEmptiesThem)
{
    // A valid date with an invalid QTime gives midnight, so both entries carry a plain day.
    erpdb::SetAccountingFailure(
        erp.path, true,
        {{1, QDateTime(QDate(2026, 12, 14), QTime()), 10, QStringLiteral("NF"),
          QStringLiteral("123"), QStringLiteral("Conta sem contrapartida")},
         {1, QDateTime(QDate(2026, 12, 13), QTime()), 11, QStringLiteral("NF"),
          QStringLiteral("124"), QStringLiteral("Centro de custo inválido")}});
    // A marker value: it has to survive the call, because the accounting branch doesn't store a
    // technical message.
    dialog->sMensagemTecnica = QStringLiteral("anterior");
    ui::testing::ScriptedDialogs person;
    // Starts at -1 so that a handler that never ran can't be mistaken for a form with zero rows.
    int rowsShown = -1;
    // The rows are counted while the form is open, since they are gone once Translate returns. The
    // cast relies on the form being of this type, which the class name check afterwards confirms.
    person.OnModal([&rowsShown](TForm& form) {
        rowsShown = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(form)
                        .Q_Inconsistencia->RecordCount();
        return mrOk;
    });
    dialog->Translate(
        nullptr, EDatabaseError(QStringLiteral("ORA-20100: CTB_ONLINE - lançamento recusado")));

    ASSERT_EQ(person.Forms().size(), 1);
    EXPECT_EQ(person.Forms().first().className,
              QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"));
    EXPECT_EQ(rowsShown, 2);
    EXPECT_EQ(dialog->sMensagemTecnica, QStringLiteral("anterior"));
    EXPECT_EQ(inconsistencies(), 0);
}

TEST_F(ErrorDialogTest, AccountingBranchWithoutRowsShowsNothingAndLowerCaseIsAnOrdinaryFailure)
{
    ui::testing::ScriptedDialogs person;
    // The marker in upper case selects the accounting branch, but no inconsistencies were set up,
    // so no form opens and no answer is scripted yet.
    dialog->Translate(nullptr, EDatabaseError(QStringLiteral("ORA-20100: CTB_ONLINE")));
    EXPECT_TRUE(person.Forms().isEmpty());
    EXPECT_EQ(inconsistencies(), 0);

    person.OnModal([](TForm&) { return mrOk; });
    // The marker is matched by case: in lower case the text is an ordinary failure and opens the
    // error dialog. The count of one also confirms that the first call showed nothing.
    dialog->Translate(nullptr, EDatabaseError(QStringLiteral("falha ctb_online")));
    ASSERT_EQ(person.Forms().size(), 1);
    EXPECT_EQ(person.Forms().first().objectName, QStringLiteral("F_Erro"));
}

TEST_F(ErrorDialogTest, EnterInTheMemoClosesLikeOk)
{
    int result = mrNone;
    // Registered before ShowModal, which returns only after the key press has closed the form.
    OnNextModal([](QWidget* modal) {
        // Shortcuts act in the active window only; under load activation can come late.
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        auto* memo = modal->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        memo->setFocus();
        // A plain text editor would normally insert a line break for this key. The unchanged text
        // checked below shows that the form took the key first.
        QTest::keyClick(memo, Qt::Key_Return);
    });
    dialog->Memo1->setPlainText(QStringLiteral("texto"));
    result = Application().ShowModal(dialog);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(dialog->Memo1->toPlainText(), QStringLiteral("texto"));
}

TEST_F(ErrorDialogTest, EveryControlAPersonCanReachHasAnAccessibleName)
{
    RunSql(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(1); END;"));
    auto* report = Application().CreateForm<TF_ProcessarContabilizacaoInconsistencia>();
    // Both forms are shown without a modal loop, because the loop below skips controls that aren't
    // visible.
    dialog->show();
    report->show();
    QCoreApplication::processEvents();
    int reachable = 0;
    for (QWidget* form : {static_cast<QWidget*>(dialog), static_cast<QWidget*>(report)}) {
        for (QWidget* control : form->findChildren<QWidget*>()) {
            // A button without keyboard focus can still be clicked, so it needs a name as well.
            const bool clickable = qobject_cast<QAbstractButton*>(control) != nullptr;
            if ((control->focusPolicy() == Qt::NoFocus && !clickable) || !control->isVisible() ||
                control->isWindow() || qobject_cast<QAbstractScrollArea*>(control->parentWidget()))
                continue; // not reachable on its own (scroll bars and viewports belong to their
                          // view)
            ++reachable;
            EXPECT_FALSE(control->accessibleName().isEmpty())
                << form->objectName().toStdString() << "/" << control->objectName().toStdString()
                << " (" << control->metaObject()->className() << ")";
        }
    }
    // A lower bound keeps the test from passing when the filter has skipped everything.
    EXPECT_GE(reachable, 5); // memo, OK, Sair, Imprime, grid
    // The fixture deletes only the error dialog, so this form has to be released here.
    report->Free();
}

// The dialog builds its controls on first need: a Translate as its first use, after a change of
// language, shows it whole and in that language.
TEST_F(ErrorDialogTest, ATranslateAsFirstUseShowsTheWholeDialogInTheActiveLanguage)
{
    // Checked before anything else touches the form. The same check after the language change
    // shows that retitling the window doesn't build the controls.
    EXPECT_TRUE(dialog->findChildren<QWidget*>().isEmpty());
    TLangDispatcher dispatcher;
    dispatcher.SetActiveLanguage(TLangDispatcher::English);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Message"));

    // Filled inside the modal handler, so the values describe the dialog as it stood on screen and
    // not after it closed.
    struct Seen
    {
        QString memo;
        QRect memoGeometry;
        bool memoVisible = false;
        QString ok;
        QString copy;
    } seen;
    ui::testing::ScriptedDialogs person;
    person.OnModal([&seen](TForm& form) {
        auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        auto* ok = form.findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"));
        auto* copy = form.findChild<QAction*>(QStringLiteral("Copiarinformaestcnicas1"));
        // A missing control ends the dialog with mrCancel, which the result check below reports
        // instead of a null pointer being used.
        if (!memo || !ok || !copy)
            return mrCancel;
        seen = {memo->toPlainText(), memo->geometry(), memo->isVisible(), ok->accessibleName(),
                copy->text()};
        return mrOk;
    });
    const QString raw =
        QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified");
    dialog->Translate(nullptr, EDatabaseError(raw));
    // Restored before the first ASSERT, because a failed one leaves the test at once and would
    // keep English active.
    dispatcher.SetActiveLanguage(TLangDispatcher::Portuguese);

    ASSERT_EQ(person.Forms().size(), 1);
    EXPECT_EQ(person.Forms().first().result, mrOk);
    EXPECT_EQ(seen.memo,
              RunSql(QStringLiteral("select valmo.pkg_erro.mensagem_erro('%1') from dual").arg(raw))
                  .toString());
    EXPECT_FALSE(seen.memo.isEmpty());
    // Left 159, top 71, width 305, height 90: controls built late must still get their designed
    // position and size.
    EXPECT_EQ(seen.memoGeometry, QRect(159, 71, 305, 90));
    EXPECT_TRUE(seen.memoVisible);
    EXPECT_EQ(seen.ok, QStringLiteral("OK"));
    EXPECT_EQ(seen.copy, QStringLiteral("Copy technical information"));
}

TEST_F(ErrorDialogTest, FollowsTheActiveLanguage)
{
    TLangDispatcher dispatcher;
    dispatcher.SetActiveLanguage(TLangDispatcher::English);
    // Lets pending events run so that the new language has reached the form before its texts are
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Message"));
    EXPECT_EQ(dialog->Copiarinformaestcnicas1->text(),
              QStringLiteral("Copy technical information"));
    dispatcher.SetActiveLanguage(TLangDispatcher::Spanish);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->Fechar1->text(), QStringLiteral("Cerrar"));
    // Going back to Portuguese checks the way back from a translation and ends the test in the
    // language it started with.
    dispatcher.SetActiveLanguage(TLangDispatcher::Portuguese);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Mensagem"));
}

} // namespace

/*
 * Checks the dialog layer in two ways: with the scripted driver of the UiTest fixture, which
 * answers MessageDlg and modal forms without a user, and with the production message box, a real
 * QMessageBox. Scripted tests queue their answers first, make the call and then read what was
 * recorded. Tests of the real box post their action with a zero timer before the call, because the
 * call blocks in an event loop of its own and returns when that action has closed the box.
 */
#include "UiTestSupport.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class ScriptedDialogsTest : public UiTest
{
};

TEST_F(ScriptedDialogsTest, RecordsWhatWasShownAndAnswersInOrder)
{
    dialogs.Answer({mrNo, mrCancel});
    EXPECT_EQ(MessageDlg(QStringLiteral("Gravar?"), mtConfirmation, mbYesNo,
                         QStringLiteral(".:: Advertência ::.")),
              mrNo);
    EXPECT_EQ(MessageDlg(QStringLiteral("Sair sem gravar?"), mtWarning, mbYesNoCancel), mrCancel);
    // No answer left: the first button, counted as unanswered.
    EXPECT_EQ(MessageDlg(QStringLiteral("Excluir?"), mtConfirmation, mbYesNo), mrYes);
    EXPECT_EQ(MessageDlg(QStringLiteral("Feito."), mtInformation, mbOK), mrOk);
    // Four calls against two queued answers leave 4 - 2 = 2. The plain OK notice counts as well,
    // although it has just one button.
    EXPECT_EQ(dialogs.Unanswered(), 2);

    const auto& shown = dialogs.Messages();
    // An ASSERT, as the indexing below needs the entries to exist. The size also shows that
    // unanswered messages are recorded like the others.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].text, QStringLiteral("Gravar?"));
    EXPECT_EQ(shown[0].type, mtConfirmation);
    EXPECT_EQ(shown[0].buttons, mbYesNo);
    EXPECT_EQ(shown[0].title, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(shown[1].type, mtWarning);
    EXPECT_EQ(shown[1].buttons, mbYesNoCancel);
}

TEST_F(ScriptedDialogsTest, EmptyTitleShowsTheKindsOwnTitle)
{
    const std::pair<TMsgDlgType, QString> cases[] = {
        {mtError, QStringLiteral("Erro")},
        {mtWarning, QStringLiteral("Aviso")},
        {mtInformation, QStringLiteral("Informação")},
        {mtConfirmation, QStringLiteral("Confirmação")}};
    // The title argument is left out, so the recorded title is the one derived from the type. The
    // fallback answer of each call is of no interest here.
    for (const auto& [type, title] : cases) {
        MessageDlg(QStringLiteral("x"), type, mbOK);
        EXPECT_EQ(dialogs.LastMessage().title, title);
    }
}

TEST_F(ScriptedDialogsTest, InnerDriverRestoresTheOuterOneWhenGone)
{
    {
        // Takes over from the fixture's driver when built and hands back when destroyed, so the
        // inner braces are what this test turns on.
        ui::testing::ScriptedDialogs inner;
        inner.Answer(mrNo);
        EXPECT_EQ(MessageDlg(QStringLiteral("inner"), mtConfirmation, mbYesNo), mrNo);
        EXPECT_EQ(inner.Messages().size(), 1);
    }
    dialogs.Answer(mrCancel);
    EXPECT_EQ(MessageDlg(QStringLiteral("outer"), mtConfirmation, mbYesNoCancel), mrCancel);
    // A size of 1 shows that the message answered by the inner driver left no trace in the outer
    // one.
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_EQ(dialogs.LastMessage().text, QStringLiteral("outer"));
}

namespace {

// Ends itself with mrOk only when a name is given. An empty name brings up a warning from inside
// the modal showing, so a script can meet a message nested in a form.
class AskForm : public TForm
{
public:
    AskForm()
    {
        setObjectName(QStringLiteral("F_Pergunta"));
        SetCaption(QStringLiteral("Pergunta"));
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("E_Nome"));
        ok = new QPushButton(QStringLiteral("&OK"), this);
        ok->setObjectName(QStringLiteral("B_OK"));
        connect(ok, &QPushButton::clicked, this, [this] {
            if (edit->text().isEmpty())
                MessageDlg(QStringLiteral("Informe o nome."), mtWarning, mbOK);
            else
                SetModalResult(mrOk);
        });
    }
    // Clears the field at each showing. The test reuses one form object and tells from the empty
    // text that the hook ran again.
    void FormShow() override { edit->clear(); }
    QLineEdit* edit;
    QPushButton* ok;
};

} // namespace

TEST_F(ScriptedDialogsTest, ModalScriptActsOnTheShownFormAndItsResultEndsTheShowing)
{
    AskForm form;
    // Each showing takes the next script in the queue: this one serves form.ShowModal(), the one
    // after it the first app.ShowModal(). The third showing finds none.
    dialogs.OnModal([](TForm& f) {
        // The script receives a plain TForm, so it finds the controls by the object names that the
        // constructor sets. The two must agree, as findChild returns null for an unknown name.
        auto* ok = f.findChild<QPushButton*>(QStringLiteral("B_OK"));
        ok->click(); // empty name: a warning, the form stays
        EXPECT_TRUE(f.isVisible());
        f.findChild<QLineEdit*>(QStringLiteral("E_Nome"))->setText(QStringLiteral("Ana"));
        ok->click();
        return mrNone; // whatever the form ended with
    });
    // Touches no control, so the returned mrNo is itself what ends the showing.
    dialogs.OnModal([](TForm&) { return mrNo; });

    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.edit->text(), QStringLiteral("Ana"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(dialogs.LastMessage().text, QStringLiteral("Informe o nome."));

    EXPECT_EQ(app.ShowModal(&form), mrNo);
    EXPECT_EQ(form.edit->text(), QString()) << "FormShow ran for the second showing";
    EXPECT_EQ(app.ShowModal(&form), mrCancel) << "no script left: the person closes the form";

    const auto& forms = dialogs.Forms();
    ASSERT_EQ(forms.size(), 3);
    EXPECT_EQ(forms[0].objectName, QStringLiteral("F_Pergunta"));
    EXPECT_EQ(forms[0].caption, QStringLiteral("Pergunta"));
    EXPECT_EQ(forms[0].result, mrOk);
    EXPECT_EQ(forms[1].result, mrNo);
    EXPECT_EQ(forms[2].result, mrCancel);
}

// ---- production message box ----------------------------------------------------------------

namespace {

// Finds the visible message box among the top-level widgets, since the call that shows it gives
// out no pointer. Returns null when none is up, so callers must check.
QMessageBox* shownBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            return box;
    return nullptr;
}

// What the box showed, copied out while it was visible. Default values after the call mean that
// the timer found no box.
struct BoxSeen
{
    QStringList buttons;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Shows a real box; once it is up, reads it and presses the button with the given caption (or
// Esc when empty).
int showAndPress(const ui::MessageRequest& request, const QString& press, BoxSeen& seen)
{
    // Posted before the blocking call, so it fires inside the box's event loop. The captures by
    // reference rely on that: request, press and seen are still alive then.
    QTimer::singleShot(0, [&] {
        QMessageBox* box = shownBox();
        if (!box)
            return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        QAbstractButton* target = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            // Qt may put an accelerator marker into a standard button's text; with it removed,
            // "&Yes" matches the wanted "Yes".
            const QString caption = ui::stripAccelerator(b->text());
            seen.buttons.append(caption);
            // The loop goes on after a match, because the captions of the remaining buttons are
            // needed too.
            if (caption == press)
                target = b;
        }
        if (target)
            target->click();
        else
            QTest::keyClick(box, Qt::Key_Escape);
    });
    return ui::showMessageBox(request);
}

} // namespace

TEST(MessageBoxTest, ProductionBoxShowsTheRequestAndMapsTheButtonPressed)
{
    // An empty press stands for Esc; shown lists the expected captions in any order.
    struct Case
    {
        TMsgDlgButtons buttons;
        QString press;
        int expected;
        QStringList shown;
    };
    // The Esc rows tell what leaving without a choice means: mrOk if OK is the sole button, mrNo
    // for Yes/No, mrCancel for Yes/No/Cancel.
    const Case cases[] = {
        {mbOK, QStringLiteral("OK"), mrOk, {QStringLiteral("OK")}},
        {mbOK, QString(), mrOk, {QStringLiteral("OK")}},
        {mbOKCancel,
         QStringLiteral("Cancel"),
         mrCancel,
         {QStringLiteral("OK"), QStringLiteral("Cancel")}},
        {mbYesNo, QStringLiteral("Yes"), mrYes, {QStringLiteral("Yes"), QStringLiteral("No")}},
        {mbYesNo, QString(), mrNo, {QStringLiteral("Yes"), QStringLiteral("No")}},
        {mbYesNoCancel,
         QStringLiteral("No"),
         mrNo,
         {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}},
        {mbYesNoCancel,
         QString(),
         mrCancel,
         {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press.isEmpty() ? QStringLiteral("Esc").toStdString()
                                       : c.press.toStdString());
        BoxSeen seen;
        const int result = showAndPress(
            {QStringLiteral("Texto"), mtWarning, c.buttons, QStringLiteral(".:: Advertência ::.")},
            c.press, seen);
        EXPECT_EQ(result, c.expected);
        // The order in which the box lists its buttons is not under test, so both sides are
        // sorted: Yes, No becomes No, Yes.
        QStringList sortedSeen = seen.buttons, sortedExpected = c.shown;
        sortedSeen.sort();
        sortedExpected.sort();
        EXPECT_EQ(sortedSeen, sortedExpected);
        EXPECT_EQ(seen.title, QStringLiteral(".:: Advertência ::."));
        EXPECT_EQ(seen.text, QStringLiteral("Texto"));
        EXPECT_EQ(seen.icon, QMessageBox::Warning);
    }
}

// A question about a record names it beneath the text and may make No the answer of Enter; when
// the box ends, the window and the control that had the focus have it again.
TEST(MessageBoxTest, EnterGivesTheDefaultAnswerAndTheFocusReturns)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Lista"));
    auto* edit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.resize(300, 120);
    window.show();
    window.activateWindow();
    // Without an active window the focus checks below would mean nothing, so the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The second field, not the one Qt would reach first, so finding the focus here later shows
    // that it was given back.
    other->setFocus();

    const struct
    {
        // With mrNo, Enter answers No. mrNone names no default, and Enter then presses the first
        // button, which gives mrYes.
        int defaultResult;
        int expected;
    } cases[] = {{mrNo, mrNo}, {mrNone, mrYes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defaultResult);
        QString detail;
        QTimer::singleShot(0, [&] {
            QMessageBox* box = shownBox();
            if (!box)
                return;
            detail = box->informativeText();
            box->activateWindow(); // as a window manager does for a new dialog
            QApplication::setActiveWindow(box);
            // Sent to the box and not to a chosen button, so that the default button decides the
            // answer.
            QTest::keyClick(box, Qt::Key_Return);
        });
        ui::MessageRequest question;
        question.text = QStringLiteral("Deseja excluir registro?");
        question.type = mtConfirmation;
        question.buttons = mbYesNo;
        question.detail = QStringLiteral("99 - Outras Operações");
        question.defaultResult = c.defaultResult;
        EXPECT_EQ(ui::showMessage(question), c.expected);
        EXPECT_EQ(detail, QStringLiteral("99 - Outras Operações"));
        // Lets pending activation and focus events through before the focus is looked at.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &window);
        EXPECT_EQ(QApplication::focusWidget(), other);
    }
    Q_UNUSED(edit);
}

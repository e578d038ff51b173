/*
 * Drives the list of PIS/COFINS tax situations and its detail screen through clicks and keys, then
 * checks what the widgets show, which dialogs came up and what the table holds. A test usually
 * changes the data with raw SQL first if it needs to, shows the list, scripts the coming dialog
 * with a modal handler or a queued answer, and only then clicks. The order matters because the
 * detail screen runs inside the click, so its handler must already be waiting. The parameterized
 * tests run once per engine, Embedded and Server, while the language test runs once on the plain
 * fixture.
 */
#include "FiscalTestSupport.h"

#include "framework/TF_FiltroGlobal2.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/ui/TLangDispatcher.h"
#include "platform/ui/grid/TcxGrid.h"

#include <QAccessible>
#include <QAction>
#include <QHeaderView>

namespace {

// The expected texts are spelled out here, not read from the screens, so a changed word or accent
// makes the tests fail.
const QString kWarningTitle = QStringLiteral(".:: Advertência ::.");
const QString kDuplicate =
    QStringLiteral("Essa Situação Tributária Pis/Cofins já está cadastrada. Por favor verifique!");
const QString kInvalidReverse =
    QStringLiteral("A Situação Tributária Reversa de Pis/Cofins é inválida. Por favor verifique!");

// The helpers sit in a plain fixture so that both the per-engine suite and the single TEST_F can
// use them.
class ListScreen : public FiscalTest
{
protected:
    // Opens a new situation on the detail screen and lets `act` work on it as a person;
    // `errors` error dialogs are expected meanwhile.
    void OnNew(std::function<void(TF_SituacaoTributariaPisCofinsDetalhe&)> act, int errors = 0)
    {
        // The handler is registered before the click that opens the screen. The form is activated
        // first because a Qt widget has the keyboard focus only in the active window, and several
        // callers check hasFocus(). It returns mrNone since `act` closes the screen through its
        // own buttons.
        dialogs.OnModal([this, act](TForm& form) {
            Activate(&form);
            act(Detalhe());
            return mrNone;
        });
        // Announced ahead of the click, because the errors come up while the click is still
        // running.
        for (int i = 0; i < errors; ++i)
            ExpectErrorDialog();
        Click(lista->B_Novo);
    }
    // Leaves a screen that is still open through "&Sair", answering No to the save question.
    void Leave(TF_SituacaoTributariaPisCofinsDetalhe& d)
    {
        // Callers run this after accepted saves too. Those have already closed the screen, so no
        // answer is queued for a question that would not come.
        if (!d.isVisible())
            return;
        dialogs.Answer(mrNo);
        Click(d.B_Sair);
    }
};

using ListScreenTest = RunOnEngines<ListScreen>;

TEST_P(ListScreenTest, ListsTheSeededSituationsInItsFourColumns)
{
    ShowList();
    EXPECT_EQ(lista->windowTitle(), QStringLiteral("Situacao Tributária PIS/COFINS"));
    EXPECT_EQ(lista->size(), QSize(684, 424));
    // The seeded row count that later tests build on: 34 after one insert, 32 after one delete,
    // 233 after 200 inserts.
    EXPECT_EQ(MainTable().RecordCount(), 33);
    EXPECT_EQ(lista->Panel1->height(), 4);

    TcxGridDBTableView* view = lista->cxGrid1DBTableView1;
    // Fatal on purpose: the loops below index four columns.
    ASSERT_EQ(view->Columns().size(), 4);
    const struct
    {
        const char* name;
        const char* caption;
        const char* field;
        int width;
    } expected[] = {
        {"cxGrid1DBTableView1CODIGO_SITUACAO_PIS_COFINS", "Situação Tributária",
         "CODIGO_SITUACAO_PIS_COFINS", 102},
        {"cxGrid1DBTableView1DESCRICAO", "Descrição", "DESCRICAO", 324},
        {"cxGrid1DBTableView1TIPO_TRIBUTACAO", "Tipo Tributação", "TIPO_TRIBUTACAO", 106},
        {"cxGrid1DBTableView1OperacaoDescricao", "Operação", "OPERACAO_DESCRICAO", 73},
    };
    // The caption is checked twice, in the column definition and in the header the model gives to
    // the view.
    for (int i = 0; i < 4; ++i) {
        const GridColumn& c = view->Columns()[i];
        EXPECT_EQ(c.Name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(c.Caption, QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(c.FieldName, QString::fromUtf8(expected[i].field));
        EXPECT_EQ(c.Width, expected[i].width);
        EXPECT_EQ(c.HeaderAlignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(view->model()->headerData(i, Qt::Horizontal).toString(),
                  QString::fromUtf8(expected[i].caption));
    }
    // Fitted to the view's width, in the designed proportions.
    int total = 0;
    for (int i = 0; i < 4; ++i)
        total += view->columnWidth(i);
    // Equal to the viewport means neither an empty strip on the right nor a horizontal scroll.
    EXPECT_EQ(total, view->viewport()->width());
    // The designed widths are 102 and 324, a ratio of about 3.18, so three times the first column
    // leaves a little room for rounding after the fit.
    EXPECT_GT(view->columnWidth(1), 3 * view->columnWidth(0));

    // The first rows as listed, derived texts included.
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("01"));
    EXPECT_EQ(view->model()->index(0, 2).data().toString(), QStringLiteral("Tributada"));
    EXPECT_EQ(view->model()->index(0, 3).data().toString(), QStringLiteral("Saídas"));
    // DisplayText carries the formatting, a decimal comma and four places, while the reverse
    // description comes from the joined second copy of the table.
    GoTo(QStringLiteral("50"));
    EXPECT_EQ(MainTable().FieldByName(QStringLiteral("ALIQ_PIS_NAO_CUMULATIVO")).DisplayText(),
              QStringLiteral("1,6500"));
    EXPECT_EQ(MainTable().FieldByName(QStringLiteral("DESCRICAO_SITUACAO_REVERSA")).AsString(),
              QStringLiteral("Operação Tributável com Alíquota Básica"));

    // No report: the print button and its menu item never appear, and Ctrl+P does nothing.
    EXPECT_FALSE(lista->B_Print->isVisibleTo(lista));
    EXPECT_FALSE(lista->B_Print->isEnabled());
    EXPECT_FALSE(lista->Imprime1->isVisible());
    EXPECT_FALSE(lista->Imprime1->isEnabled());
    QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.Forms().isEmpty());
}

TEST_P(ListScreenTest, StatementsAreTheRegistersOwn)
{
    // The whole text is compared, blanks and line breaks included. Note the difference between NVL
    // and DECODE: a null kind reads as code 3, but its DECODE sees the raw null and gives no text.
    // The (+) join keeps situations that have no reverse one.
    EXPECT_EQ(
        MainTable().SQL().Lines().join(QLatin1Char('\n')),
        QStringLiteral(
            "SELECT /*PRG 8124*/ *\n"
            "  FROM (SELECT /*PRG 8124*/\n"
            "               S.CODIGO_SITUACAO_PIS_COFINS,\n"
            "               S.DESCRICAO,\n"
            "               NVL(S.CODIGO_TIPO_TRIBUTACAO, 3) CODIGO_TIPO_TRIBUTACAO,\n"
            "               DECODE(S.CODIGO_TIPO_TRIBUTACAO,1,'Tributada',2,'Isenta',3,'Outras') "
            "TIPO_TRIBUTACAO,\n"
            "               NVL(S.OPERACAO, 'O') OPERACAO,\n"
            "               DECODE(S.OPERACAO,'S','Saídas','E','Entradas','O','Outras') "
            "OPERACAO_DESCRICAO,\n"
            "               S.TRIBUTADO_ALIQUOTA_ZERO,\n"
            "               S.VINCULAR_RECEITA_TR,\n"
            "               S.VINCULAR_RECEITA_NT,\n"
            "               S.VINCULAR_RECEITA_EX,\n"
            "               S.CODIGO_SIT_PIS_COFINS_REVERSA,\n"
            "               S.PERMITE_PESSOA_FISICA,\n"
            "               STR.DESCRICAO DESCRICAO_SITUACAO_REVERSA,\n"
            "               S.INCIDE_CUSTO_MEDIO,\n"
            "               S.ALIQ_PIS_NAO_CUMULATIVO,\n"
            "               S.ALIQ_COFINS_NAO_CUMULATIVO,\n"
            "               S.ALIQ_PIS_CUMULATIVO,\n"
            "               S.ALIQ_COFINS_CUMULATIVO,\n"
            "               "
            "NVL(S.POSSUI_EXCECAO_BASE_PIS_COFINS,0)POSSUI_EXCECAO_BASE_PIS_COFINS,\n"
            "               NVL(S.DEDUZ_ICMS_BASE_PIS,0)DEDUZ_ICMS_BASE_PIS,\n"
            "               NVL(S.DEDUZ_ICMS_BASE_COFINS,0)DEDUZ_ICMS_BASE_COFINS,\n"
            "               NVL(S.DEDUZ_FECP_BASE_PIS,0)DEDUZ_FECP_BASE_PIS,\n"
            "               NVL(S.DEDUZ_FECP_BASE_COFINS,0)DEDUZ_FECP_BASE_COFINS\n"
            "          FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S,\n"
            "               VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS STR\n"
            "         WHERE S.CODIGO_SIT_PIS_COFINS_REVERSA = STR.CODIGO_SITUACAO_PIS_COFINS(+)\n"
            "         ORDER BY S.CODIGO_SITUACAO_PIS_COFINS)"));
    // Only the start and the end of the update are compared. The code is both set and matched, and
    // the match uses the :OLD_ value, so a row whose code was edited is still found.
    const QString modify = lista->UPD_MainTable->ModifySQL.Lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(modify.startsWith(
        QStringLiteral("UPDATE /*PRG 8124*/ VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS\n"
                       "   SET CODIGO_SITUACAO_PIS_COFINS = :CODIGO_SITUACAO_PIS_COFINS,\n")));
    EXPECT_TRUE(modify.contains(
        QStringLiteral("DEDUZ_FECP_BASE_COFINS = NVL(:DEDUZ_FECP_BASE_COFINS,0)\n"
                       " WHERE CODIGO_SITUACAO_PIS_COFINS    = :OLD_CODIGO_SITUACAO_PIS_COFINS")));
    EXPECT_TRUE(lista->UPD_MainTable->InsertSQL.Lines().first().startsWith(
        QStringLiteral("INSERT /*PRG 8124*/")));
    EXPECT_EQ(
        lista->UPD_MainTable->DeleteSQL.Lines().join(QLatin1Char('\n')),
        QStringLiteral("DELETE /*PRG 8124*/\n"
                       "  FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS\n"
                       " WHERE CODIGO_SITUACAO_PIS_COFINS = :OLD_CODIGO_SITUACAO_PIS_COFINS"));
}

// Follows one row with nulls from the list, through the detail screen, back into the table and the
// list.
TEST_P(ListScreenTest, NullKindAndOperationListEmptyOpenAsOthersAndAreStoredSo)
{
    // Run before the list is shown, so that its query reads the nulls.
    Raw("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET CODIGO_TIPO_TRIBUTACAO = NULL, "
        "OPERACAO = NULL, POSSUI_EXCECAO_BASE_PIS_COFINS = NULL, DEDUZ_FECP_BASE_PIS = NULL "
        "WHERE CODIGO_SITUACAO_PIS_COFINS = '99'");
    ShowList();
    GoTo(QStringLiteral("99"));
    // Text and code come from the same null column but differ: the text is empty, while the code
    // already reads 3 or O.
    EXPECT_EQ(MainTable().FieldByName(QStringLiteral("TIPO_TRIBUTACAO")).AsString(), QString());
    EXPECT_EQ(MainTable().FieldByName(QStringLiteral("OPERACAO_DESCRICAO")).AsString(), QString());
    EXPECT_EQ(MainTable().FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).AsInteger(), 3);
    EXPECT_EQ(MainTable().FieldByName(QStringLiteral("OPERACAO")).AsString(), QStringLiteral("O"));

    // Opening it (not taxed entries) saves it at once: kind 3, operation O, base flags 0.
    dialogs.OnModal([this](TForm& form) {
        // Radio positions count from 0, so kind 3 and operation O, each the third choice, are
        // index 2.
        EXPECT_EQ(Detalhe().rgOperacao->ItemIndex(), 2);
        EXPECT_EQ(Detalhe().rgTipoTributacao->ItemIndex(), 2);
        // Nothing is typed before saving, so the values stored afterwards can only come from the
        // defaults applied to the nulls.
        Click(Detalhe().B_Grava);
        return mrNone;
    });
    Click(lista->B_Altera);
    EXPECT_EQ(Stored(QStringLiteral("99"), QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).toInt(), 3);
    EXPECT_EQ(Stored(QStringLiteral("99"), QStringLiteral("OPERACAO")).toString(),
              QStringLiteral("O"));
    EXPECT_EQ(Stored(QStringLiteral("99"), QStringLiteral("POSSUI_EXCECAO_BASE_PIS_COFINS")), 0);
    EXPECT_EQ(Stored(QStringLiteral("99"), QStringLiteral("DEDUZ_FECP_BASE_PIS")), 0);
    // The list now shows the derived texts as well, without the test reopening it.
    EXPECT_EQ(MainTable().FieldByName(QStringLiteral("TIPO_TRIBUTACAO")).AsString(),
              QStringLiteral("Outras"));
    EXPECT_EQ(MainTable().FieldByName(QStringLiteral("OPERACAO_DESCRICAO")).AsString(),
              QStringLiteral("Outras"));
    EXPECT_TRUE(errorDialogs.isEmpty());
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

// Codes are compared at three characters after trimming. "1", "01" and "001" all become "001" and
// meet the seeded "01"; the stored "7" becomes "007" and so refuses both "007" and "07". "10"
// becomes "010", meets nothing and is saved.
TEST_P(ListScreenTest, NewCodesAreComparedWithZerosPaddedOnTheLeft)
{
    // A code stored unpadded ("07" and "7" cannot both be stored: they are one code).
    Raw("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET CODIGO_SITUACAO_PIS_COFINS = '7' "
        "WHERE CODIGO_SITUACAO_PIS_COFINS = '07'");
    ShowList();
    const struct
    {
        const char* code;
        bool refused;
    } cases[] = {
        {"1", true},                                              // "01" exists
        {" 1 ", true},                                            // trimmed first
        {"001", true}, {"01", true}, {"007", true}, {"07", true}, // "7" exists
        {"", false}, // "000": no such code; the database then refuses the empty code
        {"10", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Warnings pile up over the whole loop, so each case compares with the count taken at its
        // own start.
        const int before = Warnings().size();
        // Capturing the locals by reference works because the screen opens and closes within this
        // call.
        OnNew(
            [&](TF_SituacaoTributariaPisCofinsDetalhe& d) {
                Type(d.DBEdit1, QString::fromLatin1(c.code));
                Type(d.DBEdit2, QStringLiteral("Nova situação"));
                Click(d.B_Grava);
                if (c.refused) {
                    // A failed ASSERT leaves only this lambda, not the test, so the loop goes on
                    // with the next case.
                    ASSERT_EQ(Warnings().size(), before + 1);
                    EXPECT_EQ(dialogs.LastMessage().text, kDuplicate);
                    EXPECT_EQ(dialogs.LastMessage().title, kWarningTitle);
                    EXPECT_EQ(dialogs.LastMessage().type, mtWarning);
                    EXPECT_EQ(dialogs.LastMessage().buttons, mbOK);
                    EXPECT_TRUE(d.isVisible());
                    // The description was typed last, so focus on the code field shows that the
                    // refusal moved it there.
                    EXPECT_TRUE(d.DBEdit1->hasFocus());
                    // A refused save leaves the insert pending and the typed text as it was: " 1 "
                    // keeps its blanks, although the comparison trimmed them.
                    EXPECT_EQ(MainTable().State(), TDataSetState::dsInsert);
                    EXPECT_EQ(d.DBEdit1->text(), QString::fromLatin1(c.code));
                }
                Leave(d);
            },
            !c.refused && QString::fromLatin1(c.code).isEmpty() ? 1 : 0);
        if (!c.refused)
            EXPECT_EQ(Warnings().size(), before);
    }
    EXPECT_EQ(errorDialogs.size(), 1); // the empty code, refused by the database
    EXPECT_TRUE(Stored(QStringLiteral("10"), QStringLiteral("DESCRICAO")).isValid());
    // 33 seeded rows plus "10". The raw update only renamed a row, and every other case was
    // refused.
    EXPECT_EQ(Table().size(), 34);
}

// "0001" is already longer than the three characters compared, so it does not match the "001" made
// from the stored "01". The column size stops it instead, with an error dialog and no warning.
TEST_P(ListScreenTest, FourCharacterCodesPassTheCheckAndTheDatabaseRefusesThem)
{
    ShowList();
    // A copy of the whole table, so that the last check also notices a change to some other row.
    const auto before = Table();
    OnNew(
        [&](TF_SituacaoTributariaPisCofinsDetalhe& d) {
            Type(d.DBEdit1, QStringLiteral("0001"));
            Type(d.DBEdit2, QStringLiteral("Quatro"));
            Click(d.B_Grava);
            // The refusal by the database, like a warning, keeps the screen open in insert state,
            // so it still has to be left by hand.
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(MainTable().State(), TDataSetState::dsInsert);
            Leave(d);
        },
        1);
    EXPECT_TRUE(Warnings().isEmpty()); // no duplicate message
    ASSERT_EQ(errorDialogs.size(), 1);
    EXPECT_EQ(errorDialogs[0], QStringLiteral("Valor maior que o tamanho permitido para o campo."));
    EXPECT_EQ(Table(), before);
}

// The cases never choose an operation, and the message expected for "12" shows that a new
// situation counts as Entradas. Reverse 51 is an entry too and is refused, while 01 is Saídas and
// is accepted.
TEST_P(ListScreenTest, TheReverseSituationMustExistAndBelongToAnotherOperation)
{
    ShowList();
    const struct
    {
        const char* code;
        const char* reverse;
        QString message; // empty: saved
    } cases[] = {
        {"01", "ZZ", kInvalidReverse}, // both faults: the reverse is reported first
        {"11", "ZZ", kInvalidReverse},
        {"12", "51",
         QStringLiteral("Essa Situação Tributária Reversa de Pis/Cofins informada (51 - Operação "
                        "com Direito a Crédito - Vinculada Exclusivamente a Receita Não "
                        "Tributada no Mercado Interno), pertence a mesma Operação = Entradas da "
                        "Situação Tributaria Atual. Por favor verifique!")},
        {"13", "  ", {}}, // blanks skip the check
        {"14", "01", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int before = Warnings().size();
        OnNew([&](TF_SituacaoTributariaPisCofinsDetalhe& d) {
            Type(d.DBEdit1, QString::fromLatin1(c.code));
            Type(d.DBEdit2, QStringLiteral("Com reversa"));
            Type(d.dbeSituacaoReversa, QString::fromLatin1(c.reverse));
            // The focus is moved away from the reverse field before saving, so finding it there
            // afterwards proves that the check put it back.
            Focus(d.DBEdit2);
            Click(d.B_Grava);
            if (!c.message.isEmpty()) {
                // Exactly one more warning: "01" with "ZZ" is also a duplicate, but the second
                // fault is not reported in the same attempt.
                ASSERT_EQ(Warnings().size(), before + 1);
                EXPECT_EQ(dialogs.LastMessage().text, c.message);
                EXPECT_EQ(dialogs.LastMessage().title, kWarningTitle);
                EXPECT_TRUE(d.dbeSituacaoReversa->hasFocus());
                EXPECT_EQ(MainTable().State(), TDataSetState::dsInsert);
            }
            Leave(d);
        });
        // A row must exist only for the accepted codes. "01" is the exception, being seeded and
        // thus present although its case is refused.
        EXPECT_EQ(Stored(QString::fromLatin1(c.code), QStringLiteral("DESCRICAO")).isValid(),
                  c.message.isEmpty() || QLatin1String(c.code) == QLatin1String("01"));
        if (c.message.isEmpty())
            EXPECT_EQ(Warnings().size(), before);
    }
    // Shows that the accepted reverse code was really written, not merely let through.
    EXPECT_EQ(Stored(QStringLiteral("14"), QStringLiteral("CODIGO_SIT_PIS_COFINS_REVERSA")),
              QStringLiteral("01"));
    EXPECT_TRUE(errorDialogs.isEmpty());
}

TEST_P(ListScreenTest, DoubleClickChangesTheRowOnlyWhenChangingIsOffered)
{
    ShowList();
    TcxGridDBTableView* view = lista->cxGrid1DBTableView1;
    // Model rows count from 0, so row 1 is the second one, code "02". The rectangle is in viewport
    // coordinates, which is why the double click goes to the viewport.
    const QRect second = view->visualRect(view->model()->index(1, 1));
    // This handler presses no button; its mrCancel ends the screen. The dataset must then be back
    // in browse state, with the edit dropped.
    dialogs.OnModal([this](TForm&) {
        EXPECT_EQ(MainTable().State(), TDataSetState::dsEdit);
        EXPECT_EQ(Detalhe().DBEdit1->text(), QStringLiteral("02"));
        return mrCancel;
    });
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(dialogs.Forms().size(), 1);
    EXPECT_EQ(dialogs.Forms()[0].objectName,
              QStringLiteral("F_SituacaoTributariaPisCofinsDetalhe"));
    EXPECT_EQ(MainTable().State(), TDataSetState::dsBrowse);

    Raw("DELETE FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS");
    // The raw delete goes past the open dataset, so it is closed and opened again to read the
    // empty table.
    MainTable().Close();
    MainTable().Open();
    EXPECT_FALSE(lista->B_Altera->isEnabled());
    // With no rows there is no cell rectangle to aim at, so a fixed point near the top left is
    // used.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    // The one form counted is still the earlier one; the second double click opened nothing.
    EXPECT_EQ(dialogs.Forms().size(), 1);
}

// No comes first, because the same row must survive it to be deleted by the Yes that follows.
TEST_P(ListScreenTest, DeleteAsksAndRemovesTheRowOnYesOnly)
{
    ShowList();
    GoTo(QStringLiteral("99"));
    dialogs.Answer(mrNo);
    Click(lista->B_Exclui);
    EXPECT_EQ(dialogs.LastMessage().text, QStringLiteral("Deseja excluir registro?"));
    // The question names the record, and Enter answers No.
    EXPECT_EQ(dialogs.LastMessage().detail, QStringLiteral("99 - Outras Operações"));
    EXPECT_EQ(dialogs.LastMessage().defaultResult, mrNo);
    EXPECT_TRUE(Stored(QStringLiteral("99"), QStringLiteral("DESCRICAO")).isValid());

    dialogs.Answer(mrYes);
    Click(lista->B_Exclui);
    EXPECT_FALSE(Stored(QStringLiteral("99"), QStringLiteral("DESCRICAO")).isValid());
    // Both the list's dataset and the table itself must have lost the row: 33 - 1 = 32.
    EXPECT_EQ(MainTable().RecordCount(), 32);
    EXPECT_EQ(Table().size(), 32);
}

// The list is never shown here: the texts are read from the widgets of both screens as they stand.
TEST_F(ListScreen, ToolbarsFollowTheLanguageWhileTheScreensOwnTextsStayPortuguese)
{
    TLangDispatcher dispatcher;
    const struct
    {
        int language;
        const char *novo, *altera, *exclui, *sair;
    } cases[] = {
        {2, "&Nuevo", "&Edita", "&Borra", "&Salir"},
        {3, "&New", "&Edit", "&Delete", "E&xit"},
        {1, "&Novo", "&Altera", "&Exclui", "&Sair"},
    };
    // Portuguese comes last, so its case passes only if the toolbars really switch back from
    // English.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        dispatcher.SetActiveLanguage(c.language);
        // Lets events queued by the language switch run before the texts are read.
        QApplication::processEvents();
        EXPECT_EQ(lista->B_Novo->text(), QString::fromUtf8(c.novo));
        EXPECT_EQ(lista->B_Altera->text(), QString::fromUtf8(c.altera));
        EXPECT_EQ(lista->B_Exclui->text(), QString::fromUtf8(c.exclui));
        EXPECT_EQ(lista->B_Sair->text(), QString::fromUtf8(c.sair));
        EXPECT_EQ(Detalhe().B_Novo->text(), QString::fromUtf8(c.novo));
        // The save button stays "&Grava" in all three languages, unlike the buttons beside it.
        EXPECT_EQ(Detalhe().B_Grava->text(), QStringLiteral("&Grava"));
        EXPECT_EQ(Detalhe().B_Sair->text(), QString::fromUtf8(c.sair));
        EXPECT_EQ(lista->windowTitle(), QStringLiteral("Situacao Tributária PIS/COFINS"));
        EXPECT_EQ(Detalhe().windowTitle(),
                  QStringLiteral("Detalhe Situação Tributária PIS/COFINS"));
        EXPECT_EQ(lista->cxGrid1DBTableView1->Columns()[1].Caption, QStringLiteral("Descrição"));
        EXPECT_EQ(Detalhe().rgOperacao->title(), QStringLiteral("Operação"));
    }
}

// Changing stays enabled for this user. The Insert key is tried as well, since a disabled button
// alone would not show that the keyboard way is closed.
TEST_P(ReadOnlyUserTest, AUserWhoMayOnlyLookGetsNeitherNewNorDelete)
{
    ShowList();
    EXPECT_FALSE(lista->B_Novo->isEnabled());
    EXPECT_FALSE(lista->B_Exclui->isEnabled());
    EXPECT_TRUE(lista->B_Altera->isEnabled());
    QTest::keyClick(lista->cxGrid1DBTableView1, Qt::Key_Insert);
    EXPECT_TRUE(dialogs.Forms().isEmpty());
}

// The list says under the grid how many situations it lists and whether a filter is active, in
// words a screen reader reads; reading the list again keeps the columns as fitted.
TEST_P(ListScreenTest, TheCountAndTheFilterShowUnderTheGridAndTheColumnsKeepTheirWidths)
{
    ShowList();
    QHeaderView* header = lista->cxGrid1DBTableView1->horizontalHeader();
    const auto widths = [header] {
        QList<int> w;
        for (int i = 0; i < header->count(); ++i)
            w << header->sectionSize(i);
        return w;
    };
    // The widths the columns have once the window is resized: fitted to the grid's width.
    const auto fitted = [this, &widths] {
        // The widths are taken before the window grows by one pixel and shrinks back, which makes
        // the grid fit its columns again. Had a reload put back other widths, the resize would
        // change them and the comparison would fail. The widths from before the resize are
        // returned.
        QApplication::processEvents(); // what the person sees once the list is drawn
        const QList<int> now = widths();
        const QSize size = lista->size();
        lista->resize(size + QSize(1, 0));
        QApplication::processEvents();
        lista->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(now, widths()) << "the widths changed with a resize";
        return now;
    };
    // Kept as the reference for the checks after the abandoned change and after the delete.
    const QList<int> designed = fitted();
    const auto status = [this] {
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(lista->statusLabel);
        return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    EXPECT_EQ(status(), QStringLiteral("33 situações listadas"));

    // Replaces the whole filter through its dialog. A null `operacao` leaves the criteria empty,
    // which removes the filter.
    const auto filter = [this](const char* operacao) {
        dialogs.OnModal([operacao](TForm& form) {
            auto& dialog = static_cast<TF_FiltroGlobal2&>(form);
            TQuery& criterio = *dialog.Q_Criterio;
            // There is no step expression because each Delete shortens the set until it is empty.
            // Clearing first keeps the criterion of the previous case out of the next one.
            for (criterio.First(); !criterio.IsEmpty();)
                criterio.Delete();
            if (operacao) {
                criterio.Append();
                criterio.FieldByName(QStringLiteral("CAMPO"))
                    .SetAsString(QStringLiteral("OPERACAO"));
                criterio.FieldByName(QStringLiteral("OPERADOR"))
                    .SetAsString(QStringLiteral("IGUAL"));
                criterio.FieldByName(QStringLiteral("VALOR1"))
                    .SetAsString(QString::fromLatin1(operacao));
                criterio.Post();
            }
            Click(dialog.B_OK);
            return mrNone;
        });
        Click(lista->B_Filtro);
    };
    // One row takes the singular wording, while zero takes the plural. The null case comes last,
    // so the checks after the loop start from the full list.
    const struct
    {
        const char* operacao;
        const char* shown;
    } cases[] = {
        {"S", "10 situações listadas (filtro ativo)"},
        {"O", "1 situação listada (filtro ativo)"},
        {"X", "0 situações listadas (filtro ativo)"},
        {nullptr, "33 situações listadas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        filter(c.operacao);
        EXPECT_EQ(status(), QString::fromUtf8(c.shown));
        // Called for its own check: each new filter must leave the columns fitted.
        fitted();
    }

    // A change left with "Não" and a delete: the same widths, the count follows.
    GoTo(QStringLiteral("99"));
    // The text is changed first, because it is the unsaved change that brings up the question
    // answered with No.
    dialogs.OnModal([this](TForm&) {
        Type(Detalhe().DBEdit2, QStringLiteral("Trocada"));
        dialogs.Answer(mrNo);
        Click(Detalhe().B_Sair);
        return mrNone;
    });
    Click(lista->B_Altera);
    EXPECT_EQ(fitted(), designed);
    dialogs.Answer(mrYes);
    Click(lista->B_Exclui);
    EXPECT_EQ(status(), QStringLiteral("32 situações listadas"));
    EXPECT_EQ(fitted(), designed);
    EXPECT_TRUE(errorDialogs.isEmpty());
}

// A long list: the count says how many rows were read and that more follow, without reading the
// rest; going to the end reads them all and the count is whole.
TEST_P(ListScreenTest, TheCountOfALongListReadsNoRowBeyondThoseShown)
{
    // Adds 2 x 100 rows with codes A00 to B99. The number is padded to two digits, so 7 gives
    // "A07".
    for (const char letter : {'A', 'B'})
        for (int n = 0; n < 100; ++n)
            Raw(QStringLiteral("INSERT INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"
                               "(CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO) "
                               "VALUES ('%1%2', 'Situação %1%2', 'S')")
                    .arg(QLatin1Char(letter))
                    .arg(n, 2, 10, QLatin1Char('0')));
    ShowList();
    const auto status = [this] {
        QApplication::processEvents();
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(lista->statusLabel);
        return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    // The number is the rows read so far, not the 233 in the table, and the wording says that more
    // follow.
    EXPECT_EQ(status(),
              QStringLiteral("Primeiras 65 situações listadas (role a lista para ver mais)"));

    // Ctrl+End held down: each press reads the next rows, up to the end of the list.
    for (int press = 0; press < 10 && lista->MainTable->CanFetchMore(); ++press)
        QTest::keyClick(lista->cxGrid1DBTableView1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(status(), QStringLiteral("233 situações listadas"));
}

// When the detail screen or a question ends, the list window has the keyboard again.
TEST_P(ListScreenTest, TheListHasTheKeyboardAgainAfterTheDetailScreenAndTheDeleteQuestion)
{
    ShowList();
    QWidget* grid = lista->cxGrid1DBTableView1;
    // The starting point has to be certain: if the grid did not have the focus now, finding it
    // there later would not show that it was given back.
    Focus(grid);
    ASSERT_EQ(QApplication::focusWidget(), grid);
    GoTo(QStringLiteral("99"));
    dialogs.OnModal([this](TForm& form) {
        Activate(&form);
        Type(Detalhe().DBEdit2, QStringLiteral("Trocada"));
        dialogs.Answer(mrNo);
        // Escape takes the same way out as the exit button: the changed text brings up the save
        // question, and No drops the change.
        QTest::keyClick(Detalhe().DBEdit2, Qt::Key_Escape);
        return mrNone;
    });
    QTest::keyClick(grid, Qt::Key_Return, Qt::AltModifier); // Alt+Enter: "&Altera"
    ASSERT_EQ(dialogs.Forms().size(), 1);
    // Lets pending activation and focus events arrive before they are checked.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), lista.data());
    EXPECT_EQ(QApplication::focusWidget(), grid);

    // The keys work again at once: Ctrl+Del asks about the row, No keeps it.
    dialogs.Answer(mrNo);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dialogs.LastMessage().text, QStringLiteral("Deseja excluir registro?"));
    // The question took the keyboard in its turn, so the focus is checked a second time.
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_TRUE(Stored(QStringLiteral("99"), QStringLiteral("DESCRICAO")).isValid());
}

// The parameterized bodies run only for the engines listed here. The read-only suite needs its own
// line, as it is a separate fixture.
INSTANTIATE_TEST_SUITE_P(OnEngine, ListScreenTest,
                         ::testing::Values(Engine::Embedded, Engine::Server), EngineParamName);
INSTANTIATE_TEST_SUITE_P(OnEngine, ReadOnlyUserTest,
                         ::testing::Values(Engine::Embedded, Engine::Server), EngineParamName);

} // namespace

/*
 * Drives the detail screen of a PIS/COFINS tax situation with mouse and keyboard input and checks
 * its controls, its messages, the record being edited and the rows stored. A test passes its steps
 * to `OnNew` or `OnChange`, which open the screen from the list, run the steps while it is modal
 * and then leave it without saving. `Field` reads the record in memory and `Stored` and `Table`
 * read the database, so a test can tell a changed value from a saved one. Handlers and answers
 * must be registered before the click that needs them, because that click returns only when the
 * dialog is over.
 */
#include "FiscalTestSupport.h"

#include <QAccessible>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

using Detalhe_t = TF_SituacaoTributariaPisCofinsDetalhe;

// Starts from the shown list, the place from which the screen is opened. Tests that prepare rows
// with `Raw` afterwards call `Reopen`, so that the list reads them.
class DetailScreen : public FiscalTest
{
protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        // The base function may have skipped the test, but that return ends only the base call, so
        // the list must not be shown in that case.
        if (IsSkipped())
            return;
        ShowList();
    }
    // Runs `act` on the detail screen of a new situation, then leaves it without saving.
    void OnNew(std::function<void(Detalhe_t&)> act) { On(lista->B_Novo, std::move(act)); }
    // The same for the situation `code`, opened with "&Altera".
    void OnChange(const QString& code, std::function<void(Detalhe_t&)> act)
    {
        // The button works on the current row of the list, so the row has to be selected first.
        GoTo(code);
        On(lista->B_Altera, std::move(act));
    }
    void On(QAbstractButton* button, std::function<void(Detalhe_t&)> act)
    {
        // Registered before the click, which blocks until the screen closes. `act` is copied into
        // the handler.
        dialogs.OnModal([this, act](TForm& form) {
            Activate(&form);
            act(Detalhe());
            // Steps that end in a successful save have already closed the screen. Queuing an
            // answer then would leave it waiting for some later question.
            if (Detalhe().isVisible()) {
                dialogs.Answer(mrNo);
                Click(Detalhe().B_Sair);
            }
            return mrNone;
        });
        Click(button);
    }
    QVariant Field(const char* name) const
    {
        // This is the value in the current record, including changes that have not been saved yet.
        return MainTable().FieldByName(QString::fromLatin1(name)).Value();
    }
    // Chooses item `index` of a radio group with the mouse and leaves the group with Tab.
    static void Choose(TDBRadioGroup* group, int index, bool leave = true)
    {
        // Focus goes to the button before the click, so the Tab that follows starts inside the
        // group and leaving it runs the group's exit rule. With `leave` false a test can look at
        // the state between the choice and that rule.
        Focus(group->Button(index));
        Click(group->Button(index));
        if (leave)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Tells whether the control would be visible within its window, so it shows the screen's own
    // hiding and does not depend on the window being on display.
    static bool Shown(QWidget* w) { return w->isVisibleTo(w->window()); }
};

using DetailScreenTest = RunOnEngines<DetailScreen>;

TEST_P(DetailScreenTest, ANewSituationStartsAsTaxedEntries)
{
    // Operation "E" and kind 1 are the defaults, and both appear as item 0 of their groups below.
    // Item indexes start at 0, while the kind codes start at 1.
    OnNew([this](Detalhe_t& d) {
        EXPECT_EQ(d.size(), QSize(535, 573));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Detalhe Situação Tributária PIS/COFINS"));
        EXPECT_TRUE(d.DBEdit1->hasFocus());
        EXPECT_EQ(MainTable().State(), TDataSetState::dsInsert);
        EXPECT_EQ(Field("OPERACAO").toString(), QStringLiteral("E"));
        EXPECT_EQ(Field("CODIGO_TIPO_TRIBUTACAO").toInt(), 1);
        for (const char* flag :
             {"TRIBUTADO_ALIQUOTA_ZERO", "VINCULAR_RECEITA_TR", "VINCULAR_RECEITA_NT",
              "VINCULAR_RECEITA_EX", "PERMITE_PESSOA_FISICA", "POSSUI_EXCECAO_BASE_PIS_COFINS",
              "DEDUZ_ICMS_BASE_PIS", "DEDUZ_ICMS_BASE_COFINS", "DEDUZ_FECP_BASE_PIS",
              "DEDUZ_FECP_BASE_COFINS"})
            EXPECT_EQ(Field(flag).toInt(), 0) << flag;
        EXPECT_EQ(Field("INCIDE_CUSTO_MEDIO").toInt(), 1); // ticked by the show rule
        // These must be null, not zero or empty text. A rate of 0 would be a value someone
        // entered.
        for (const char* empty :
             {"CODIGO_SITUACAO_PIS_COFINS", "DESCRICAO", "CODIGO_SIT_PIS_COFINS_REVERSA",
              "ALIQ_PIS_NAO_CUMULATIVO", "ALIQ_COFINS_CUMULATIVO"})
            EXPECT_TRUE(variant::IsNull(Field(empty))) << empty;

        EXPECT_EQ(d.rgOperacao->ItemIndex(), 0);
        EXPECT_EQ(d.rgTipoTributacao->ItemIndex(), 0);
        for (QWidget* enabled : std::initializer_list<QWidget*>{
                 d.rgOperacao, d.rgTipoTributacao, d.CBReceitasTributadasMI,
                 d.CBReceitasNaoTributasMI, d.CBReceitasExportacao, d.cxDBCbPermitePessoaFisica,
                 d.cxCustoMedioProduto, d.cbTributadoAliquotaZero,
                 d.CkB_PossuiExcecaoBasePisCofins})
            EXPECT_TRUE(enabled->isEnabled()) << enabled->objectName().toStdString();
        EXPECT_TRUE(Shown(d.cxCustoMedioProduto));
        EXPECT_TRUE(d.cxCustoMedioProduto->Checked());
        EXPECT_TRUE(Shown(d.cxDBCbPermitePessoaFisica));
        // The rates can be typed for a taxed entry, while the four deduction boxes stay disabled
        // until the exception box is ticked.
        for (TDBEdit* rate : {d.edtPISNaoCumulativo, d.edtCOFINSNaoCumulativo, d.edtPISCumulativo,
                              d.edtCOFINSCumulativo})
            EXPECT_FALSE(rate->ReadOnly());
        for (TDBCheckBox* box : {d.CkB_DeduzIcmsBasePis, d.CkB_DeduzIcmsBaseCofins,
                                 d.CkB_DeduzFecpBasePis, d.CkB_DeduzFecpBaseCofins})
            EXPECT_FALSE(box->isEnabled());
        EXPECT_TRUE(dialogs.Messages().isEmpty());
    });
}

// Uses the plain fixture instead of the parameterised one, so it runs once and not once per
// engine.
TEST_F(DetailScreen, ControlsInTabOrderWithTheirCaptionsAndAccessibleNames)
{
    OnNew([](Detalhe_t& d) {
        // Each entry is one Tab stop with the name a screen reader gets. A radio group counts as a
        // single stop, its checked button, so "Saídas" and "Outras" do not appear.
        const struct
        {
            QWidget* control;
            const char* name;
        } order[] = {
            {d.DBEdit1, "Situação Tributária"},
            {d.DBEdit2, "Descrição"},
            {d.dbeSituacaoReversa, "Sit. Tributária Reversa"},
            {d.rgOperacao->Button(0), "Entradas"},
            {d.rgTipoTributacao->Button(0), "Tributada"},
            {d.cbTributadoAliquotaZero, "Tributado com Alíquota Zero"},
            {d.CBReceitasTributadasMI, "Receitas Tributadas no Mercado Interno"},
            {d.CBReceitasNaoTributasMI, "Receitas Não Tributadas no Mercado Interno"},
            {d.CBReceitasExportacao, "Receitas Exportação"},
            {d.cxDBCbPermitePessoaFisica, "Permite Lançamento para Pessoa Fisica"},
            {d.cxCustoMedioProduto, "Incidir o valor do imposto no Custo Médio do Produto"},
            {d.edtPISNaoCumulativo, "PIS Regime Não Cumulativo"},
            {d.edtCOFINSNaoCumulativo, "COFINS Regime Não Cumulativo"},
            {d.edtPISCumulativo, "PIS Regime Cumulativo"},
            {d.edtCOFINSCumulativo, "COFINS Regime Cumulativo"},
            {d.CkB_PossuiExcecaoBasePisCofins,
             "Possui exceção para a Base de Cálculo PIS / COFINS"},
        };
        Focus(d.DBEdit1);
        for (const auto& step : order) {
            SCOPED_TRACE(step.name);
            QWidget* focused = QApplication::focusWidget();
            EXPECT_EQ(focused, step.control)
                << (focused ? focused->objectName().toStdString() : "");
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(step.control);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->text(QAccessible::Name).trimmed(), QString::fromUtf8(step.name));
            // Puts the focus back where it should have been, so one wrong stop is reported once
            // and does not shift every later comparison.
            if (focused != step.control)
                Focus(step.control);
            QTest::keyClick(step.control, Qt::Key_Tab);
        }
        EXPECT_EQ(d.rgOperacao->title(), QStringLiteral("Operação"));
        EXPECT_EQ(d.rgTipoTributacao->title(), QStringLiteral("Tipo Tributação"));
        EXPECT_EQ(d.rgOperacao->Items(),
                  (QStringList{QStringLiteral("Entradas"), QStringLiteral("Saídas"),
                               QStringLiteral("Outras")}));
        EXPECT_EQ(d.RGVincularCredito->title(), QStringLiteral("Vincular Crédito a:"));
        EXPECT_TRUE(d.CkB_PossuiExcecaoBasePisCofins->font().bold());
        EXPECT_TRUE(d.dbtDescReversa->font().bold());
        EXPECT_EQ(d.dbtDescReversa->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        EXPECT_EQ(d.gbAliquotaPadraoRegimeCumulativo->findChildren<QLabel*>().size(),
                  4); // 2 + 2 "%"
    });
}

TEST_P(DetailScreenTest, ANewSituationMovedToExitsLosesEntryOnlyValuesAndIsSavedOnLeavingTheGroup)
{
    OnNew([this](Detalhe_t& d) {
        // Fills what only entries may have: a linked revenue, natural persons and the base
        // exception. The assertion on the ICMS deduction makes sure there is something to lose
        // before the operation changes.
        Type(d.DBEdit1, QStringLiteral("10"));
        Type(d.DBEdit2, QStringLiteral("Saída nova"));
        Click(d.CBReceitasTributadasMI);
        Click(d.cxDBCbPermitePessoaFisica);
        Click(d.CkB_PossuiExcecaoBasePisCofins);
        ASSERT_EQ(Field("DEDUZ_ICMS_BASE_PIS").toInt(), 1);

        // The group keeps the focus, so the values cleared below come from the choice itself.
        // Nothing is stored under code 10 until Tab leaves the group.
        Choose(d.rgOperacao, 1, /*leave*/ false);
        EXPECT_EQ(Field("OPERACAO").toString(), QStringLiteral("S"));
        for (const char* flag :
             {"VINCULAR_RECEITA_TR", "PERMITE_PESSOA_FISICA", "INCIDE_CUSTO_MEDIO",
              "POSSUI_EXCECAO_BASE_PIS_COFINS", "DEDUZ_ICMS_BASE_PIS", "DEDUZ_ICMS_BASE_COFINS"})
            EXPECT_EQ(Field(flag).toInt(), 0) << flag;
        EXPECT_FALSE(d.CBReceitasTributadasMI->isEnabled());
        EXPECT_FALSE(d.RGVincularCredito->isEnabled());
        EXPECT_FALSE(Shown(d.cxDBCbPermitePessoaFisica));
        EXPECT_FALSE(d.CkB_PossuiExcecaoBasePisCofins->isEnabled());
        EXPECT_FALSE(d.CkB_DeduzIcmsBasePis->isEnabled());
        EXPECT_FALSE(Stored(QStringLiteral("10"), QStringLiteral("DESCRICAO")).isValid());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // leaves the group: saved
        EXPECT_EQ(Stored(QStringLiteral("10"), QStringLiteral("OPERACAO")), QStringLiteral("S"));
        // An exit is stored without rates, and the rate boxes turn read-only after the save.
        EXPECT_EQ(Stored(QStringLiteral("10"), QStringLiteral("ALIQ_PIS_NAO_CUMULATIVO")),
                  QStringLiteral("<null>"));
        EXPECT_EQ(Stored(QStringLiteral("10"), QStringLiteral("VINCULAR_RECEITA_TR")), 0);
        // The record went from insert to edit, so the screen stays open on the row it has just
        // stored and a further save would update it.
        EXPECT_EQ(MainTable().State(), TDataSetState::dsEdit);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.edtPISNaoCumulativo->ReadOnly());
        EXPECT_TRUE(d.rgOperacao->isEnabled()); // until the screen is shown again
    });
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_TRUE(errorDialogs.isEmpty());
}

TEST_P(DetailScreenTest, ANewExemptSituationLosesTheZeroRateAndAverageCostAndIsSaved)
{
    OnNew([this](Detalhe_t& d) {
        Type(d.DBEdit1, QStringLiteral("15"));
        Type(d.DBEdit2, QStringLiteral("Isenta nova"));
        Click(d.cbTributadoAliquotaZero);
        ASSERT_EQ(Field("TRIBUTADO_ALIQUOTA_ZERO").toInt(), 1);
        // Item 1 is stored as kind 2, which the check after Tab confirms.
        Choose(d.rgTipoTributacao, 1, /*leave*/ false);
        EXPECT_FALSE(d.cbTributadoAliquotaZero->isEnabled());
        EXPECT_EQ(Field("TRIBUTADO_ALIQUOTA_ZERO").toInt(), 0);
        // Choosing the exempt kind clears the flag and also hides its box, so the user could not
        // clear it by hand afterwards.
        EXPECT_FALSE(d.cxCustoMedioProduto->Checked());
        EXPECT_FALSE(Shown(d.cxCustoMedioProduto));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(Stored(QStringLiteral("15"), QStringLiteral("CODIGO_TIPO_TRIBUTACAO")), 2);
        EXPECT_EQ(Stored(QStringLiteral("15"), QStringLiteral("INCIDE_CUSTO_MEDIO")), 0);
        EXPECT_EQ(MainTable().State(), TDataSetState::dsEdit);
    });
}

TEST_P(DetailScreenTest, AnExistingTaxedEntryKeepsItsKindOperationAndFlags)
{
    // Row 50 is a taxed entry, the one combination that opening leaves alone. The comparison at
    // the end covers the whole table, so a silent save on opening would show up.
    const auto before = Table();
    OnChange(QStringLiteral("50"), [this](Detalhe_t& d) {
        EXPECT_EQ(MainTable().State(), TDataSetState::dsEdit);
        for (QWidget* disabled : std::initializer_list<QWidget*>{
                 d.rgOperacao, d.rgTipoTributacao, d.cxCustoMedioProduto, d.cbTributadoAliquotaZero,
                 d.CBReceitasTributadasMI, d.CBReceitasNaoTributasMI, d.CBReceitasExportacao,
                 d.RGVincularCredito, d.cxDBCbPermitePessoaFisica})
            EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
        EXPECT_TRUE(Shown(d.cxDBCbPermitePessoaFisica));
        EXPECT_FALSE(d.edtPISCumulativo->ReadOnly());
        // Rates are shown with a decimal comma and four places, so 1.65 reads "1,6500".
        EXPECT_EQ(d.edtPISNaoCumulativo->text(), QStringLiteral("1,6500"));
        EXPECT_EQ(d.dbtDescReversa->text(),
                  QStringLiteral("Operação Tributável com Alíquota Básica"));
    });
    EXPECT_EQ(Table(), before);
}

TEST_P(DetailScreenTest, OpeningAnyOtherSituationSavesItAtOnceWithoutRates)
{
    // Gives the exit 01 a rate and three flags that an exit may not have, so the save on opening
    // has something to clear.
    Raw("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS_CUMULATIVO = 0.65, "
        "VINCULAR_RECEITA_TR = 1, PERMITE_PESSOA_FISICA = 1, INCIDE_CUSTO_MEDIO = 1 "
        "WHERE CODIGO_SITUACAO_PIS_COFINS = '01'");
    Reopen();
    OnChange(QStringLiteral("01"), [this](Detalhe_t& d) {
        // The steps run right after the screen has opened and before any button was pressed, so
        // the cleared row can come only from the opening itself.
        EXPECT_EQ(Stored(QStringLiteral("01"), QStringLiteral("ALIQ_PIS_CUMULATIVO")),
                  QStringLiteral("<null>"));
        for (const char* flag :
             {"VINCULAR_RECEITA_TR", "PERMITE_PESSOA_FISICA", "INCIDE_CUSTO_MEDIO"})
            EXPECT_EQ(Stored(QStringLiteral("01"), QString::fromLatin1(flag)), 0) << flag;
        EXPECT_EQ(MainTable().State(), TDataSetState::dsEdit);
        EXPECT_FALSE(Shown(d.cxDBCbPermitePessoaFisica));
        EXPECT_TRUE(d.edtPISCumulativo->ReadOnly());
        EXPECT_FALSE(d.CkB_PossuiExcecaoBasePisCofins->isEnabled());
    });
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST_P(DetailScreenTest, OpeningASituationWithAnInvalidStoredReverseRefusesThatSave)
{
    Raw("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET CODIGO_SIT_PIS_COFINS_REVERSA = 'ZZ', "
        "ALIQ_PIS_CUMULATIVO = 0.65 WHERE CODIGO_SITUACAO_PIS_COFINS = '01'");
    Reopen();
    // Taken after the preparation, so it holds the invalid code and the rate 0.65. The table must
    // look the same afterwards, which shows that the refused save wrote nothing.
    const auto before = Table();
    OnChange(QStringLiteral("01"), [this](Detalhe_t& d) {
        // The message is already there when the steps begin, because the save that it refuses
        // belongs to the opening. The screen still opens and lets the user edit.
        ASSERT_EQ(dialogs.Messages().size(), 1);
        EXPECT_EQ(dialogs.LastMessage().text,
                  QStringLiteral("A Situação Tributária Reversa de Pis/Cofins é inválida. Por "
                                 "favor verifique!"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(MainTable().State(), TDataSetState::dsEdit);
    });
    EXPECT_EQ(Table(), before);
    EXPECT_TRUE(errorDialogs.isEmpty());
}

TEST_P(DetailScreenTest, TheExceptionBoxLoadsTheCompanysDeductions)
{
    // The four numbers are the ICMS deductions for PIS and COFINS followed by the FECP ones, in
    // the order of `fields`. Company 1 deducts ICMS only, company 2 both, company 7 neither.
    const struct
    {
        int company;
        int expected[4];
    } cases[] = {{1, {1, 1, 0, 0}}, {2, {1, 1, 1, 1}}, {7, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.company);
        // Set before the screen opens, since the deductions are those of the session's current
        // company.
        RunSql(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(%1); END;").arg(c.company));
        OnNew([&](Detalhe_t& d) {
            Click(d.CkB_PossuiExcecaoBasePisCofins);
            const char* fields[] = {"DEDUZ_ICMS_BASE_PIS", "DEDUZ_ICMS_BASE_COFINS",
                                    "DEDUZ_FECP_BASE_PIS", "DEDUZ_FECP_BASE_COFINS"};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Field(fields[i]).toInt(), c.expected[i]) << fields[i];
            // The boxes are enabled even for company 7, whose four values are all 0: ticking the
            // exception allows the choice, and the company only supplies the starting values.
            EXPECT_TRUE(d.CkB_DeduzFecpBaseCofins->isEnabled());
            EXPECT_EQ(d.CkB_DeduzIcmsBasePis->isChecked(), c.expected[0] == 1);
            // The second click unticks the exception. All four deductions must return to 0, not
            // keep the company's values behind disabled boxes.
            Click(d.CkB_PossuiExcecaoBasePisCofins);
            for (const char* field : fields)
                EXPECT_EQ(Field(field).toInt(), 0) << field;
            EXPECT_FALSE(d.CkB_DeduzFecpBaseCofins->isEnabled());
        });
    }
}

TEST_P(DetailScreenTest, F3LooksUpReverseSituationsOfOtherOperations)
{
    OnNew([this](Detalhe_t& d) {
        Focus(d.dbeSituacaoReversa);
        QStringList listed;
        // Runs inside the lookup window and walks its query from the first row. The new situation
        // is an entry, so the entries from 50 upwards are missing from the list, while 99 belongs
        // to another operation and stays.
        dialogs.OnModal([&listed](TForm&) {
            TQuery& q = *F_PesquisaGlobal2->Query;
            for (q.First(); !q.Eof(); q.Next())
                listed << q.Fields(0).AsString();
            return mrCancel;
        });
        QTest::keyClick(d.dbeSituacaoReversa, Qt::Key_F3);
        EXPECT_EQ(listed,
                  (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                               QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"),
                               QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"),
                               QStringLiteral("49"), QStringLiteral("99")}));
        // Cancelling the lookup must leave the code null, although the walk ended past the last
        // row.
        EXPECT_TRUE(variant::IsNull(Field("CODIGO_SIT_PIS_COFINS_REVERSA")));

        dialogs.OnModal([](TForm&) {
            TQuery& q = *F_PesquisaGlobal2->Query;
            // The empty loop only moves the cursor. It stops on 49, and confirming the window
            // takes the row on which the query stands.
            for (q.First(); !q.Eof() && q.Fields(0).AsString() != QLatin1String("49"); q.Next()) {
            }
            return mrOk;
        });
        Click(d.b_sitReversa);
        // The lookup fills both the code and its description and returns the focus to the code
        // box.
        EXPECT_EQ(Field("CODIGO_SIT_PIS_COFINS_REVERSA").toString(), QStringLiteral("49"));
        EXPECT_EQ(Field("DESCRICAO_SITUACAO_REVERSA").toString(),
                  QStringLiteral("Outras Operações de Saída"));
        EXPECT_EQ(d.dbtDescReversa->text(), QStringLiteral("Outras Operações de Saída"));
        EXPECT_TRUE(d.dbeSituacaoReversa->hasFocus());
    });
}

TEST_P(DetailScreenTest, AReverseOfTheSameOperationShowsNoDescriptionAndIsRefusedOnSaving)
{
    OnNew([this](Detalhe_t& d) {
        Type(d.DBEdit1, QStringLiteral("16"));
        Type(d.DBEdit2, QStringLiteral("Entrada"));
        // Situation 51 is an entry, like the new one. It exists, but a reverse must belong to
        // another operation, so the search for its description finds nothing.
        Type(d.dbeSituacaoReversa, QStringLiteral("51"));
        QTest::keyClick(d.dbeSituacaoReversa, Qt::Key_Tab);
        EXPECT_TRUE(variant::IsNull(Field("DESCRICAO_SITUACAO_REVERSA")));
        EXPECT_EQ(d.dbtDescReversa->text(), QString());
        Click(d.B_Grava);
        // Leaving the field gave no message. The refusal comes only with the save, which keeps the
        // screen open and stores nothing under 16.
        ASSERT_EQ(dialogs.Messages().size(), 1);
        EXPECT_TRUE(dialogs.LastMessage().text.contains(QStringLiteral(
            ", pertence a mesma Operação = Entradas da Situação Tributaria Atual.")));
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_FALSE(Stored(QStringLiteral("16"), QStringLiteral("DESCRICAO")).isValid());
}

TEST_P(DetailScreenTest, AnEmptiedReverseClearsItsDescriptionAndStopsTheSaveWhileFocused)
{
    const auto before = Table();
    OnChange(QStringLiteral("50"), [this, &before](Detalhe_t& d) {
        Type(d.DBEdit2, QStringLiteral("Descrição trocada"));
        // The focus stays in the emptied box, so the click on `B_Grava` is the first thing to run
        // into its exit rule.
        Type(d.dbeSituacaoReversa, QString());
        Click(d.B_Grava); // the exit rule aborts silently: nothing saved
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.dbeSituacaoReversa->hasFocus());
        EXPECT_TRUE(variant::IsNull(Field("DESCRICAO_SITUACAO_REVERSA")));
        EXPECT_EQ(Table(), before);
        // Leaving the empty field lets the person go on; then the save goes through.
        QTest::keyClick(d.dbeSituacaoReversa, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_FALSE(d.dbeSituacaoReversa->hasFocus());
        // With the focus elsewhere the same click saves and closes the screen. The emptied code is
        // stored as null, not as empty text.
        Click(d.B_Grava);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Stored(QStringLiteral("50"), QStringLiteral("CODIGO_SIT_PIS_COFINS_REVERSA")),
              QStringLiteral("<null>"));
    EXPECT_EQ(Stored(QStringLiteral("50"), QStringLiteral("DESCRICAO")),
              QStringLiteral("Descrição trocada"));
    EXPECT_TRUE(dialogs.Messages().isEmpty());
}

TEST_P(DetailScreenTest, TheKeyCanBeChangedAndTheDatabaseDecidesAClash)
{
    OnChange(QStringLiteral("99"), [this](Detalhe_t& d) {
        // Code 98 is already in use. The screen lets it through and the database refuses the
        // update, so the error dialog is expected before the click.
        Type(d.DBEdit1, QStringLiteral("98"));
        ExpectErrorDialog();
        Click(d.B_Grava);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(MainTable().State(), TDataSetState::dsEdit);
        EXPECT_EQ(d.DBEdit1->text(), QStringLiteral("98"));
        // The refused code is still in the box and the record still in edit, so typing the free
        // code 97 is enough to save without reopening.
        Type(d.DBEdit1, QStringLiteral("97"));
        Click(d.B_Grava);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_EQ(errorDialogs.size(), 1);
    EXPECT_TRUE(errorDialogs[0].startsWith(QStringLiteral("Registro já cadastrado")));
    // Row 99 no longer exists and 97 has its description, so the key was changed in place and no
    // second row was added. Row 98 keeps its own text.
    EXPECT_FALSE(Stored(QStringLiteral("99"), QStringLiteral("DESCRICAO")).isValid());
    EXPECT_EQ(Stored(QStringLiteral("97"), QStringLiteral("DESCRICAO")),
              QStringLiteral("Outras Operações"));
    EXPECT_EQ(Stored(QStringLiteral("98"), QStringLiteral("DESCRICAO")),
              QStringLiteral("Outras Operações de Entrada"));
}

TEST_P(DetailScreenTest, HostileValuesReachTheDatabaseAsValuesOnly)
{
    // Both values contain a quote and SQL text that would change the statement if they were pasted
    // into it. They must be stored exactly as typed.
    const QString code = QStringLiteral("'--");
    const QString description =
        QStringLiteral("x'); DELETE FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS; --");
    OnNew([&](Detalhe_t& d) {
        Type(d.DBEdit1, code);
        Type(d.DBEdit2, description);
        Type(d.dbeSituacaoReversa, QStringLiteral("';"));
        // The focus leaves the reverse field before the save, so the refusal below comes from the
        // save's own check and not from the field's exit rule.
        Focus(d.DBEdit2);
        Click(d.B_Grava);
        EXPECT_EQ(dialogs.LastMessage().text,
                  QStringLiteral("A Situação Tributária Reversa de Pis/Cofins é inválida. Por "
                                 "favor verifique!"));
        Type(d.dbeSituacaoReversa, QStringLiteral("01"));
        Focus(d.DBEdit2);
        Click(d.B_Grava);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Stored(code, QStringLiteral("DESCRICAO")), description);
    // The 33 seeded situations plus the new one. The same count at the end shows that the second
    // half added or removed nothing.
    EXPECT_EQ(Table().size(), 34);

    // An operation that is no letter reaches the lookup and the description search only as a
    // quoted literal: nothing matches it, so every situation is of "another operation".
    GoTo(QStringLiteral("50"));
    OnChange(QStringLiteral("50"), [this](Detalhe_t& d) {
        const QString hostile = QStringLiteral("E' AND 1=0 OR 'x'='y");
        MainTable().FieldByName(QStringLiteral("OPERACAO")).SetAsString(hostile);
        // For an entry, 51 would get no description, as the test above shows. With an operation
        // that equals no stored one it counts as another operation and its description is found.
        Type(d.dbeSituacaoReversa, QStringLiteral("51"));
        QTest::keyClick(d.dbeSituacaoReversa, Qt::Key_Tab);
        EXPECT_EQ(Field("DESCRICAO_SITUACAO_REVERSA").toString(),
                  QStringLiteral("Operação com Direito a Crédito - Vinculada Exclusivamente a "
                                 "Receita Não Tributada no Mercado Interno"));
        int listed = 0;
        dialogs.OnModal([&listed](TForm&) {
            listed = F_PesquisaGlobal2->Query->RecordCount();
            return mrCancel;
        });
        Click(d.b_sitReversa);
        // For the same reason the lookup lists all 34 rows, the new one included.
        EXPECT_EQ(listed, 34);
    });
    EXPECT_EQ(Table().size(), 34);
}

TEST_P(ReadOnlyUserTest, WithoutTheUpdateRightOpeningClearsTheRecordOnlyAndSavesNothing)
{
    // Prepared before `ShowList`, so the list reads these values at once and needs no `Reopen`.
    Raw("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS_CUMULATIVO = 0.65, "
        "VINCULAR_RECEITA_TR = 1 WHERE CODIGO_SITUACAO_PIS_COFINS = '01'");
    ShowList();
    const auto before = Table();
    GoTo(QStringLiteral("01"));
    dialogs.OnModal([this](TForm& form) {
        Activate(&form);
        // The rules for an exit still run on the record in memory, but without the right to update
        // they do not lead to a save.
        EXPECT_TRUE(variant::IsNull(
            MainTable().FieldByName(QStringLiteral("ALIQ_PIS_CUMULATIVO")).Value()));
        EXPECT_EQ(MainTable().FieldByName(QStringLiteral("VINCULAR_RECEITA_TR")).AsInteger(), 0);
        EXPECT_FALSE(Detalhe().B_Grava->isEnabled());
        EXPECT_FALSE(Detalhe().B_Novo->isEnabled());
        Click(Detalhe().B_Sair); // no question for a user who may not update
        return mrNone;
    });
    Click(lista->B_Altera);
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_EQ(Table(), before);
    // After leaving, the list shows the stored 0.65 again, so the values cleared on the screen
    // were dropped and not kept as changes.
    EXPECT_DOUBLE_EQ(MainTable().FieldByName(QStringLiteral("ALIQ_PIS_CUMULATIVO")).AsFloat(),
                     0.65);
}

TEST_P(DetailScreenTest, TheGroupsAreWorkedByKeysAndTheirExitRuleWaitsForAControlOfTheScreen)
{
    QWidget other; // another window of the desktop
    other.setWindowTitle(QStringLiteral("Outra janela"));
    other.resize(200, 100);
    OnNew([&](Detalhe_t& d) {
        Type(d.DBEdit1, QStringLiteral("10"));
        Type(d.DBEdit2, QStringLiteral("Saída por teclado"));
        Focus(d.dbeSituacaoReversa);
        QTest::keyClick(d.dbeSituacaoReversa, Qt::Key_Tab);
        // The arrow key below must start from the checked first button, so the test stops here if
        // Tab went elsewhere.
        ASSERT_EQ(QApplication::focusWidget(), d.rgOperacao->Button(0));
        // The arrow moves the focus and the choice together, and the field changes at once. The
        // save still waits until the group is left.
        QTest::keyClick(d.rgOperacao->Button(0), Qt::Key_Right);
        EXPECT_EQ(QApplication::focusWidget(), d.rgOperacao->Button(1));
        EXPECT_EQ(Field("OPERACAO").toString(), QStringLiteral("S"));
        EXPECT_FALSE(d.CBReceitasTributadasMI->isEnabled()); // the operation's rules ran
        EXPECT_FALSE(d.CkB_PossuiExcecaoBasePisCofins->isEnabled());

        // Another window takes the focus and gives it back: the group was not left.
        other.show();
        Activate(&other);
        Activate(&d);
        // Asks the screen for its own focus widget, which it remembers across the change of
        // window. The row is still not stored and the record still in insert.
        EXPECT_EQ(d.focusWidget(), d.rgOperacao->Button(1));
        EXPECT_FALSE(Stored(QStringLiteral("10"), QStringLiteral("OPERACAO")).isValid());
        EXPECT_EQ(MainTable().State(), TDataSetState::dsInsert);

        // Tab leaves it for the kind group: now the exit rule saves.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.rgTipoTributacao->Button(0));
        EXPECT_EQ(Stored(QStringLiteral("10"), QStringLiteral("OPERACAO")), QStringLiteral("S"));
        EXPECT_EQ(MainTable().State(), TDataSetState::dsEdit);
    });
    EXPECT_TRUE(dialogs.Messages().isEmpty());
    EXPECT_TRUE(errorDialogs.isEmpty());
}

TEST_P(DetailScreenTest, AnExistingSituationsGroupsAreReadDisabledWithTheirItems)
{
    OnChange(QStringLiteral("50"), [](Detalhe_t& d) {
        for (TDBRadioGroup* group : {d.rgOperacao, d.rgTipoTributacao}) {
            SCOPED_TRACE(group->objectName().toStdString());
            // The groups of an existing situation cannot be changed, but a screen reader must
            // still find their items and learn which one is checked.
            ASSERT_FALSE(group->isEnabled());
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(group);
            ASSERT_NE(accessible, nullptr);
            QStringList checked;
            int items = 0;
            for (int i = 0; i < accessible->childCount(); ++i) {
                QAccessibleInterface* item = accessible->child(i);
                // The group may expose other children besides its buttons, so only radio buttons
                // are counted. The list of checked names must hold exactly one entry.
                if (item->role() != QAccessible::RadioButton)
                    continue;
                ++items;
                EXPECT_TRUE(item->state().disabled);
                if (item->state().checked)
                    checked << item->text(QAccessible::Name);
            }
            EXPECT_EQ(items, 3);
            EXPECT_EQ(checked, QStringList{group == d.rgOperacao ? QStringLiteral("Entradas")
                                                                 : QStringLiteral("Tributada")});
        }
    });
}

TEST_P(DetailScreenTest, TheReverseDescriptionIsReadAndElidedWithItsWholeText)
{
    // The SQL below spells out the same text, and the two must be kept equal, because the test
    // compares what the screen reads with this string.
    const QString longText =
        QStringLiteral("Operação Tributável com Alíquota Básica, descrição longa demais para a "
                       "linha da tela de detalhe, que precisa ser abreviada com reticências");
    Raw("UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET DESCRICAO = 'Operação Tributável "
        "com Alíquota Básica, descrição longa demais para a linha da tela de detalhe, que "
        "precisa ser abreviada com reticências' WHERE CODIGO_SITUACAO_PIS_COFINS = '01'");
    Reopen();
    OnChange(QStringLiteral("50"), [&](Detalhe_t& d) {
        // The label displays a shortened text, while the accessible value, the description and the
        // tooltip must all carry the full one.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(d.dbtDescReversa);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name),
                  QStringLiteral("Descrição da Sit. Tributária Reversa"));
        EXPECT_EQ(accessible->text(QAccessible::Value), longText);
        EXPECT_EQ(accessible->text(QAccessible::Description), longText);
        ASSERT_NE(accessible->textInterface(), nullptr);
        // The range up to 200 goes beyond the 138 characters of the text, so the whole of it is
        // requested.
        EXPECT_EQ(accessible->textInterface()->text(0, 200), longText);
        EXPECT_EQ(d.dbtDescReversa->toolTip(), longText);
        // Within the screen, ending in an ellipsis.
        const QRect shown = d.dbtDescReversa->geometry();
        // Left edge plus the width of the displayed text must stay within the parent, which checks
        // the shortened text and not merely the size of the label.
        EXPECT_LE(shown.x() +
                      d.dbtDescReversa->fontMetrics().horizontalAdvance(d.dbtDescReversa->text()),
                  d.dbtDescReversa->parentWidget()->width());
        EXPECT_TRUE(d.dbtDescReversa->text().endsWith(QChar(0x2026)));

        // Emptied, it reads empty.
        Type(d.dbeSituacaoReversa, QString());
        QTest::keyClick(d.dbeSituacaoReversa, Qt::Key_Tab);
        EXPECT_TRUE(accessible->text(QAccessible::Value).isEmpty());
        EXPECT_TRUE(d.dbtDescReversa->toolTip().isEmpty());
    });
}

// Real message boxes answered by a person at a desktop whose window manager activates each box
// as it opens and the window beneath it again as it closes.
class RealBoxes
{
public:
    // Setting an empty driver takes the scripted answers out of use and keeps the old driver for
    // the destructor to put back. While such an object lives, answers queued in `dialogs` do not
    // reach the message boxes.
    RealBoxes() : m_previous(ui::setMessageDriver({}))
    {
        // A modal box runs its own event loop, in which this timer keeps firing. That is how a box
        // gets answered while the code that opened it is still waiting.
        QObject::connect(&m_person, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // The window beneath and the text are read before the click, since the box closes with
            // it and may be gone afterwards.
            QWidget* beneath = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            QApplication::setActiveWindow(box);
            texts << box->text();
            box->defaultButton()->click();
            if (beneath)
                QApplication::setActiveWindow(beneath);
        });
        m_person.start(10);
    }
    ~RealBoxes() { ui::setMessageDriver(std::move(m_previous)); }

    QStringList texts;

private:
    ui::MessageDriver m_previous;
    // Destroyed together with the object, which ends the connection, so the handler cannot run on
    // a `RealBoxes` that no longer exists.
    QTimer m_person;
};

// Leaving the operation group of a new situation whose code exists warns once, however the
// group is left.
TEST_P(DetailScreenTest, ADuplicateCodeIsWarnedOnceOnLeavingTheGroup)
{
    // Four ways out of the group. The two buttons can lead to the check twice, once through the
    // group's exit rule and once through their own action.
    const struct
    {
        const char* how;
        std::function<void(Detalhe_t&)> leave;
    } ways[] = {
        {"Tab", [](Detalhe_t&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
        {"click on a field", [](Detalhe_t& d) { Focus(d.DBEdit2); }},
        {"Grava", [](Detalhe_t& d) { Click(d.B_Grava); }},
        {"Novo", [](Detalhe_t& d) { Click(d.B_Novo); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        OnNew([&](Detalhe_t& d) {
            Type(d.DBEdit1, QStringLiteral("50"));
            Type(d.DBEdit2, QStringLiteral("Repetida"));
            Focus(d.rgOperacao->Button(0));
            // Moves the new situation from entry to exit, the change after which leaving the group
            // tries to save. Code 50 already exists, so that save must be refused.
            QTest::keyClick(d.rgOperacao->Button(0), Qt::Key_Right);
            ASSERT_EQ(Field("OPERACAO").toString(), QStringLiteral("S"));
            // Lives only until the end of these steps. The scripted driver is back when `On` then
            // answers No to the question about unsaved changes.
            RealBoxes boxes;
            way.leave(d);
            // Lets pending focus events run, so a second warning that came late would be recorded
            // before the texts are compared.
            QApplication::processEvents();
            EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Essa Situação Tributária "
                                                              "Pis/Cofins já está cadastrada. "
                                                              "Por favor verifique!")});
            EXPECT_EQ(QApplication::focusWidget(), d.DBEdit1);
            EXPECT_EQ(MainTable().State(), TDataSetState::dsInsert);
        });
    }
    EXPECT_TRUE(errorDialogs.isEmpty());
}

// With the cursor in an empty reverse code, every way of closing ends in the question about
// unsaved changes; No discards and closes, Cancel stays.
TEST_P(DetailScreenTest, AnEmptyReverseCodeNeverKeepsTheScreenFromClosing)
{
    const auto before = Table();
    const struct
    {
        const char* how;
        std::function<void(Detalhe_t&)> close;
    } ways[] = {
        {"Sair", [](Detalhe_t& d) { Click(d.B_Sair); }},
        {"Esc", [](Detalhe_t& d) { QTest::keyClick(d.dbeSituacaoReversa, Qt::Key_Escape); }},
        {"window close", [](Detalhe_t& d) { d.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // In the round without a new description the emptied reverse code is itself a change, so
        // the question is expected in both. Three ways times two rounds give six openings.
        for (const bool changed : {true, false}) {
            // Message counts are checked from zero in each round, so those of the previous one
            // have to go first.
            dialogs.Clear();
            OnChange(QStringLiteral("50"), [&](Detalhe_t& d) {
                if (changed)
                    Type(d.DBEdit2, QStringLiteral("Descrição trocada"));
                Type(d.dbeSituacaoReversa, QString());
                ASSERT_TRUE(d.dbeSituacaoReversa->hasFocus());
                // Cancel comes first and must leave the screen open with one message. The same way
                // out is then tried again with No, which brings the count to two and closes it.
                dialogs.Answer(mrCancel);
                way.close(d);
                ASSERT_EQ(dialogs.Messages().size(), 1);
                EXPECT_EQ(dialogs.LastMessage().text,
                          QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                EXPECT_TRUE(d.isVisible());
                dialogs.Answer(mrNo);
                way.close(d);
                EXPECT_EQ(dialogs.Messages().size(), 2);
                EXPECT_FALSE(d.isVisible());
            });
        }
    }
    // A new situation (its defaults count as changes) is asked about, then discarded.
    dialogs.Clear();
    // Only the code is typed and the reverse was never filled, so this covers an empty reverse
    // code in a record that is still being inserted.
    OnNew([&](Detalhe_t& d) {
        Type(d.DBEdit1, QStringLiteral("17"));
        Focus(d.dbeSituacaoReversa);
        dialogs.Answer(mrNo);
        QTest::keyClick(d.dbeSituacaoReversa, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(dialogs.Messages().size(), 1);
    EXPECT_EQ(Table(), before);
    EXPECT_TRUE(errorDialogs.isEmpty());
}

// Gives every test of the parameterised suite one run per engine. The test of the tab order is not
// part of it.
INSTANTIATE_TEST_SUITE_P(OnEngine, DetailScreenTest,
                         ::testing::Values(Engine::Embedded, Engine::Server), EngineParamName);

} // namespace

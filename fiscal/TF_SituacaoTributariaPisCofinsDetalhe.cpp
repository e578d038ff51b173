/*
 * Builds the entry form for one PIS/COFINS tax situation and applies the rules that tie its fields
 * together. The controls are bound to the table of the list screen, so both screens work on the
 * same record. A change of operation or tax kind enables, hides or zeroes dependent fields at
 * once, while leaving either radio group settles the default rates and may save the record. Focus
 * tracking decides when a group has been left, and a save by button first runs the rule of the
 * group still holding the focus. The flags for closing and for a group already left keep those
 * rules from stopping a close or running twice.
 */
#include "fiscal/TF_SituacaoTributariaPisCofinsDetalhe.h"

#include "fiscal/TF_SituacaoTributariaPisCofins.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "platform/core/Exception.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Guard.h"
#include "session/RotinasBanco.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

// The destructor resets this pointer when it refers to the screen being destroyed, so it does not
// dangle after that.
TF_SituacaoTributariaPisCofinsDetalhe* F_SituacaoTributariaPisCofinsDetalhe = nullptr;

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

// A text literal: the value in single quotes, inner quotes doubled.
QString quoted(const QString& value)
{
    // The inner quotes are doubled before the outer ones are added; the other way round, the
    // delimiters would be doubled too. For example, D'A becomes 'D''A'.
    QString text = value;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The label is sized to its text after the move, since no layout manages it. The parent owns it.
QLabel* label(const QString& text, QWidget* parent, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Geometry is relative to the parent, so the same helper serves the main area and the group boxes.
// The parent owns the control, and the pointer returned is only for access.
TDBEdit* edit(const char* name, const char* field, TDataSource* source, QWidget* parent,
              const QRect& geometry)
{
    auto* e = new TDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSource(source);
    e->SetDataField(QString::fromLatin1(field));
    e->setGeometry(geometry);
    return e;
}

TDBCheckBox* checkBox(const char* name, const QString& caption, const char* field,
                      TDataSource* source, QWidget* parent, const QRect& geometry)
{
    auto* c = new TDBCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->SetDataSource(source);
    c->SetDataField(QString::fromLatin1(field));
    c->setGeometry(geometry);
    return c;
}

QGroupBox* group(const char* name, const QString& caption, QWidget* parent, const QRect& geometry)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(geometry);
    return g;
}

// True for the container itself as well as for its descendants, because isAncestorOf does not
// count a widget as its own ancestor. A null on either side gives false, so callers can pass a
// focus widget that may not exist.
bool within(const QWidget* widget, const QWidget* container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

} // namespace

// The list is both the parent and the source of the data, and its DS_MainTable is read while the
// controls are built, so the list must have its own components ready before it creates this
// screen.
TF_SituacaoTributariaPisCofinsDetalhe::TF_SituacaoTributariaPisCofinsDetalhe(
    TF_SituacaoTributariaPisCofins* lista)
    : TF_DetailGrid5(lista), m_lista(lista)
{
    setObjectName(QStringLiteral("F_SituacaoTributariaPisCofinsDetalhe"));
    SetClientSize(kClientWidth, kClientHeight);
    buildControls();
    retranslateUi();
    // The signal is application-wide and reports focus moves in other windows too; onFocusChanged
    // filters them. The connection is kept so that the destructor can cut it before the child
    // controls are destroyed.
    m_focusWatch = ui::connectGuarded(qApp, &QApplication::focusChanged, this,
                                      &TF_SituacaoTributariaPisCofinsDetalhe::onFocusChanged);
}

TF_SituacaoTributariaPisCofinsDetalhe::~TF_SituacaoTributariaPisCofinsDetalhe()
{
    // The controls go next, and the focus moves as they go: the rules must not see it.
    QObject::disconnect(m_focusWatch);
    // Only a pointer to this very screen is reset; if it refers to another instance, it stays as
    // it is.
    if (F_SituacaoTributariaPisCofinsDetalhe == this)
        F_SituacaoTributariaPisCofinsDetalhe = nullptr;
}

// Creates the controls at fixed positions, binds each input to its field, then sets the tab order
// and connects the events. The connections come last because the handlers reach controls from all
// over the form: the operation rule, for instance, touches the credit boxes and the average cost
// box, which are created after the operation group.
void TF_SituacaoTributariaPisCofinsDetalhe::buildControls()
{
    TDataSource* source = m_lista->DS_MainTable;
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("Panel_Detalhe"));
    area->setMinimumSize(kClientWidth, kClientHeight - 37);
    ClientLayout()->addWidget(area, 1);

    Label1 = label(QStringLiteral("Situação Tributária"), area, 8, 8);
    DBEdit1 = edit("DBEdit1", "CODIGO_SITUACAO_PIS_COFINS", source, area, {8, 24, 100, 21});
    Label2 = label(QStringLiteral("Descrição"), area, 116, 8);
    DBEdit2 = edit("DBEdit2", "DESCRICAO", source, area, {116, 24, 411, 21});
    Label3 = label(QStringLiteral("Sit. Tributária Reversa"), area, 8, 52);
    dbeSituacaoReversa =
        edit("dbeSituacaoReversa", "CODIGO_SIT_PIS_COFINS_REVERSA", source, area, {8, 68, 60, 21});
    b_sitReversa = new QToolButton(area);
    b_sitReversa->setObjectName(QStringLiteral("b_sitReversa"));
    b_sitReversa->setAutoRaise(true); // flat
    b_sitReversa->setIcon(QIcon(ui::drawGlyph(ui::Glyph::Locate)));
    // The button takes no focus, so a click does not pull it away from the field being edited; the
    // click handler puts the focus in the reverse code field itself. For the same reason the
    // button is not in the tab order below.
    b_sitReversa->setFocusPolicy(Qt::NoFocus);
    b_sitReversa->setGeometry(70, 67, 23, 23);
    b_sitReversa->setToolTip(QStringLiteral("Pesquisa a Situação Tributária Reversa (F3)"));
    b_sitReversa->setAccessibleName(QStringLiteral("Pesquisa Sit. Tributária Reversa"));
    dbtDescReversa = new TDBText(area);
    dbtDescReversa->setObjectName(QStringLiteral("dbtDescReversa"));
    dbtDescReversa->SetDataSource(source);
    dbtDescReversa->SetDataField(QStringLiteral("DESCRICAO_SITUACAO_REVERSA"));
    dbtDescReversa->setGeometry(98, 71, 429, 16);
    QFont bold = font();
    bold.setBold(true);
    dbtDescReversa->setFont(bold);
    // A copy of the label's own palette is changed and set again, so only the text colour differs
    // from the rest of the form.
    QPalette navy = dbtDescReversa->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    dbtDescReversa->setPalette(navy);
    dbtDescReversa->setAccessibleName(QStringLiteral("Descrição da Sit. Tributária Reversa"));

    rgOperacao = new TDBRadioGroup(area);
    rgOperacao->setObjectName(QStringLiteral("rgOperacao"));
    rgOperacao->SetCaption(QStringLiteral("Operação"));
    rgOperacao->SetColumns(3);
    // Captions here and stored values below are paired by position: Entradas with E, Saídas with
    // S, Outras with O. The click rule tests ItemIndex 0 while other rules test for the letter E,
    // so moving an item means changing both lists and that test.
    rgOperacao->SetItems(
        {QStringLiteral("Entradas"), QStringLiteral("Saídas"), QStringLiteral("Outras")});
    rgOperacao->SetValues({QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("O")});
    rgOperacao->SetDataSource(source);
    rgOperacao->SetDataField(QStringLiteral("OPERACAO"));
    rgOperacao->setGeometry(8, 94, 519, 48);
    rgOperacao->layout()->setContentsMargins(10, 2, 10, 2);

    rgTipoTributacao = new TDBRadioGroup(area);
    rgTipoTributacao->setObjectName(QStringLiteral("rgTipoTributacao"));
    rgTipoTributacao->SetCaption(QStringLiteral("Tipo Tributação"));
    rgTipoTributacao->SetColumns(3);
    // Paired by position with the values below, so index 0 is Tributada and stores 1. Some rules
    // compare the index with 0 and others the field with 1; both mean the same choice only while
    // this order stands.
    rgTipoTributacao->SetItems(
        {QStringLiteral("Tributada"), QStringLiteral("Isenta"), QStringLiteral("Outras")});
    rgTipoTributacao->SetValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    rgTipoTributacao->SetDataSource(source);
    rgTipoTributacao->SetDataField(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"));
    rgTipoTributacao->setGeometry(8, 146, 519, 48);
    rgTipoTributacao->layout()->setContentsMargins(10, 2, 10, 2);

    cbTributadoAliquotaZero =
        checkBox("cbTributadoAliquotaZero", QStringLiteral("Tributado com Alíquota Zero"),
                 "TRIBUTADO_ALIQUOTA_ZERO", source, area, {8, 200, 300, 17});

    RGVincularCredito =
        group("RGVincularCredito", QStringLiteral("Vincular Crédito a:"), area, {8, 222, 519, 64});
    // From here to the end of the group the coordinates count from the group box, not from the
    // area. The box is also the parent, so disabling it disables the three check boxes with it.
    CBReceitasTributadasMI = checkBox(
        "CBReceitasTributadasMI", QStringLiteral("Receitas Tributadas no Mercado Interno "),
        "VINCULAR_RECEITA_TR", source, RGVincularCredito, {10, 20, 280, 17});
    CBReceitasNaoTributasMI = checkBox(
        "CBReceitasNaoTributasMI", QStringLiteral("Receitas Não Tributadas no Mercado Interno"),
        "VINCULAR_RECEITA_NT", source, RGVincularCredito, {10, 40, 280, 17});
    CBReceitasExportacao =
        checkBox("CBReceitasExportacao", QStringLiteral("Receitas Exportação"),
                 "VINCULAR_RECEITA_EX", source, RGVincularCredito, {300, 20, 210, 17});

    cxDBCbPermitePessoaFisica = checkBox("cxDBCbPermitePessoaFisica",
                                         QStringLiteral("Permite Lançamento para Pessoa Fisica"),
                                         "PERMITE_PESSOA_FISICA", source, area, {8, 292, 400, 17});
    cxCustoMedioProduto =
        checkBox("cxCustoMedioProduto",
                 QStringLiteral("Incidir o valor do imposto no Custo Médio do Produto"),
                 "INCIDE_CUSTO_MEDIO", source, area, {8, 312, 400, 17});
    // Starts hidden; exibirCheckIncideCustoProduto decides when it appears, on showing the form
    // and on a click in the tax kind group of a new record.
    cxCustoMedioProduto->setVisible(false);

    // Fills one rate box with a PIS and a COFINS field and hands the two edits back through the
    // reference parameters, which are the form's members. Both boxes carry the same short labels,
    // so the regime is added to the accessible names to tell the four fields apart for a screen
    // reader.
    const auto rates = [&](QGroupBox* box, const char* pisName, const char* pisField,
                           const char* cofinsName, const char* cofinsField, const QString& regime,
                           TDBEdit*& pis, TDBEdit*& cofins) {
        QLabel* pisLabel = label(QStringLiteral("PIS"), box, 10, 28);
        pis = edit(pisName, pisField, source, box, {34, 24, 70, 21});
        pis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pisLabel->setBuddy(pis);
        pis->setAccessibleName(QStringLiteral("PIS ") + regime);
        label(QStringLiteral("%"), box, 107, 28);
        QLabel* cofinsLabel = label(QStringLiteral("COFINS"), box, 126, 28);
        cofins = edit(cofinsName, cofinsField, source, box, {170, 24, 62, 21});
        cofins->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cofinsLabel->setBuddy(cofins);
        cofins->setAccessibleName(QStringLiteral("COFINS ") + regime);
        label(QStringLiteral("%"), box, 235, 28);
    };
    gbAliquotaPadraoRegimeNaoCumulativo =
        group("gbAliquotaPadraoRegimeNaoCumulativo",
              QStringLiteral("Alíquota Padrão Regime Não Cumulativo"), area, {8, 334, 256, 56});
    rates(gbAliquotaPadraoRegimeNaoCumulativo, "edtPISNaoCumulativo", "ALIQ_PIS_NAO_CUMULATIVO",
          "edtCOFINSNaoCumulativo", "ALIQ_COFINS_NAO_CUMULATIVO",
          QStringLiteral("Regime Não Cumulativo"), edtPISNaoCumulativo, edtCOFINSNaoCumulativo);
    gbAliquotaPadraoRegimeCumulativo =
        group("gbAliquotaPadraoRegimeCumulativo",
              QStringLiteral("Alíquota Padrão Regime Cumulativo"), area, {271, 334, 256, 56});
    rates(gbAliquotaPadraoRegimeCumulativo, "edtPISCumulativo", "ALIQ_PIS_CUMULATIVO",
          "edtCOFINSCumulativo", "ALIQ_COFINS_CUMULATIVO", QStringLiteral("Regime Cumulativo"),
          edtPISCumulativo, edtCOFINSCumulativo);

    CkB_PossuiExcecaoBasePisCofins =
        checkBox("CkB_PossuiExcecaoBasePisCofins",
                 QStringLiteral("Possui exceção para a Base de Cálculo PIS / COFINS"),
                 "POSSUI_EXCECAO_BASE_PIS_COFINS", source, area, {8, 398, 400, 17});
    CkB_PossuiExcecaoBasePisCofins->setFont(bold);

    GroupBox1 = group("GroupBox1", QString(), area, {8, 418, 519, 108});
    // The box has no caption, so the accessible name is what tells a screen reader what the four
    // deductions belong to.
    GroupBox1->setAccessibleName(QStringLiteral("Deduções da Base de Cálculo"));
    CkB_DeduzIcmsBasePis =
        checkBox("CkB_DeduzIcmsBasePis", QStringLiteral("Deduz ICMS da Base de Cálculo do PIS"),
                 "DEDUZ_ICMS_BASE_PIS", source, GroupBox1, {10, 10, 400, 17});
    CkB_DeduzIcmsBaseCofins = checkBox(
        "CkB_DeduzIcmsBaseCofins", QStringLiteral("Deduz ICMS da Base de Cálculo do Cofins"),
        "DEDUZ_ICMS_BASE_COFINS", source, GroupBox1, {10, 33, 400, 17});
    CkB_DeduzFecpBasePis =
        checkBox("CkB_DeduzFecpBasePis", QStringLiteral("Deduz FECP da Base de Cálculo do PIS"),
                 "DEDUZ_FECP_BASE_PIS", source, GroupBox1, {10, 56, 400, 17});
    CkB_DeduzFecpBaseCofins = checkBox(
        "CkB_DeduzFecpBaseCofins", QStringLiteral("Deduz FECP da Base de Cálculo do Cofins"),
        "DEDUZ_FECP_BASE_COFINS", source, GroupBox1, {10, 79, 400, 17});

    ui::setBuddyLabel(Label1, DBEdit1);
    ui::setBuddyLabel(Label2, DBEdit2);
    ui::setBuddyLabel(Label3, dbeSituacaoReversa);

    const QList<QWidget*> tabOrder = {
        DBEdit1,
        DBEdit2,
        dbeSituacaoReversa,
        rgOperacao,
        rgTipoTributacao,
        cbTributadoAliquotaZero,
        CBReceitasTributadasMI,
        CBReceitasNaoTributasMI,
        CBReceitasExportacao,
        cxDBCbPermitePessoaFisica,
        cxCustoMedioProduto,
        edtPISNaoCumulativo,
        edtCOFINSNaoCumulativo,
        edtPISCumulativo,
        edtCOFINSCumulativo,
        CkB_PossuiExcecaoBasePisCofins,
        CkB_DeduzIcmsBasePis,
        CkB_DeduzIcmsBaseCofins,
        CkB_DeduzFecpBasePis,
        CkB_DeduzFecpBaseCofins,
    };
    // Qt builds the order from pairs, and each call puts the second control right after the first,
    // so the pairs must run from the start of the list: first to second, second to third and so
    // on. A new input belongs in the list at its place.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Changed drives the rules that enable, hide and zero fields, and the form also runs those
    // itself when it is shown. Clicked drives the follow-up on other check boxes. The settling of
    // the rates hangs on neither signal but on the focus leaving the group.
    ui::connectGuarded(rgOperacao, &TDBRadioGroup::Changed, this,
                       &TF_SituacaoTributariaPisCofinsDetalhe::rgOperacaoPropertiesChange);
    ui::connectGuarded(rgTipoTributacao, &TDBRadioGroup::Changed, this,
                       &TF_SituacaoTributariaPisCofinsDetalhe::rgTipoTributacaoPropertiesChange);
    ui::connectGuarded(rgOperacao, &TDBRadioGroup::Clicked, this,
                       &TF_SituacaoTributariaPisCofinsDetalhe::rgOperacaoClick);
    ui::connectGuarded(rgTipoTributacao, &TDBRadioGroup::Clicked, this,
                       &TF_SituacaoTributariaPisCofinsDetalhe::rgTipoTributacaoClick);
    ui::connectGuarded(CkB_PossuiExcecaoBasePisCofins, &TDBCheckBox::Clicked, this,
                       &TF_SituacaoTributariaPisCofinsDetalhe::CkB_PossuiExcecaoBasePisCofinsClick);
    ui::connectGuarded(b_sitReversa, &QToolButton::clicked, this,
                       &TF_SituacaoTributariaPisCofinsDetalhe::b_sitReversaClick);
    dbeSituacaoReversa->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) {
        dbeSituacaoReversaKeyDown(key, shift);
    };
    dbeSituacaoReversa->OnExit = [this](QObject*) {
        // Run by the save's field exit (which takes the handler away from the field first), the
        // silent abort of an empty code stops the save; run by the person leaving the field, it
        // only ends the rule and the focus moves on.
        // The same abort does not keep a closing screen open.
        if (dbeSituacaoReversa->OnExit || m_closing) {
            try {
                dbeSituacaoReversaExit();
            } catch (const EAbort&) {
            }
            return;
        }
        dbeSituacaoReversaExit();
    };
}

void TF_SituacaoTributariaPisCofinsDetalhe::retranslateUi()
{
    // The base goes first, so that the caption set below is the one that stays.
    TF_DetailGrid5::retranslateUi();
    // The screen's own texts are Portuguese in every language.
    SetCaption(QStringLiteral("Detalhe Situação Tributária PIS/COFINS"));
}

// The record is the list's current one, not a copy: what a rule writes here goes into the table
// whose BeforePost checks belong to the list screen.
TDataSet& TF_SituacaoTributariaPisCofinsDetalhe::record() const
{
    return *m_lista->MainTable;
}

// True only while the record is being edited or inserted. The rules that write fields ask this
// first, since a dataset that is merely browsing does not accept field values.
bool TF_SituacaoTributariaPisCofinsDetalhe::recordActive() const
{
    const TDataSetState state = record().State();
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
}

// ---- form events ---------------------------------------------------------------------------

void TF_SituacaoTributariaPisCofinsDetalhe::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    FirstTabField = DBEdit1;
}

void TF_SituacaoTributariaPisCofinsDetalhe::FormShow()
{
    m_lastFocused = nullptr; // a showing starts no leave
    TF_DetailGrid5::FormShow();
    const TDataSetState state = record().State();
    if (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert) {
        const bool inserting = state == TDataSetState::dsInsert;
        // Operation and tax kind can be chosen only for a new record; on an existing one both
        // groups are locked, and the average cost box with them.
        rgTipoTributacao->setEnabled(inserting);
        rgOperacao->setEnabled(inserting);
        cxCustoMedioProduto->setEnabled(inserting);
    }
    // Run by hand because opening a record need not change either group's value, and the dependent
    // controls would otherwise keep the state of the record shown before.
    rgOperacaoPropertiesChange();
    rgTipoTributacaoPropertiesChange();
    const bool tributada = rgTipoTributacao->ItemIndex() == 0;
    // A new record starts with the average cost box ticked when the tax kind is Tributada. An
    // existing record keeps its stored value, and the box is shown if the kind is Tributada or the
    // tick is already there, so a stored tick stays visible.
    if (record().State() == TDataSetState::dsInsert)
        cxCustoMedioProduto->SetChecked(tributada);
    exibirCheckIncideCustoProduto(tributada || cxCustoMedioProduto->Checked());
    CkB_PossuiExcecaoBasePisCofins->setEnabled(
        record().FieldByName(QStringLiteral("OPERACAO")).AsString() == QLatin1String("E"));
    habilitarChecksDeducao(CkB_PossuiExcecaoBasePisCofins->Checked());
    // This comes after the other rules because it can save the record and open it again; by then
    // the values they write are already in the fields.
    habilitarAliquotasPadrao();
    // Long texts show from their start.
    for (TDBEdit* field : findChildren<TDBEdit*>())
        if (!field->hasFocus())
            field->setCursorPosition(0);
}

void TF_SituacaoTributariaPisCofinsDetalhe::B_NovoClick()
{
    // The leave that the save's focus moves cause counts for the group only within this click.
    auto forget = qScopeGuard([this] { m_groupExited = nullptr; });
    // With NO_Insert set the group's rule is not run here and the click goes straight to the base
    // form. Otherwise the rule runs before the base step, so its changes to the rates are made
    // first.
    if (!NO_Insert)
        exitFocusedGroup();
    TF_DetailGrid5::B_NovoClick();
}

void TF_SituacaoTributariaPisCofinsDetalhe::Grava()
{
    // Read before the save, because the state may no longer be dsInsert when the exception
    // arrives. Only an insert can be answered with the duplicate code message; errors from saving
    // an existing record go on unchanged.
    const bool inserting = MainTable && MainTable->State() == TDataSetState::dsInsert;
    try {
        TF_DetailGrid5::Grava();
    } catch (const EDatabaseError& error) {
        // Another clerk saved the same code (leading zeros disregarded) after the check before
        // the insert: the database's unique key refused it, and the save has rolled back.
        if (!inserting || !isDuplicateCodeError(error.Message()))
            throw;
        MessageDlg(QStringLiteral("Essa Situação Tributária Pis/Cofins já está cadastrada. Por "
                                  "favor verifique!"),
                   mtWarning, mbOK, QStringLiteral(".:: Advertência ::."));
        // The focus goes back to the code, the field to correct, but only when it can take it, as
        // the save can also be started by a rule while the form is being shown.
        if (DBEdit1->isVisible() && DBEdit1->isEnabled())
            DBEdit1->setFocus(Qt::OtherFocusReason);
        // The message has already been given, so the save ends with a silent abort in place of the
        // database error, and callers do not go on as if the record were stored.
        throw EAbort();
    }
}

bool TF_SituacaoTributariaPisCofinsDetalhe::isDuplicateCodeError(const QString& message)
{
    // ORA-00001 is Oracle's code for any unique constraint violation, so the constraint name must
    // match too: the key on the padded code or the primary key. A violation of another unique key
    // gives false and keeps its own error. If either constraint is renamed in the database, the
    // name here must follow.
    return message.contains(QLatin1String("ORA-00001")) &&
           (message.contains(QLatin1String("UK_SITUACAO_PC_CODIGO_PAD")) ||
            message.contains(QLatin1String("PK_SITUACAO_TRIBUTARIA_PIS_COFINS")));
}

void TF_SituacaoTributariaPisCofinsDetalhe::B_GravaClick()
{
    // Runs on every way out, including an abort of the save. A mark left behind would make
    // onFocusChanged skip the next real leave of that group.
    auto forget = qScopeGuard([this] { m_groupExited = nullptr; });
    // The group's rule runs before the save, so a click on save with the focus still in a group
    // stores the rates as that rule leaves them.
    exitFocusedGroup();
    TF_DetailGrid5::B_GravaClick();
}

void TF_SituacaoTributariaPisCofinsDetalhe::FormClose(TCloseAction& action)
{
    // Closing ends in closing or in the question about unsaved changes: an empty reverse code
    // stops a save, never a close.
    QScopedValueRollback closing(m_closing, true);
    TF_DetailGrid5::FormClose(action);
}

QString TF_SituacaoTributariaPisCofinsDetalhe::describeRecord(const TQuery& table) const
{
    // A closed or empty table gives an empty text instead of a read from fields that hold no
    // record. Otherwise the result looks like "01 - Teste".
    if (!table.Active() || table.IsEmpty())
        return {};
    return table.FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).AsString() +
           QStringLiteral(" - ") + table.FieldByName(QStringLiteral("DESCRICAO")).AsString();
}

void TF_SituacaoTributariaPisCofinsDetalhe::exitFocusedGroup()
{
    // This asks the form, not the application: Qt returns the child that holds the focus, or would
    // get it back once the window is active, so the answer also holds while another window is in
    // front.
    QWidget* focused = focusWidget();
    QWidget* group = within(focused, rgOperacao)         ? static_cast<QWidget*>(rgOperacao)
                     : within(focused, rgTipoTributacao) ? static_cast<QWidget*>(rgTipoTributacao)
                                                         : nullptr;
    if (!group)
        return;
    // The mark is set only after the rule has returned. If the rule throws, no mark is left and a
    // later leave runs the rule again.
    runGroupExit(group);
    m_groupExited = group; // the focus leaves the group next; that leave must not run it again
}

void TF_SituacaoTributariaPisCofinsDetalhe::runGroupExit(QWidget* group)
{
    // Both guards also work when the rule throws. They unwind in reverse order, so the focus is
    // recorded while the flag is still set, and only then do focus moves count as leaves again.
    QScopedValueRollback running(m_groupExitRunning, true);
    // The rule may move the focus (to the field a message names) while a message box has the
    // window inactive; the next move starts from there once the window is active again.
    auto settle = qScopeGuard([this] {
        if (QWidget* focused = focusWidget())
            m_lastFocused = focused;
    });
    group == rgOperacao ? rgOperacaoExit() : rgTipoTributacaoExit();
}

// A group is left when the focus moves from it to another control of this form. The focus going
// to another window, a menu or a message box, or taken away for a save, is no leave: the control
// focused last in this form stays the one the next move starts from.
void TF_SituacaoTributariaPisCofinsDetalhe::onFocusChanged(QWidget*, QWidget* now)
{
    if (!isVisible() || !now || now->window() != this)
        return;
    // The new control is recorded even when the rule is running, so the next move always starts
    // from the latest control in this form.
    QWidget* from = std::exchange(m_lastFocused, now);
    if (m_groupExitRunning) // the rule's own message and focus moves
        return;
    for (TDBRadioGroup* group : {rgOperacao, rgTipoTributacao}) {
        // Only a move from inside the group to outside it counts. From Entradas to Saídas both
        // ends lie in the operation group and nothing runs; from Saídas to the description field
        // the operation rule runs; from one group to the other, only the group left runs its rule.
        if (!within(from, group) || within(now, group))
            continue;
        // exitFocusedGroup has already run this group's rule for the current click, so this one
        // leave is skipped and the mark is used up.
        if (m_groupExited == group) {
            m_groupExited = nullptr;
            continue;
        }
        runGroupExit(group);
    }
}

// ---- rules ---------------------------------------------------------------------------------

void TF_SituacaoTributariaPisCofinsDetalhe::rgOperacaoPropertiesChange()
{
    // The rule writes fields, so it does nothing unless the record is being edited or inserted.
    if (!m_lista || !recordActive())
        return;
    TDataSet& r = record();
    const QList<QWidget*> credito = {CBReceitasTributadasMI, CBReceitasNaoTributasMI,
                                     CBReceitasExportacao, RGVincularCredito};
    // Credit links, the natural person permission and the average cost apply to entries only. For
    // S or O the five fields are set to 0 and not merely disabled, so a choice made while the
    // operation was E is not saved with it.
    if (r.FieldByName(QStringLiteral("OPERACAO")).AsString() != QLatin1String("E")) {
        for (QWidget* w : credito)
            w->setEnabled(false);
        for (const char* name :
             {"VINCULAR_RECEITA_TR", "VINCULAR_RECEITA_NT", "VINCULAR_RECEITA_EX",
              "PERMITE_PESSOA_FISICA", "INCIDE_CUSTO_MEDIO"})
            r.FieldByName(QString::fromLatin1(name)).SetAsInteger(0);
        exibirCheckPermitePessoaFisica(false);
        return;
    }
    // For an entry the controls appear, but they can be changed only on a new record; an existing
    // entry shows its values locked.
    const bool inserting = r.State() == TDataSetState::dsInsert;
    for (QWidget* w : credito)
        w->setEnabled(inserting);
    cxDBCbPermitePessoaFisica->setEnabled(inserting);
    cxCustoMedioProduto->setEnabled(inserting);
    exibirCheckPermitePessoaFisica(true);
}

void TF_SituacaoTributariaPisCofinsDetalhe::rgTipoTributacaoPropertiesChange()
{
    if (!m_lista)
        return;
    TDataSet& r = record();
    // The zero rate box can be changed only on a new record, and outside an insert its stored
    // value is left untouched.
    if (r.State() != TDataSetState::dsInsert) {
        cbTributadoAliquotaZero->setEnabled(false);
        return;
    }
    const bool tributada = r.FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).AsInteger() == 1;
    cbTributadoAliquotaZero->setEnabled(tributada);
    // Going from Tributada (1) to Isenta (2) disables the box and writes 0, so no hidden tick
    // remains on a situation that is not taxed.
    if (!tributada)
        r.FieldByName(QStringLiteral("TRIBUTADO_ALIQUOTA_ZERO")).SetAsInteger(0);
}

// Default rates belong only to an entry (E) of the taxed kind (1). Any other combination empties
// the four rates, saves the record and opens it for change again, then locks the fields. Callers
// must therefore expect a save inside this call, with the list's checks on it.
void TF_SituacaoTributariaPisCofinsDetalhe::habilitarAliquotasPadrao()
{
    TDataSet& r = record();
    if (r.FieldByName(QStringLiteral("OPERACAO")).AsString() == QLatin1String("E") &&
        r.FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).AsInteger() == 1) {
        setRatesEditable(true);
        return;
    }
    if (recordActive()) {
        // The rates are cleared to null, not set to 0, so a missing rate stays distinct from a
        // rate of zero.
        for (const char* name : {"ALIQ_PIS_NAO_CUMULATIVO", "ALIQ_COFINS_NAO_CUMULATIVO",
                                 "ALIQ_PIS_CUMULATIVO", "ALIQ_COFINS_CUMULATIVO"})
            r.FieldByName(QString::fromLatin1(name)).Clear();
        // The save is skipped only for an existing record opened for change while NO_Update is
        // set; the cleared values then stay in the open record. A new record is saved whatever
        // NO_Update says.
        if (!(r.State() == TDataSetState::dsEdit && NO_Update)) {
            Grava();
            Altera();
        }
    }
    setRatesEditable(false);
}

void TF_SituacaoTributariaPisCofinsDetalhe::setRatesEditable(bool editable)
{
    for (TDBEdit* rate :
         {edtPISCumulativo, edtPISNaoCumulativo, edtCOFINSCumulativo, edtCOFINSNaoCumulativo}) {
        // Read-only fields can still take the focus and have their text copied, unlike disabled
        // ones. The button colour as background shows that they are locked.
        rate->SetReadOnly(!editable);
        QPalette palette = rate->palette();
        // Colours come from the application palette, not from the field's own, which may already
        // hold the locked colour; so unlocking brings back the normal background.
        palette.setColor(QPalette::Base, editable
                                             ? QApplication::palette().color(QPalette::Base)
                                             : QApplication::palette().color(QPalette::Button));
        rate->setPalette(palette);
    }
}

// The exception for the calculation base exists only for entries. Going from Entradas to Saídas
// with the box ticked unticks it, and its click rule then disables the four deduction boxes and
// sets their fields to 0.
void TF_SituacaoTributariaPisCofinsDetalhe::rgOperacaoClick()
{
    const bool entradas = rgOperacao->ItemIndex() == 0;
    CkB_PossuiExcecaoBasePisCofins->setEnabled(entradas);
    if (!entradas && CkB_PossuiExcecaoBasePisCofins->Checked())
        CkB_PossuiExcecaoBasePisCofins->SetChecked(false); // writes 0; the box's click rule runs
}

void TF_SituacaoTributariaPisCofinsDetalhe::rgOperacaoExit()
{
    habilitarAliquotasPadrao();
}

void TF_SituacaoTributariaPisCofinsDetalhe::rgTipoTributacaoClick()
{
    // An existing record keeps its average cost choice; only a new one follows the tax kind.
    if (record().State() != TDataSetState::dsInsert)
        return;
    const bool tributada = rgTipoTributacao->ItemIndex() == 0;
    cxCustoMedioProduto->SetChecked(tributada);
    exibirCheckIncideCustoProduto(tributada);
}

void TF_SituacaoTributariaPisCofinsDetalhe::rgTipoTributacaoExit()
{
    habilitarAliquotasPadrao();
}

// The box state goes to both steps: ticked, the deductions open up and take the company's settings
// as a starting point; unticked, they are locked and zeroed.
void TF_SituacaoTributariaPisCofinsDetalhe::CkB_PossuiExcecaoBasePisCofinsClick()
{
    const bool possui = CkB_PossuiExcecaoBasePisCofins->Checked();
    habilitarChecksDeducao(possui);
    carregarDeducoesEmpresa(possui);
}

// Ticking the exception copies the current company's four deduction settings into the record,
// where they can still be changed. The zeroing at the end looks at the box itself and not at the
// argument. Both parts write only while the record is being edited or inserted.
void TF_SituacaoTributariaPisCofinsDetalhe::carregarDeducoesEmpresa(bool carregar)
{
    static const char* const deducoes[] = {"DEDUZ_ICMS_BASE_PIS", "DEDUZ_ICMS_BASE_COFINS",
                                           "DEDUZ_FECP_BASE_PIS", "DEDUZ_FECP_BASE_COFINS"};
    TDataSet& r = record();
    if (carregar && recordActive()) {
        TQuery query;
        query.DatabaseName = QStringLiteral("Data_Base");
        query.SQL().Add(QStringLiteral("SELECT NVL(DEDUZ_ICMS_PIS,0)DEDUZ_ICMS_PIS"));
        query.SQL().Add(QStringLiteral(", NVL(DEDUZ_ICMS_COFINS,0)DEDUZ_ICMS_COFINS"));
        query.SQL().Add(QStringLiteral(", NVL(DEDUZ_FECP_BASE_PIS,0)DEDUZ_FECP_BASE_PIS"));
        query.SQL().Add(QStringLiteral(", NVL(DEDUZ_FECP_BASE_COFINS,0)DEDUZ_FECP_BASE_COFINS"));
        query.SQL().Add(QStringLiteral("FROM VALMO_FIS.EMPRESA E"));
        query.SQL().Add(QStringLiteral("WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        query.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
            .SetAsInteger(variant::ToInteger(EmpresaAtual()));
        query.Open();
        // Paired by position with the array of record fields above, because the names differ: the
        // company's DEDUZ_ICMS_PIS fills DEDUZ_ICMS_BASE_PIS, while the FECP names are the same on
        // both sides. The names must also match the aliases in the query.
        static const char* const empresa[] = {"DEDUZ_ICMS_PIS", "DEDUZ_ICMS_COFINS",
                                              "DEDUZ_FECP_BASE_PIS", "DEDUZ_FECP_BASE_COFINS"};
        // A company that is not found gives 0 for all four, the same as NVL gives for a setting
        // that is null, so no deduction is left without a value.
        for (int i = 0; i < 4; ++i)
            r.FieldByName(QString::fromLatin1(deducoes[i]))
                .SetAsInteger(query.IsEmpty()
                                  ? 0
                                  : query.FieldByName(QString::fromLatin1(empresa[i])).AsInteger());
    }
    if (!CkB_PossuiExcecaoBasePisCofins->Checked() && recordActive())
        for (const char* name : deducoes)
            r.FieldByName(QString::fromLatin1(name)).SetAsInteger(0);
}

void TF_SituacaoTributariaPisCofinsDetalhe::habilitarChecksDeducao(bool habilitar)
{
    for (TDBCheckBox* box : {CkB_DeduzIcmsBasePis, CkB_DeduzIcmsBaseCofins, CkB_DeduzFecpBasePis,
                             CkB_DeduzFecpBaseCofins})
        box->setEnabled(habilitar);
}

void TF_SituacaoTributariaPisCofinsDetalhe::b_sitReversaClick()
{
    dbeSituacaoReversa->setFocus(Qt::OtherFocusReason);
    const QString operacao = record().FieldByName(QStringLiteral("OPERACAO")).AsString();
    // The search offers only situations of another operation, the same condition the exit rule
    // uses to find the description. For an entry it lists those stored with S or O.
    const QString sql = QStringLiteral(" SELECT /*PRG #8160*/\n"
                                       "        cst.codigo_situacao_pis_cofins \"Código\",\n"
                                       "        cst.descricao \"Descrição\"\n"
                                       "   FROM valmo_fis.situacao_tributaria_pis_cofins cst\n"
                                       "  WHERE cst.operacao <> ") +
                        quoted(operacao) + QStringLiteral("\n  ORDER BY \"Código\"");
    const Variant codigo = F_PesquisaGlobal2->Open(sql, 1, 2, 1, pgWordSearch);
    // A null result means nothing was picked, and the record keeps the reverse code it had.
    if (variant::IsNull(codigo))
        return;
    record().FieldByName(QStringLiteral("CODIGO_SIT_PIS_COFINS_REVERSA")).SetValue(codigo);
    // Choosing from the search does not move the focus out of the field, so the exit rule is
    // called here to fetch the description of the new code. It reads the code from the edit, which
    // shows the field just written.
    dbeSituacaoReversaExit();
}

void TF_SituacaoTributariaPisCofinsDetalhe::dbeSituacaoReversaKeyDown(int& key,
                                                                      Qt::KeyboardModifiers)
{
    if (key != Qt::Key_F3)
        return;
    // Setting the key to 0 marks it as handled, as in the VCL, so F3 has no further effect.
    key = 0;
    // Going through the button makes F3 follow its state: Qt ignores click() on a disabled button.
    b_sitReversa->click();
}

// Fills the description that belongs to the typed reverse code, looking only among situations of
// another operation. An empty code clears the description and aborts silently; whether that abort
// stops anything depends on the caller, as the handler set in buildControls decides.
void TF_SituacaoTributariaPisCofinsDetalhe::dbeSituacaoReversaExit()
{
    TField& descricao = record().FieldByName(QStringLiteral("DESCRICAO_SITUACAO_REVERSA"));
    if (dbeSituacaoReversa->text().isEmpty()) {
        descricao.Clear();
        throw EAbort();
    }
    descricao.SetValue(
        BuscaValor(QStringLiteral("VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"),
                   QStringLiteral("Descricao"), QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"),
                   QStringLiteral(" OPERACAO <> ") +
                       quoted(record().FieldByName(QStringLiteral("OPERACAO")).AsString()),
                   dbeSituacaoReversa->text()));
}

void TF_SituacaoTributariaPisCofinsDetalhe::exibirCheckPermitePessoaFisica(bool exibir)
{
    // Only the visibility changes here; the value is zeroed by the operation rule when the box is
    // hidden.
    cxDBCbPermitePessoaFisica->setVisible(exibir);
}

void TF_SituacaoTributariaPisCofinsDetalhe::exibirCheckIncideCustoProduto(bool exibir)
{
    // Hiding the box leaves its field as it is; the callers set the value themselves where it has
    // to change.
    cxCustoMedioProduto->setVisible(exibir);
}

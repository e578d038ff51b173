/*
 * Shows a modal list over the caller's statement, with a word search, an optional active/inactive
 * filter and optional marking of several rows, and returns the chosen values as text. The caller
 * fills parametrosPesquisa before each Open; configureView turns it into grid columns and combo
 * entries, and showing the dialog starts a first search. Each search rebuilds the statement
 * through MontaSql, adds its conditions and accepts at once when a single row is found. Marks live
 * in the SEL field of Query and are read back by Open after OK. The parameters are wiped after
 * each use.
 */
#include "lookup/C_PesquisaGlobal5Report.h"

#include "lookup/LookupGlyphs.h"
#include "lookup/ViewHelpers.h"
#include "platform/core/Exception.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/TcxGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcReportLookup, "erp.lookup.report")

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// Fixed grid layout: column 0 holds the check boxes, columns 1 to 9 can be shown as data, and
// column 10 stays hidden and supplies the state behind the text colour.
constexpr int kCheckColumn = 0;
constexpr int kActiveColumn = 10;
constexpr int kColumns = 11;

const QColor kNavy(10, 36, 106);

// Draws the cells in the colours of the form, and the check column as check boxes that a click
// or the space bar ticks.
class ReportCellDelegate : public QStyledItemDelegate
{
public:
    // The form becomes the parent and so owns the delegate, since a Qt view does not take
    // ownership of the one it is given.
    ReportCellDelegate(TF_PesquisaGlobal5Report* form, std::function<void(int)> toggle)
        : QStyledItemDelegate(form), m_form(form), m_toggle(std::move(toggle))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        const QColor text = m_form->CellTextColor(index.row(), selected);
        const QColor back = selected ? kNavy : opt.palette.color(QPalette::Base);
        painter->fillRect(opt.rect, back);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        // The check column is finished here, so the 1 or 0 behind the box is never drawn as text.
        if (index.column() == kCheckColumn) {
            QStyleOptionButton box;
            const int side = 13;
            // Centres the 13-pixel box by starting 6 pixels left of and above the middle of the
            // cell.
            box.rect = QRect(opt.rect.center().x() - side / 2, opt.rect.center().y() - side / 2,
                             side, side);
            box.state = QStyle::State_Enabled |
                        (index.data().toString() == QLatin1String("1") ? QStyle::State_On
                                                                       : QStyle::State_Off);
            style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, opt.widget);
            return;
        }
        // Without the selected flag the style does not lay its own highlight and text colour over
        // the ones chosen above.
        opt.state &= ~QStyle::State_Selected;
        opt.backgroundBrush = back;
        opt.palette.setColor(QPalette::Text, text);
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex& index) override
    {
        // Acts on the release of the left button, and only in the check column, while the space
        // bar below works from whichever column is current. Returning true marks the event as
        // handled.
        if (event->type() == QEvent::MouseButtonRelease && index.column() == kCheckColumn &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Qt calls this from its event dispatch, which exceptions must not cross, so the
            // toggle runs inside the guard.
            ui::runGuarded([&] { m_toggle(index.row()); });
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            ui::runGuarded([&] { m_toggle(index.row()); });
            return true;
        }
        return false;
    }

private:
    TF_PesquisaGlobal5Report* m_form;
    std::function<void(int)> m_toggle;
};

QToolButton* pictureButton(QWidget* parent, const char* name, const QPixmap& glyph)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(glyph));
    button->setAutoRaise(true);
    return button;
}

// Turns a result value into text and raises on null, so the returned list holds no entry for a
// missing value; Open catches the exception and stops collecting.
QString valueText(const Variant& value)
{
    if (variant::IsNull(value))
        throw EVariantError(QObject::tr("Valor nulo na coluna de resultado."));
    return variant::ToString(value);
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : LookupDialog(parent), UPD_Query(std::make_unique<TUpdateSQL>())
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    // Marks are made with Edit and Post on Query; cached updates keep those posts local instead of
    // writing them to the database.
    Query->CachedUpdates = true;
    Query->UpdateObject = UPD_Query.get();
    SetClientSize(526, 380);
    retranslateUi();
}

void TF_PesquisaGlobal5Report::buildControls()
{
    LookupDialog::buildControls();
    B_Localiza = AddToolButton(QStringLiteral("B_Localiza"), {}, ui::Glyph::Locate);
    B_Localiza->setEnabled(false);
    addTableButton();

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* search = new QGridLayout(Panel1);
    search->setContentsMargins(6, 4, 6, 4);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The item data keeps the untranslated operator. The search passes that to searchLine and
    // retranslateUi derives the label from it, so a change of language leaves the search
    // unaffected. Callers number the entries from 1 in this order.
    for (const char* op : {QT_TR_NOOP("Iniciado"), QT_TR_NOOP("Finalizado"), QT_TR_NOOP("Contendo"),
                           "=", "<", "<=", ">", ">=", "<>"})
        ComboBox2->addItem(tr(op), QString::fromLatin1(op));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    // Routes key presses of the word field through eventFilter, where Enter starts the search.
    Word_Search->installEventFilter(this);
    RadioMaiuscula = new QRadioButton(Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    search->addWidget(ComboBox1, 0, 0);
    search->addWidget(ComboBox2, 0, 1);
    search->addWidget(Word_Search, 0, 2);
    auto* radios = new QVBoxLayout;
    radios->setSpacing(0);
    radios->addWidget(RadioMaiuscula);
    radios->addWidget(RadioMinuscula);
    radios->addWidget(RadioIdentico);
    // The three letter-case choices span both rows, beside the word field and the active filter.
    search->addLayout(radios, 0, 3, 2, 1);
    search->setColumnStretch(2, 1);

    pnlAtivo = new QFrame(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* active = new QHBoxLayout(pnlAtivo);
    active->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    active->addWidget(chkAtivos);
    active->addWidget(chkInativos);
    active->addStretch();
    search->addWidget(pnlAtivo, 1, 0, 1, 3);
    ClientLayout()->addWidget(Panel1);

    cxGrid1 = new TcxGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->SetLookAndFeel(TcxLookAndFeelKind::lfOffice11);
    cxGrid1DBTableView1 = cxGrid1->View();
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->SetDataSource(DataSource1);
    cxGrid1DBTableView1->setItemDelegate(
        new ReportCellDelegate(this, [this](int row) { toggleSel(row); }));
    cxGrid1DBTableView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ClientLayout()->addWidget(cxGrid1, 1);

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* marks = new QHBoxLayout(pnlMultiplasSelecao);
    marks->setContentsMargins(4, 2, 4, 2);
    b_SelecionarTodos =
        pictureButton(pnlMultiplasSelecao, "b_SelecionarTodos", lookup::selectAllGlyph());
    b_DesmarcarTodos =
        pictureButton(pnlMultiplasSelecao, "b_DesmarcarTodos", lookup::selectNoneGlyph());
    b_InverterSelecao =
        pictureButton(pnlMultiplasSelecao, "b_InverterSelecao", lookup::invertSelectionGlyph());
    marks->addWidget(b_SelecionarTodos);
    marks->addWidget(b_DesmarcarTodos);
    marks->addWidget(b_InverterSelecao);
    marks->addStretch();
    ClientLayout()->addWidget(pnlMultiplasSelecao);

    Localizar1 = AddMenuItem(PopupMenu2, QStringLiteral("Localizar1"), {}, Qt::Key_Return);
    lookup::shareEnter(Word_Search, Localizar1, OK1);

    ui::connectGuarded(B_Localiza, &QToolButton::clicked, this,
                       &TF_PesquisaGlobal5Report::B_LocalizaClick);
    // The check boxes are connected through clicked, which setChecked does not emit, so FormShow
    // can reset them without starting a search for each.
    ui::connectGuarded(chkAtivos, &QCheckBox::clicked, this,
                       &TF_PesquisaGlobal5Report::chkAtivosClick);
    ui::connectGuarded(chkInativos, &QCheckBox::clicked, this,
                       &TF_PesquisaGlobal5Report::chkInativosClick);
    ui::connectGuarded(b_SelecionarTodos, &QToolButton::clicked, this,
                       &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    ui::connectGuarded(b_DesmarcarTodos, &QToolButton::clicked, this,
                       &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    ui::connectGuarded(b_InverterSelecao, &QToolButton::clicked, this,
                       &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
    ui::connectGuarded(cxGrid1DBTableView1, &DataGridView::RecordDoubleClicked, this,
                       &TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick);
    ui::connectGuarded(Word_Search, &QLineEdit::textChanged, this,
                       &TF_PesquisaGlobal5Report::Word_SearchChange);
    ui::connectGuarded(Pesquisar1, &QAction::triggered, this,
                       &TF_PesquisaGlobal5Report::B_LocalizaClick);
    ui::connectGuarded(Localizar1, &QAction::triggered, this,
                       &TF_PesquisaGlobal5Report::Localizar1Click);
    connect(cxGrid1DBTableView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                PopupMenu1->popup(cxGrid1DBTableView1->viewport()->mapToGlobal(pos));
            });
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(Word_Search->mapToGlobal(pos)); });

    // Creates the eleven columns once, unbound and hidden; configureView later gives them fields
    // and captions for each statement. Index 1 gets a name ending in Column2, as the numbering
    // counts the check column.
    QList<GridColumn> columns;
    for (int i = 0; i < kColumns; ++i) {
        GridColumn column;
        column.Name = i == kCheckColumn ? QStringLiteral("grdColunSelecionado")
                      : i == kActiveColumn
                          ? QStringLiteral("grdAtivo")
                          : QStringLiteral("cxGrid1DBTableView1Column%1").arg(i + 1);
        column.Width = i == kCheckColumn ? 41 : 64;
        column.Visible = false;
        column.Alignment = i == kCheckColumn ? Qt::AlignCenter : column.Alignment;
        columns.append(column);
    }
    cxGrid1DBTableView1->SetColumns(columns);
}

// Defined here, where TUpdateSQL.h is included, because destroying UPD_Query needs the complete
// type.
TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::retranslateUi()
{
    LookupDialog::retranslateUi();
    if (!controlsBuilt())
        return;
    B_Localiza->SetCaption(tr("&Localizar"));
    B_Localiza->SetHint(tr("Localiza um registro"));
    B_Localiza->SetShowHint(true);
    RadioMaiuscula->setText(tr("&Maiúsculas"));
    ui::setAccessibleFromCaption(RadioMaiuscula, RadioMaiuscula->text());
    RadioMinuscula->setText(tr("Mi&núsculas"));
    ui::setAccessibleFromCaption(RadioMinuscula, RadioMinuscula->text());
    RadioIdentico->setText(tr("&Idêntico"));
    ui::setAccessibleFromCaption(RadioIdentico, RadioIdentico->text());
    chkAtivos->setText(tr("Ativos"));
    ui::setAccessibleFromCaption(chkAtivos, chkAtivos->text());
    chkInativos->setText(tr("Inativos"));
    ui::setAccessibleFromCaption(chkInativos, chkInativos->text());
    const std::pair<QToolButton*, QString> hints[] = {{b_SelecionarTodos, tr("Selecionar Todos")},
                                                      {b_DesmarcarTodos, tr("Desmarcar Todos")},
                                                      {b_InverterSelecao, tr("Inverter Seleção")}};
    for (const auto& [button, hint] : hints) {
        button->setToolTip(hint);
        button->setAccessibleName(hint);
    }
    ComboBox1->setAccessibleName(tr("Coluna"));
    ComboBox2->setAccessibleName(tr("Comparação"));
    Word_Search->setAccessibleName(tr("Palavra"));
    cxGrid1DBTableView1->setAccessibleName(tr("Pesquisa"));
    // Labels are renewed in place from the item data, so the selected operator stays selected.
    for (int i = 0; i < ComboBox2->count(); ++i)
        ComboBox2->setItemText(i, tr(qPrintable(ComboBox2->itemData(i).toString())));
    Pesquisar1->setText(tr("&Localizar"));
    Localizar1->setText(tr("Localizar"));
}

QString TF_PesquisaGlobal5Report::Predicado(const QString& operador, const QString& valor) const
{
    return lookup::Predicado(operador, valor);
}

void TF_PesquisaGlobal5Report::FormCreate()
{
    LimpaParametros();
}

void TF_PesquisaGlobal5Report::LimpaParametros()
{
    // Assigning a fresh object resets all parameters together, including an active-field name that
    // configureView filled in itself.
    parametrosPesquisa = TParametrosPesquisa();
}

// ---- Open ----------------------------------------------------------------------------------

std::unique_ptr<TStringList> TF_PesquisaGlobal5Report::Open()
{
    // Stays null when the user cancels or the preparation fails; an empty list means OK with
    // nothing chosen. An exception during the collection returns the values gathered up to that
    // point.
    std::unique_ptr<TStringList> list;
    auto closeQuery = qScopeGuard([this] { Query->Close(); });
    try {
        configureView();
        // On cancel the parameters have already been wiped by FormCloseQuery, so this return need
        // not do it.
        if (ShowModal() != mrOk)
            return list;
        list = std::make_unique<TStringList>();
        const TParametrosPesquisa& p = parametrosPesquisa;
        // Copied out before LimpaParametros runs, since p refers to the live parameters.
        const int resultField = static_cast<int>(variant::ToInteger(p.ResultField));
        if (p.utilizaMultiplasSelecao) {
            Query->First();
            // All rows must be fetched before RecordCount can tell whether there is exactly one.
            Query->FetchAll();
            if (Query->RecordCount() == 1) {
                // A single row is returned even without a mark. Here resultField is used without
                // subtracting 1, because SEL occupies field 0: with SEL, CODIGO and NOME, 1 gives
                // CODIGO.
                list->Add(valueText(Query->Fields(resultField).Value()));
            } else {
                // The field object follows the cursor, so one reference reads the mark of each row
                // in turn.
                TField& sel = Query->Fields(m_selField);
                for (Query->First(); !Query->Eof(); Query->Next())
                    if (variant::ToInteger(sel.Value()) == 1)
                        list->Add(valueText(Query->Fields(resultField).Value()));
            }
        } else if (!Query->IsEmpty()) {
            // Without marking there is no SEL field in front, so the 1-based number is reduced by
            // one: with CODIGO and NOME, 1 gives CODIGO.
            list->Add(valueText(Query->Fields(resultField - 1).Value()));
        }
        LimpaParametros();
    } catch (const std::exception& e) {
        qCWarning(lcReportLookup) << "report lookup failed:" << e.what();
        LimpaParametros();
    }
    return list;
}

void TF_PesquisaGlobal5Report::configureView()
{
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    // Works on a copy of the columns and hands it back once with SetColumns, after bindings,
    // captions and visibility are settled.
    QList<GridColumn> columns = cxGrid1DBTableView1->Columns();
    for (GridColumn& column : columns) {
        column.FieldName.clear();
        column.Visible = false;
    }
    pnlMultiplasSelecao->setVisible(multi);
    columns[kCheckColumn].Visible = multi;

    // When the caller names no active field, the word ATIVO in the statement text supplies it. The
    // name is compared below with upper-cased field names, so a caller has to give it in upper
    // case.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
    pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
    if (!p.nomeCampoAtivo.isEmpty())
        columns[kActiveColumn].FieldName = p.nomeCampoAtivo;

    // Opens the statement without a search, because the loop below needs its fields; the rows on
    // display come from the search that FormShow starts.
    MontaSql();
    SetToolButtonVisible(B_Localiza, true);
    Panel1->setVisible(true);
    Pesquisar1->setEnabled(true);

    ComboBox1->clear();
    m_activeField = -1;
    m_selField = -1;
    for (int i = 0; i < Query->FieldCount(); ++i) {
        const QString name = Query->Fields(i).FieldName();
        ComboBox1->addItem(name);
        if (name.toUpper() == p.nomeCampoAtivo)
            m_activeField = i;
        if (multi && name.toUpper() == QLatin1String("SEL"))
            m_selField = i;
        // With marking, field 0 falls on the check column, so the statement has to put SEL first.
        // Without marking, the fields start at column 1 and the check column stays unbound.
        const int column = multi ? i : i + 1;
        // The eleven columns take fields 0 to 10 with marking and 0 to 9 without. A further field
        // raises, and Open then logs the error and returns null.
        if (column >= kColumns)
            throw Exception(tr("A pesquisa mostra no máximo %1 colunas.").arg(multi ? 11 : 10));
        columns[column].FieldName = name;
        columns[column].Caption = name;
    }
    if (m_activeField >= 0)
        ComboBox1->removeItem(m_activeField);
    // Counts on the active field coming last. SEL, CODIGO, NOME and ATIVO leave three entries, and
    // CODIGO, NOME and ATIVO without marking leave two plus one; either way columns 1 and 2 are
    // shown and the one with ATIVO is not.
    const int shown = multi ? ComboBox1->count() : ComboBox1->count() + 1;
    for (int column = 1; column < kActiveColumn; ++column)
        columns[column].Visible = column < shown;
    if (multi)
        columns[kCheckColumn].Caption.clear();
    cxGrid1DBTableView1->SetColumns(columns);

    QHeaderView* header = cxGrid1DBTableView1->horizontalHeader();
    // Up to three entries share the width of the grid; more are sized to their contents and may
    // run past the edge. SEL still counts here when marking is on.
    if (ComboBox1->count() > 3) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setStretchLastSection(false);
        cxGrid1DBTableView1->resizeColumnsToContents();
    } else {
        header->setSectionResizeMode(QHeaderView::Stretch);
    }
    // Has to follow the branches above, since each sets the resize mode of all sections, the check
    // column included.
    header->setSectionResizeMode(kCheckColumn, QHeaderView::Fixed);
    cxGrid1DBTableView1->setColumnWidth(kCheckColumn, 41);
    if (cxGrid1DBTableView1->columnWidth(1) < 50)
        cxGrid1DBTableView1->setColumnWidth(1, 50);

    // SEL leaves the search list only now, because the counts above include it. It is looked up by
    // name, as removing the active field may have shifted its index.
    if (m_selField >= 0)
        ComboBox1->removeItem(ComboBox1->findText(Query->Fields(m_selField).FieldName(),
                                                  Qt::MatchFixedString | Qt::MatchCaseSensitive));
    const int defaultField = static_cast<int>(variant::ToInteger(p.DefaultField)) - 1;
    const int defaultOperator = static_cast<int>(variant::ToInteger(p.DefaultOperator)) - 1;
    // DefaultField counts the entries left after the active field and SEL are gone, so 1 is the
    // first searchable column. A value of 0, or one beyond the list, selects nothing.
    ComboBox1->setCurrentIndex(defaultField < ComboBox1->count() ? defaultField : -1);
    ComboBox2->setCurrentIndex(defaultOperator < ComboBox2->count() ? defaultOperator : -1);
}

// Wraps the caller's statement as a subquery named T, so later conditions can use its output
// columns whatever joins or expressions lie inside. The caller's text stands on lines of its own,
// so a line comment at its end cannot swallow the closing parenthesis. Starting over each time
// also drops the conditions of the previous search.
void TF_PesquisaGlobal5Report::MontaSql()
{
    Query->Close();
    TStringList& lines = Query->SQL();
    lines.Clear();
    lines.Add(QStringLiteral("SELECT T.*  FROM ("));
    lines.Add(parametrosPesquisa.Sql);
    lines.Add(QStringLiteral(") T "));
    lines.Add(lookup::kWhereMarker);
    lines.Add(lookup::kOrderByMarker);
    // The statement runs with both markers still in place, so they have to be acceptable SQL as
    // they stand.
    Query->Open();
}

// ---- showing and closing --------------------------------------------------------------------

void TF_PesquisaGlobal5Report::FormShow()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
    // Each showing starts with active rows only, whatever was ticked before; the word and the
    // letter case are kept.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    m_showing = true;
    // B_LocalizaClick leaves by an exception when it finds several rows, so the flag is reset by a
    // guard and not by a plain statement after the call.
    auto reset = qScopeGuard([this] { m_showing = false; });
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::FormCloseQuery(bool& canClose)
{
    canClose = true;
    // After OK the parameters must survive the closing, because Open still reads ResultField and
    // the marking mode from them.
    if (ModalResult() != mrOk)
        LimpaParametros();
}

// ---- search --------------------------------------------------------------------------------

lookup::LetterCase TF_PesquisaGlobal5Report::letterCase() const
{
    // The third button is not tested: with neither of the others checked, the word is used as
    // typed.
    if (RadioMaiuscula->isChecked())
        return lookup::LetterCase::Upper;
    if (RadioMinuscula->isChecked())
        return lookup::LetterCase::Lower;
    return lookup::LetterCase::AsTyped;
}

// Rebuilds the statement, replaces the search line, appends the active filter and reopens the
// query, then acts on the number of rows found.
void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    // Asked relative to the form, because the first search runs while the dialog itself may not be
    // visible yet.
    const bool activeShown = pnlAtivo->isVisibleTo(this);
    if (activeShown && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        MessageDlg(tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), mtInformation,
                   mbOK);
        return;
    }
    MontaSql();
    {
        Hourglass hourglass;
        lookup::setSearchLine(
            Query->SQL(), lookup::searchLine(ComboBox1->currentText(), Word_Search->text(),
                                             ComboBox2->currentData().toString(), letterCase()));
        if (activeShown) {
            const QString column =
                framework::statement::QuotedIdentifier(parametrosPesquisa.nomeCampoAtivo);
            // With one box ticked only 1 or only 0 passes, and rows with a null state match
            // neither. With both ticked there is no condition, so null rows appear as well. The
            // text begins with AND and therefore needs a WHERE condition, and no ORDER BY, in
            // front of it.
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                Query->SQL().Add(QStringLiteral(" AND ") + column + QStringLiteral(" = 1 "));
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                Query->SQL().Add(QStringLiteral(" AND ") + column + QStringLiteral(" = 0 "));
            else
                Query->SQL().Add(QString());
        }
        // MontaSql left the query open on the unfiltered statement, so it is reopened to run the
        // edited text.
        Query->Close();
        Query->Open();
    }
    switch (lookup::countHits(*Query)) {
    case lookup::Hits::Many:
        // Ends the whole action, including whatever the calling handler would do after the search.
        throw EAbort();
    case lookup::Hits::One:
        // While the dialog is being shown, it accepts once the showing is done.
        if (m_showing)
            QMetaObject::invokeMethod(
                this, [this] { B_OK->click(); }, Qt::QueuedConnection);
        else
            B_OK->click();
        break;
    case lookup::Hits::None:
        break;
    }
}

void TF_PesquisaGlobal5Report::chkAtivosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick()
{
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::Word_SearchKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::Localizar1Click()
{
    B_LocalizaClick();
    // Reached only when the search returns normally; several hits abort before this line and the
    // focus stays where it was.
    cxGrid1DBTableView1->setFocus();
}

bool TF_PesquisaGlobal5Report::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && controlsBuilt() && watched == Word_Search) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A false result from the guard consumes the key, so an Enter whose search was aborted is
        // not processed further by the field or the dialog.
        if (!ui::runGuarded([&] { Word_SearchKeyDown(key); }))
            return true;
    }
    return LookupDialog::eventFilter(watched, event);
}

// ---- marking -------------------------------------------------------------------------------

void TF_PesquisaGlobal5Report::mark(int (*rule)(int))
{
    if (!Query->Active())
        Query->Open();
    if (Query->IsEmpty() || m_selField < 0)
        return;
    const TBookmark current = Query->GetBookmark();
    // Fetching everything first makes RecordCount cover the whole result, so rows not yet scrolled
    // into view are marked too.
    Query->FetchAll();
    TField& sel = Query->Fields(m_selField);
    for (int row = 1; row <= Query->RecordCount(); ++row) {
        Query->SetRecNo(row);
        Query->Edit();
        sel.SetAsInteger(rule(static_cast<int>(variant::ToInteger(sel.Value()))));
        Query->Post();
    }
    // Returns to the row that was current before the walk.
    Query->GotoBookmark(current);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick()
{
    mark([](int) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick()
{
    mark([](int) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick()
{
    // Any value other than 0 counts as marked, so 0 becomes 1 and everything else becomes 0.
    mark([](int sel) { return sel != 0 ? 0 : 1; });
}

void TF_PesquisaGlobal5Report::toggleSel(int row)
{
    // The delegate calls this in single-choice mode as well, where there is nothing to mark.
    if (!parametrosPesquisa.utilizaMultiplasSelecao || m_selField < 0 || !Query->Active())
        return;
    // Grid rows count from 0 and record numbers from 1, so row 0 is record 1. The toggled row also
    // becomes the current one.
    Query->SetRecNo(row + 1);
    TField& sel = Query->Fields(m_selField);
    Query->Edit();
    sel.SetAsInteger(variant::ToInteger(sel.Value()) != 0 ? 0 : 1);
    Query->Post();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    if (parametrosPesquisa.utilizaMultiplasSelecao && m_selField >= 0) {
        Query->Edit();
        // Set and not toggled, so a row that was already marked stays marked; Open then returns it
        // together with the other marked rows.
        Query->Fields(m_selField).SetAsInteger(1);
        Query->Post();
    }
    B_OK->click();
}

// Selected cells are white to stand out on the navy background. Otherwise the text is red for rows
// whose state is not 1, as long as the statement has an active field; without one everything is
// black.
QColor TF_PesquisaGlobal5Report::CellTextColor(int row, bool selected) const
{
    if (selected)
        return Qt::white;
    if (!pnlAtivo->isVisibleTo(this))
        return Qt::black;
    return cxGrid1DBTableView1->Model()->CellText(row, kActiveColumn) == QLatin1String("1")
               ? QColor(Qt::black)
               : QColor(Qt::red);
}

/*
 * Runs a list screen around one dataset with cached updates, MainTable, which reaches the grids
 * through DS_MainTable. The constructor builds the tool bar, the menu and the datasets and then
 * wires them; FormShow reads the rights and opens the data. Menu items click their toolbar
 * buttons, so both routes end in the same virtual handler and obey the same enabled state.
 * Opening, posting and deleting in MainTable lead back to Ativa_Desativa_Botoes, which derives
 * that state from the rights and from whether a record exists. Sorting rewrites the query's
 * statement and reopens it, and so passes through the same refresh.
 */
#include "framework/C_EntryGrid5.h"
#include "framework/EnterRule.h"

#include "framework/C_Global_Form5.h"
#include "framework/Clausulas.h"
#include "framework/TF_FiltroGlobal2.h"
#include "framework/TitleSort.h"
#include "framework/U_Listagem5.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/ToolBarTemplate.h"
#include "platform/ui/grid/DataGridView.h"
#include "platform/ui/grid/TcxGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr const char* kSortColumn = "sortColumn"; // 1-based; 0 when not sorted by a title
// Holds a Qt::SortOrder as an int. A view never sorted has neither property, and a missing one
// reads as 0, which equals Qt::AscendingOrder; the order therefore means something only when the
// column property matches too.
constexpr const char* kSortOrder = "sortOrder";

} // namespace

// The order of the build steps matters: connectActions needs the buttons and menu items to exist,
// and retranslateUi dereferences them without a null check, so it comes last. A derived
// constructor runs after all this and finds every component in place.
TF_EntryGrid5::TF_EntryGrid5(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("F_EntryGrid5"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    SetPosition(poScreenCenter);
    SetKeyPreview(false);

    buildToolButtons();
    buildMenu();
    buildDatasets();
    connectActions();

    SetCaption(QStringLiteral("EntryGrid5")); // each derived screen gives its own
    SetClientSize(kClientWidth, kClientHeight);
    retranslateUi();
}

// The strip is added to the form's own layout first, and that layout is then what ClientLayout()
// returns. What a derived screen adds to it therefore lands below the buttons.
void TF_EntryGrid5::buildToolButtons()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_clientLayout = layout;

    Template_Panel1 = new QFrame(this);
    Template_Panel1->setObjectName(QStringLiteral("Template_Panel1"));
    Template_Panel1->setFrameShape(QFrame::NoFrame);
    Template_Panel1->setFixedHeight(41);
    layout->addWidget(Template_Panel1);

    ui::ToolBarTemplate toolBar = ui::buildToolBar(Template_Panel1);
    Panel_ToolBar = toolBar.Panel_ToolBar;
    Panel_TopToolBar = toolBar.Panel_TopToolBar;
    ToolBar1 = toolBar.ToolBar1;
    Bevel_Panel = toolBar.Bevel_Panel;

    // Panel_Separator_1 takes the first pixel: the buttons start at 5.
    Template_Separator1 = toolBar.AddSpacer(QStringLiteral("Template_Separator1"), 4, false);
    B_Novo = toolBar.AddButton(QStringLiteral("B_Novo"), tr("&Novo"), ui::Glyph::New,
                               tr("Cria um novo registro"), false);
    B_Altera = toolBar.AddButton(QStringLiteral("B_Altera"), tr("&Altera"), ui::Glyph::Change,
                                 tr("Altera o registro corrente"), true);
    B_Exclui = toolBar.AddButton(QStringLiteral("B_Exclui"), tr("&Exclui"), ui::Glyph::Delete,
                                 tr("Exclui o registro corrente"), true);
    Template_Separator2 = toolBar.AddSpacer(QStringLiteral("Template_Separator2"), 8, true);
    B_Localiza = toolBar.AddButton(QStringLiteral("B_Localiza"), tr("&Localiza"), ui::Glyph::Locate,
                                   tr("Localiza um registro"), false);
    B_Pesquisa_Principal =
        toolBar.AddButton(QStringLiteral("B_Pesquisa_Principal"), tr("&Pesquisa"),
                          ui::Glyph::Locate, tr("Localiza um registro"), false);
    B_Filtro = toolBar.AddButton(QStringLiteral("B_Filtro"), tr("&Filtro"), ui::Glyph::Filter,
                                 tr("Filtra os dados"), true);
    B_Print = toolBar.AddButton(QStringLiteral("B_Print"), tr("&Imprime"), ui::Glyph::Print,
                                tr("Imprime relatório de conferência"), true);
    Template_Separator3 = toolBar.AddSpacer(QStringLiteral("Template_Separator3"), 8, true);
    B_Sair = toolBar.AddButton(QStringLiteral("B_Sair"), tr("&Sair"), ui::Glyph::Exit,
                               tr("Fechar a janela"), true);
    // Goes through SetButtonVisible rather than hide(), because a widget placed on a QToolBar is
    // shown or hidden by its action.
    SetButtonVisible(B_Pesquisa_Principal, false);
}

void TF_EntryGrid5::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 =
        AddMenuItem(PopupMenu1, QStringLiteral("Novo1"), tr("&Novo"), QKeySequence(Qt::Key_Insert));
    Altera1 = AddMenuItem(PopupMenu1, QStringLiteral("Altera1"), tr("&Altera"),
                          QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = AddMenuItem(PopupMenu1, QStringLiteral("Exclui1"), tr("&Exclui"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Filtro1 = AddMenuItem(PopupMenu1, QStringLiteral("Filtro1"), tr("&Filtro"),
                          QKeySequence(Qt::CTRL | Qt::Key_F));
    Imprime1 = AddMenuItem(PopupMenu1, QStringLiteral("Imprime1"), tr("&Imprime"),
                           QKeySequence(Qt::CTRL | Qt::Key_P));
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Sair1 = AddMenuItem(PopupMenu1, QStringLiteral("Sair1"), tr("&Sair"),
                        QKeySequence(Qt::ALT | Qt::Key_F4));
    SetPopupMenu(PopupMenu1);
}

// The unique_ptr members own the four database objects, while the public raw pointers only give
// access to them and must not be deleted. DS_MainTable is instead a child of the form and is freed
// by Qt.
void TF_EntryGrid5::buildDatasets()
{
    m_mainTable = std::make_unique<TQuery>();
    MainTable = m_mainTable.get();
    MainTable->Name = QStringLiteral("MainTable");
    MainTable->DatabaseName = QStringLiteral("Data_Base");
    MainTable->CachedUpdates = true;
    m_updMainTable = std::make_unique<TUpdateSQL>();
    UPD_MainTable = m_updMainTable.get();
    MainTable->UpdateObject = UPD_MainTable;
    // Each event goes through a lambda that calls a virtual method, so an override in a derived
    // screen takes effect without being wired again. Assigning one of these events anew in a
    // derived screen would replace the call and, for the first three, lose the button refresh.
    MainTable->AfterOpen = [this](TDataSet& d) { MainTableAfterOpen(d); };
    MainTable->AfterPost = [this](TDataSet& d) { MainTableAfterPost(d); };
    MainTable->AfterDelete = [this](TDataSet& d) { MainTableAfterDelete(d); };
    MainTable->AfterInsert = [this](TDataSet& d) { MainTableAfterInsert(d); };
    MainTable->BeforePost = [this](TDataSet& d) { MainTableBeforePost(d); };
    DS_MainTable = new TDataSource(this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    DS_MainTable->SetDataSet(MainTable);

    m_criterio = std::make_unique<TQuery>();
    Q_Criterio_Filtro2 = m_criterio.get();
    Q_Criterio_Filtro2->Name = QStringLiteral("Q_Criterio_Filtro2");
    m_updCriterio = std::make_unique<TUpdateSQL>();
    Upd_Criterio = m_updCriterio.get();
    TF_FiltroGlobal2::SetupCriteria(*Q_Criterio_Filtro2, *Upd_Criterio);
}

// The button lambdas call the virtual handlers, so a derived B_NovoClick is reached from the
// button and, by way of Novo1Click, from the menu and its shortcut.
void TF_EntryGrid5::connectActions()
{
    ui::connectGuarded(B_Novo, &QAbstractButton::clicked, this, [this] { B_NovoClick(); });
    ui::connectGuarded(B_Altera, &QAbstractButton::clicked, this, [this] { B_AlteraClick(); });
    ui::connectGuarded(B_Exclui, &QAbstractButton::clicked, this, [this] { B_ExcluiClick(); });
    ui::connectGuarded(B_Localiza, &QAbstractButton::clicked, this, [this] { B_LocalizaClick(); });
    ui::connectGuarded(B_Filtro, &QAbstractButton::clicked, this, [this] { B_FiltroClick(); });
    ui::connectGuarded(B_Print, &QAbstractButton::clicked, this, [this] { B_PrintClick(); });
    ui::connectGuarded(B_Sair, &QAbstractButton::clicked, this, [this] { B_SairClick(); });
    ui::connectGuarded(Novo1, &QAction::triggered, this, &TF_EntryGrid5::Novo1Click);
    ui::connectGuarded(Altera1, &QAction::triggered, this, &TF_EntryGrid5::Altera1Click);
    ui::connectGuarded(Exclui1, &QAction::triggered, this, &TF_EntryGrid5::Exclui1Click);
    ui::connectGuarded(Filtro1, &QAction::triggered, this, &TF_EntryGrid5::Filtro1Click);
    ui::connectGuarded(Imprime1, &QAction::triggered, this, &TF_EntryGrid5::Imprime1Click);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &TF_EntryGrid5::Sair1Click);
}

// The owned datasets are destroyed right after this body, but DS_MainTable and the grids are child
// objects that go later, in the base class destructor. Without the detachment they would hold a
// pointer to a freed MainTable in between.
TF_EntryGrid5::~TF_EntryGrid5()
{
    // Data sources and grids must not reach the datasets while they go.
    DS_MainTable->SetDataSet(nullptr);
}

// Repeats the captions and hints given when the buttons were built, so a text added there must be
// added here too. A derived screen that gives a button another caption has to set it again after
// this call, or the standard one returns.
void TF_EntryGrid5::retranslateUi()
{
    B_Novo->SetCaption(tr("&Novo"));
    B_Novo->SetHint(tr("Cria um novo registro"));
    B_Altera->SetCaption(tr("&Altera"));
    B_Altera->SetHint(tr("Altera o registro corrente"));
    B_Exclui->SetCaption(tr("&Exclui"));
    B_Exclui->SetHint(tr("Exclui o registro corrente"));
    B_Localiza->SetCaption(tr("&Localiza"));
    B_Localiza->SetHint(tr("Localiza um registro"));
    B_Pesquisa_Principal->SetCaption(tr("&Pesquisa"));
    B_Pesquisa_Principal->SetHint(tr("Localiza um registro"));
    B_Filtro->SetCaption(tr("&Filtro"));
    B_Filtro->SetHint(tr("Filtra os dados"));
    B_Print->SetCaption(tr("&Imprime"));
    B_Print->SetHint(tr("Imprime relatório de conferência"));
    B_Sair->SetCaption(tr("&Sair"));
    B_Sair->SetHint(tr("Fechar a janela"));
    Novo1->setText(tr("&Novo"));
    Altera1->setText(tr("&Altera"));
    Exclui1->setText(tr("&Exclui"));
    Filtro1->setText(tr("&Filtro"));
    Imprime1->setText(tr("&Imprime"));
    Sair1->setText(tr("&Sair"));
}

// The trailing blank separates the word from the form's caption in B_PrintClick, so a translation
// has to keep it.
QString TF_EntryGrid5::IDS_0() const
{
    return tr("Listagem ");
}

void TF_EntryGrid5::SetButtonVisible(TSpeedButton* button, bool visible)
{
    // The action is used when the button sits on the tool bar; a button placed elsewhere has none
    // and is shown or hidden directly.
    if (QAction* action = framework::toolBarAction(ToolBar1, button))
        action->setVisible(visible);
    else
        button->setVisible(visible);
}

bool TF_EntryGrid5::ButtonVisible(const TSpeedButton* button) const
{
    if (const QAction* action = framework::toolBarAction(ToolBar1, button))
        return action->isVisible();
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false while
    // the form is not yet on screen, and the enabling rules would then skip the button.
    return !button->isHidden();
}

// ---- form events ---------------------------------------------------------------------------

void TF_EntryGrid5::FormCreate() {}

// The rights must be read before MainTable opens, since its AfterOpen event already sets the
// buttons from them. The call at the end sets the buttons even when opening raises no such event.
void TF_EntryGrid5::FormShow()
{
    Q_Criterio_Filtro2->Open();
    Application().ProcessMessages();
    readRights();
    MainTable->Open();
    Ativa_Desativa_Botoes();
}

// The flags are denials: true means the user may not do it. They are copied here and stay as they
// are until the next showing, so a right changed meanwhile has no effect on an open list.
void TF_EntryGrid5::readRights()
{
    const framework::Rights rights = framework::ReadRights();
    m_noInsert = rights.noInsert;
    m_noUpdate = rights.noUpdate;
    m_noDelete = rights.noDelete;
}

// The criteria go when the form closes, whereas MainTable stays open until FormDestroy.
// B_FiltroClick reopens the criteria set if it finds it closed.
void TF_EntryGrid5::FormClose(TCloseAction&)
{
    Q_Criterio_Filtro2->Close();
}

void TF_EntryGrid5::FormDestroy()
{
    MainTable->Close();
}

void TF_EntryGrid5::FormKeyPress(QChar& key)
{
    // The browse form's rule: a memo is not exempt.
    framework::EnterRule(*this, key, framework::MemoEnter::MovesOn);
}

// Without key preview, the keys that reach the form itself still get the Enter rule.
void TF_EntryGrid5::keyPressEvent(QKeyEvent* event)
{
    // With key preview on, the form already sees the key through FormKeyPress, so the rule is not
    // applied a second time here.
    if (!KeyPreview() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Character 13 is the carriage return; the main Return key and the keypad Enter are both
        // turned into it, so FormKeyPress has one value to deal with.
        QChar key(13);
        ui::runGuarded([&] { FormKeyPress(key); });
        // A key set to null means that the rule consumed it. It is accepted so that it travels no
        // further; otherwise TForm handles it as usual.
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    TForm::keyPressEvent(event);
}

// ---- buttons and menu ----------------------------------------------------------------------

void TF_EntryGrid5::B_LocalizaClick()
{
    // focusWidget() is null when no control of the form has had the focus, and then there is
    // nothing to finish.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

// The filter dialog starts from the remembered criteria and gives them back only when the filter
// was applied; it is freed whatever happens inside it.
void TF_EntryGrid5::B_FiltroClick()
{
    auto dialog = std::make_unique<TF_FiltroGlobal2>(this);
    m_filtroGlobal2 = dialog.get();
    // Declared after the dialog, so it runs before the dialog is freed: F_FiltroGlobal2() never
    // returns a pointer to a deleted dialog, even when Filtro throws.
    auto forget = qScopeGuard([this] { m_filtroGlobal2 = nullptr; });
    if (!Q_Criterio_Filtro2->Active())
        Q_Criterio_Filtro2->Open();
    // The dialog works on its own copy of the criteria. Edits that end without OK are lost with
    // it, and the remembered set stays as it was.
    TF_FiltroGlobal2::CopiaCriterios(*Q_Criterio_Filtro2, *dialog->Q_Criterio);
    dialog->Filtro(*MainTable);
    if (dialog->OK)
        TF_FiltroGlobal2::CopiaCriterios(*dialog->Q_Criterio, *Q_Criterio_Filtro2);
}

// The listing of the first grid set, titled "Listagem " and the caption, in a print preview; the
// report lives for this print only.
void TF_EntryGrid5::B_PrintClick()
{
    if (!Grid && !cxGridTV && !cxGridBandTV)
        return;
    auto listing = std::make_unique<TF_Listagem5>();
    F_Listagem5 = listing.get();
    // F_Listagem5 is reachable from outside this form, so it is cleared before the report it
    // points to is freed, on an exception as well.
    auto forget = qScopeGuard([] { F_Listagem5 = nullptr; });
    // When several grids are set, the order is Grid, then cxGridTV, then cxGridBandTV, and just
    // one is printed.
    if (Grid)
        listing->CriaRelatorio(Grid);
    else if (cxGridTV)
        listing->CriaRelatorio(cxGridTV);
    else
        listing->CriaRelatorio(cxGridBandTV);
    // With the caption "Clientes" the untranslated title reads "Listagem Clientes".
    listing->QRLabel1->SetText(IDS_0() + Caption());
    listing->Preview(this);
}

void TF_EntryGrid5::B_SairClick()
{
    Close();
}

// click() does nothing on a disabled button, so the menu route cannot get past a right that
// disabled the button. The other menu handlers work the same way.
void TF_EntryGrid5::Novo1Click()
{
    B_Novo->click();
}
void TF_EntryGrid5::Altera1Click()
{
    B_Altera->click();
}
void TF_EntryGrid5::Exclui1Click()
{
    B_Exclui->click();
}
void TF_EntryGrid5::Filtro1Click()
{
    B_Filtro->click();
}
void TF_EntryGrid5::Imprime1Click()
{
    B_Print->click();
}
void TF_EntryGrid5::Sair1Click()
{
    B_Sair->click();
}

// ---- MainTable -----------------------------------------------------------------------------

void TF_EntryGrid5::MainTableAfterOpen(TDataSet&)
{
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::MainTableAfterPost(TDataSet&)
{
    Ativa_Desativa_Botoes();
}

// Deleting the last row leaves the list empty, and change, delete and print must then go off.
void TF_EntryGrid5::MainTableAfterDelete(TDataSet&)
{
    Ativa_Desativa_Botoes();
}

// For example, with three rows and no delete right, B_Altera and B_Print are enabled and B_Exclui
// is not; with no rows all three are disabled, while B_Novo still follows the insert right. The
// update right plays no part here: B_Altera stays enabled, and the detail form locks the record
// down instead.
void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!m_noInsert);
    // Active() is tested first, so a closed dataset counts as having no record and is not asked
    // whether it is empty.
    const bool hasRecord = MainTable->Active() && !MainTable->IsEmpty();
    auto visible = [this](TSpeedButton* button) { return ButtonVisible(button); };
    if (hasRecord) {
        if (visible(B_Altera))
            B_Altera->setEnabled(true);
        if (visible(B_Exclui))
            B_Exclui->setEnabled(!m_noDelete);
        if (visible(B_Print))
            B_Print->setEnabled(true);
    } else {
        for (TSpeedButton* button : {B_Altera, B_Exclui, B_Print})
            if (visible(button))
                button->setEnabled(false);
    }
    // Must come after the buttons are settled, since the menu items copy the result. The item of a
    // hidden button copies whatever state that button was left in.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

// ---- sorting -------------------------------------------------------------------------------

TQuery* TF_EntryGrid5::queryOf(DataGridView* grid)
{
    if (!grid || !grid->DataSource())
        return nullptr;
    // The cast gives null for a dataset that is not a TQuery, and also when the data source has
    // none. Callers have to check for it, because only a TQuery has a statement to rewrite.
    return dynamic_cast<TQuery*>(grid->DataSource()->DataSet());
}

void TF_EntryGrid5::CliqueTitulo(TDBGrid* grid, int column)
{
    framework::SortByTitle(grid, column, framework::WhereMarkerRule::WhenTextHasNone);
}

// The view remembers the column it was last sorted by and the direction, as its header shows them.
void TF_EntryGrid5::CliqueTituloCxGrid(TcxGridDBTableView* pGrid, int column)
{
    Hourglass hourglass;
    TQuery* query = queryOf(pGrid);
    // Columns count from 0 here. An index outside the model, or a grid without a query, leaves the
    // statement and the header untouched.
    if (!query || column < 0 || column >= pGrid->Model()->columnCount())
        return;
    // The model's field is preferred; when it has none for this column, the field name from the
    // column's definition is used.
    TField* fieldOfColumn = pGrid->Model()->FieldOfColumn(column);
    const QString field =
        fieldOfColumn ? fieldOfColumn->FieldName() : pGrid->Columns().value(column).FieldName;
    const bool ascending = pGrid->property(kSortColumn).toInt() == column + 1 &&
                           pGrid->property(kSortOrder).toInt() == Qt::AscendingOrder;
    const Qt::SortOrder order = ascending ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Forgotten before the query is touched and stored again once Open has succeeded. If opening
    // throws, the view counts as unsorted and the next click starts with ascending order.
    pGrid->setProperty(kSortColumn, 0);
    query->Close();
    query->SQL().Assign(framework::OrderedStatement(
        query->SQL().Lines(), field, ascending ? QStringLiteral("DESC") : QStringLiteral("ASC"),
        framework::WhereMarkerRule::WhenTextHasNone));
    // Reopening raises AfterOpen, so the buttons are refreshed after each sort as well.
    query->Open();
    pGrid->setProperty(kSortColumn, column + 1);
    pGrid->setProperty(kSortOrder, int(order));
    // The arrow is set last, so the header shows the new order only after the query has opened
    // with it.
    QHeaderView* header = pGrid->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, order);
}

// The overload follows the grid's type, and with it the behaviour: a classic grid sorts ascending
// on each click, while a table view alternates. The lambda keeps the plain grid pointer, so the
// grid must outlive its header clicks.
void TF_EntryGrid5::ConnectTitleClicks(TDBGrid* grid)
{
    framework::ConnectTitleSort(grid, this,
                                [this, grid](int column) { CliqueTitulo(grid, column); });
}

void TF_EntryGrid5::ConnectTitleClicks(TcxGridDBTableView* view)
{
    framework::ConnectTitleSort(view, this,
                                [this, view](int column) { CliqueTituloCxGrid(view, column); });
}

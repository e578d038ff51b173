/*
 * Drives one record through a modal detail screen: the entry operations take the caller's query as
 * MainTable, prepare it, show the screen and, for a new or changed record, cancel any editing left
 * behind. A save or a deletion goes first into the cached updates, then to the database inside a
 * transaction that also covers OnCommit, and the cache is confirmed only after the commit. On a
 * failure the cached change is withdrawn or reopened and the exception goes on to the caller. A
 * record opened without the update right is locked at the first activation, and the states
 * recorded then let a later call undo the lock.
 */
#include "framework/C_DetailGrid5.h"
#include "framework/EnterRule.h"

#include "framework/Clausulas.h"
#include "framework/TitleSort.h"
#include "platform/core/Exception.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/TMemo.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/ToolBarTemplate.h"
#include "platform/ui/grid/DataGridView.h"
#include "session/RotinasBanco.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

bool editing(const TDataSet* dataSet)
{
    return dataSet && (dataSet->State() == TDataSetState::dsEdit ||
                       dataSet->State() == TDataSetState::dsInsert);
}

// isVisible is false for a control whose window or parent is hidden, so nothing can be focused
// before the form is shown.
bool canFocus(const QWidget* control)
{
    return control && control->isEnabled() && control->isVisible() &&
           control->focusPolicy() != Qt::NoFocus;
}

const QString kSpeedButton = QStringLiteral("TSpeedButton");
const QString kMenuItem = QStringLiteral("TMenuItem");
const QString kDBGrid = QStringLiteral("TDBGrid");

} // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("F_DetailGrid5"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_clientLayout = layout;

    ui::ToolBarTemplate toolBar = ui::buildToolBar(this);
    Panel_ToolBar = toolBar.Panel_ToolBar;
    Panel_TopToolBar = toolBar.Panel_TopToolBar;
    ToolBar1 = toolBar.ToolBar1;
    Bevel_Panel = toolBar.Bevel_Panel;

    // Panel_Separator_1 takes the first pixel: the buttons start at 5.
    Template_Separator1 = toolBar.AddSpacer(QStringLiteral("Template_Separator1"), 4, false);
    B_Novo = toolBar.AddButton(QStringLiteral("B_Novo"), tr("&Novo"), ui::Glyph::New,
                               tr("Gravar e inserir um registro"), true);
    B_Grava = toolBar.AddButton(QStringLiteral("B_Grava"), tr("&Grava"), ui::Glyph::Save,
                                tr("Gravar e fechar a tela"), true);
    Template_Separator2 = toolBar.AddSpacer(QStringLiteral("Template_Separator2"), 8, true);
    B_Sair = toolBar.AddButton(QStringLiteral("B_Sair"), tr("&Sair"), ui::Glyph::Exit,
                               tr("Fechar a janela"), true);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 =
        AddMenuItem(PopupMenu1, QStringLiteral("Novo1"), tr("&Novo"), QKeySequence(Qt::Key_Insert));
    Grava1 = AddMenuItem(PopupMenu1, QStringLiteral("Grava1"), tr("&Grava"),
                         QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Sair1 =
        AddMenuItem(PopupMenu1, QStringLiteral("Sair1"), tr("&Sair"), QKeySequence(Qt::Key_Escape));
    SetPopupMenu(PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = AddMenuItem(PopupMenu2, QStringLiteral("Adiciona1"), tr("&Adiciona"),
                            QKeySequence(Qt::Key_Insert));
    Modifica1 = AddMenuItem(PopupMenu2, QStringLiteral("Modifica1"), tr("&Modifica"),
                            QKeySequence(Qt::Key_Return));
    Exclui1 = AddMenuItem(PopupMenu2, QStringLiteral("Exclui1"), tr("&Exclui"),
                          QKeySequence(Qt::CTRL | Qt::Key_Delete));

    // The clicks go through lambdas that call the virtual handlers, so an override in a derived
    // screen runs. The menu items reach the same handlers by clicking the buttons.
    ui::connectGuarded(B_Novo, &QAbstractButton::clicked, this, [this] { B_NovoClick(); });
    ui::connectGuarded(B_Grava, &QAbstractButton::clicked, this, [this] { B_GravaClick(); });
    ui::connectGuarded(B_Sair, &QAbstractButton::clicked, this, [this] { B_SairClick(); });
    ui::connectGuarded(Novo1, &QAction::triggered, this, &TF_DetailGrid5::Novo1Click);
    ui::connectGuarded(Grava1, &QAction::triggered, this, &TF_DetailGrid5::Grava1Click);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &TF_DetailGrid5::Sair1Click);

    // Grava and ExcluiRegistro call OnCommit without testing it, so it must hold something
    // callable from the start.
    OnCommit = [](bool) {};
    OnCancel = [] {};
    SetCaption(QStringLiteral("F_DetailGrid5")); // each derived screen gives its own
    SetClientSize(kClientWidth, kClientHeight);
    // Inside a constructor a virtual call stops at this class: a derived retranslateUi does not
    // run here.
    retranslateUi();
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

// Runs at the end of the constructor as well, so a caption or hint changed only in the constructor
// is overwritten here.
void TF_DetailGrid5::retranslateUi()
{
    B_Novo->SetCaption(tr("&Novo"));
    B_Novo->SetHint(tr("Gravar e inserir um registro"));
    B_Grava->SetCaption(tr("&Grava"));
    B_Grava->SetHint(tr("Gravar e fechar a tela"));
    B_Sair->SetCaption(tr("&Sair"));
    B_Sair->SetHint(tr("Fechar a janela"));
    Novo1->setText(tr("&Novo"));
    Grava1->setText(tr("&Grava"));
    Sair1->setText(tr("&Sair"));
    Adiciona1->setText(tr("&Adiciona"));
    Modifica1->setText(tr("&Modifica"));
    Exclui1->setText(tr("&Exclui"));
}

QString TF_DetailGrid5::IDS_0() const
{
    return tr("Deseja excluir registro?");
}

QString TF_DetailGrid5::IDS_1() const
{
    return tr("Dados alterados. Deseja gravar o registro?");
}

// ---- operations ----------------------------------------------------------------------------

void TF_DetailGrid5::readRights()
{
    const framework::Rights rights = framework::ReadRights();
    NO_Insert = rights.noInsert;
    NO_Update = rights.noUpdate;
    NO_Delete = rights.noDelete;
}

// Leaving an untouched record, or one without the update right, closes the screen with the dataset
// still in edit or insert state. This returns it to browsing; after a successful save there is
// nothing to cancel.
void TF_DetailGrid5::cancelLeftEditing()
{
    if (editing(MainTable))
        MainTable->Cancel();
}

void TF_DetailGrid5::NovoRegistro(TQuery* MTable)
{
    MainTable = MTable;
    readRights();
    // The same screen may have been locked by an earlier AlteraRegistro; a new record needs its
    // buttons and show handler back before it opens.
    undoLockDown();
    m_saveObjectsNow = false;
    Novo();
    ShowModal();
    cancelLeftEditing();
}

void TF_DetailGrid5::AlteraRegistro(TQuery* MTable)
{
    MainTable = MTable;
    readRights();
    // Only the show handler comes back here. The components keep their state and the record of it
    // stays, so a further lock-down can still find the original states.
    restoreShowHandler();
    // The lock waits for FormActivate because lockDown removes the show handler: locking here
    // would keep FormShow from running at this opening.
    m_saveObjectsNow = NO_Update;
    Altera();
    ShowModal();
    cancelLeftEditing();
}

void TF_DetailGrid5::ConsultaRegistro(TQuery* MTable)
{
    MainTable = MTable;
    // One menu item's state stands for its button too, so each pair must be enabled and disabled
    // together. The guard below puts both back even when ShowModal throws.
    const bool gravaEnabled = Grava1->isEnabled();
    const bool novoEnabled = Novo1->isEnabled();
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    auto restore = qScopeGuard([&] {
        B_Grava->setEnabled(gravaEnabled);
        Grava1->setEnabled(gravaEnabled);
        B_Novo->setEnabled(novoEnabled);
        Novo1->setEnabled(novoEnabled);
    });
    ShowModal();
}

// With Pergunta false no question appears and the caller's Retorno is the answer: mrYes deletes,
// and another value returns with MainTable unchanged.
void TF_DetailGrid5::ExcluiRegistro(TQuery* MTable, bool Pergunta, int Retorno)
{
    if (Pergunta) {
        ui::MessageRequest question;
        question.text = IDS_0();
        question.type = mtConfirmation;
        question.buttons = mbYesNo;
        question.detail = MTable ? describeRecord(*MTable) : QString();
        question.defaultResult = mrNo; // Enter keeps the record
        Retorno = ui::showMessage(question);
    }
    if (Retorno != mrYes)
        return;
    MainTable = MTable;
    try {
        framework::SaveTransaction transaction(MainTable->Database());
        MainTable->Delete();
        MainTable->ApplyUpdates();
        // OnCommit runs before Commit, so an exception from its handler skips the commit. The
        // transaction object is already destroyed when the catch block withdraws the cached
        // deletion.
        OnCommit(true);
        transaction.Commit();
    } catch (...) {
        Cancela();
        throw;
    }
    // Confirmed only after the database commit; done earlier, a failed commit would leave Cancela
    // nothing to withdraw.
    MainTable->CommitUpdates();
}

// ---- steps ---------------------------------------------------------------------------------

void TF_DetailGrid5::Novo()
{
    MainTable->Insert();
}

void TF_DetailGrid5::Altera()
{
    // Grava relies on this test after a failure: if Post was refused the dataset is still editing
    // and stays so, while a row already posted is opened again.
    if (!editing(MainTable))
        MainTable->Edit();
}

void TF_DetailGrid5::Cancela()
{
    MainTable->CancelUpdates();
}

// The save. A new row posted into the cache whose statements then fail is taken out of the cache
// and inserted again with the values it was posted with, so the person goes on in the insert
// state; a changed row goes back to editing with its posted values.
void TF_DetailGrid5::Grava()
{
    // Read before Post, which takes the dataset out of the insert state.
    const bool inserting = MainTable->State() == TDataSetState::dsInsert;
    // Separates two failures of an insert. If Post throws, posted is false and the row is still in
    // insert state, so Altera changes nothing. If ApplyUpdates, OnCommit or Commit throws, posted
    // is true and the row has to be rebuilt by reinsert.
    bool posted = false;
    QList<Variant> postedValues;
    try {
        framework::SaveTransaction transaction(MainTable->Database());
        MainTable->Post();
        posted = true;
        // Copied after Post, so values filled in while posting are kept as well.
        if (inserting)
            for (int i = 0; i < MainTable->FieldCount(); ++i)
                postedValues << MainTable->Fields(i).Value();
        MainTable->ApplyUpdates();
        OnCommit(false);
        transaction.Commit();
    } catch (...) {
        if (inserting && posted)
            reinsert(postedValues);
        else
            Altera();
        // Passing the exception on keeps B_GravaClick from closing the screen and B_NovoClick from
        // starting another record over the failed one.
        throw;
    }
    MainTable->CommitUpdates();
}

// Expects the cursor to be still on the row just posted, since Delete acts on the current row. The
// values are written by position after Insert, over any defaults it gave, and the loop ends at the
// shorter of the list and the field count.
void TF_DetailGrid5::reinsert(const QList<Variant>& values)
{
    MainTable->Delete(); // a row inserted into the cache only leaves it
    MainTable->Insert();
    for (int i = 0; i < values.size() && i < MainTable->FieldCount(); ++i)
        MainTable->Fields(i).SetValue(values[i]);
}

// Makes the focused control finish its input before a save or a close, since a shortcut does not
// move the focus. For a TDBEdit the text goes to the record first, then its exit handler is called
// directly, so that an exception from it reaches the caller and stops the save.
void TF_DetailGrid5::ExecutaOnExit()
{
    // Guarded pointers, because an exit handler may destroy the control while this method still
    // runs.
    QPointer<QWidget> control = ActiveControl();
    QPointer<TDBEdit> edit = qobject_cast<TDBEdit*>(control.data());
    TNotifyEvent handler;
    if (edit) {
        // A text that is no valid value stops here, with the focus still in the field.
        edit->UpdateRecord();
        handler = edit->OnExit;
        // Detached so that losing the focus below does not run the handler a second time. If
        // UpdateRecord throws, this line is not reached and there is nothing to restore.
        edit->OnExit = nullptr;
    }
    // Runs on an exception too: the handler goes back first, then the focus. canFocus is tested at
    // that moment because the exit handler may have disabled or hidden the control.
    auto restore = qScopeGuard([&] {
        if (edit)
            edit->OnExit = handler;
        if (control && canFocus(control))
            control->setFocus(Qt::OtherFocusReason);
    });
    if (control)
        control->clearFocus();
    if (handler)
        handler(edit);
}

QString TF_DetailGrid5::describeRecord(const TQuery&) const
{
    return {};
}

bool TF_DetailGrid5::RegistroAlterado() const
{
    // Two kinds of change count: rows posted to the cache but not yet applied, and changes in the
    // current record, found by the global function of the same name. A closed or absent table
    // counts as unchanged.
    return MainTable && MainTable->Active() &&
           (MainTable->UpdatesPending() || ::RegistroAlterado(MainTable));
}

// ---- form events ---------------------------------------------------------------------------

void TF_DetailGrid5::FormCreate()
{
    // Replaces handlers assigned before this step, so a screen must set its own OnCommit and
    // OnCancel afterwards.
    OnCommit = [](bool) {};
    OnCancel = [] {};
    FirstTabField = focusWidget();
}

void TF_DetailGrid5::FormShow()
{
    if (canFocus(FirstTabField))
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

void TF_DetailGrid5::showEvent(QShowEvent* event)
{
    if (m_showHandlerRemoved)
        QDialog::showEvent(event); // no show handler: nothing of the form's runs
    else
        TForm::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing, and is
    // no new opening.
    if (!event->spontaneous())
        ui::runGuarded([this] { FormActivate(); });
}

bool TF_DetailGrid5::event(QEvent* event)
{
    // One opening can bring both the show and this activation, so FormActivate may run twice;
    // m_saveObjectsNow lets only the first do the lock.
    if (event->type() == QEvent::WindowActivate)
        ui::runGuarded([this] { FormActivate(); });
    return TForm::event(event);
}

void TF_DetailGrid5::FormActivate()
{
    if (!m_saveObjectsNow)
        return;
    raise();
    lockDown();
    m_saveObjectsNow = false;
}

// A second lock-down while the first is still recorded first gives every component back its
// recorded state, so the record keeps the states from before any lock-down.
void TF_DetailGrid5::lockDown()
{
    restoreComponents();
    // AlteraRegistro has already put the flag back, so a repeated lock-down records the handler as
    // present and not as removed by the previous lock.
    const bool hadShowHandler = !m_showHandlerRemoved;
    m_savedObjects.clear();
    // Entry 0 names no component and holds only the show handler's state; restoreComponents
    // therefore starts at 1.
    TSavedObject showEntry;
    showEntry.OnShow = hadShowHandler;
    m_savedObjects.push_back(showEntry);
    m_showHandlerRemoved = true;

    for (QObject* component : findChildren<QObject*>()) {
        TSavedObject entry;
        entry.SavedObject = component;
        // The class must match exactly: a class derived from TSpeedButton falls through to the
        // last branch and is left alone. The grids below follow the same rule.
        if (auto* button = qobject_cast<TSpeedButton*>(component);
            button && button->metaObject() == &TSpeedButton::staticMetaObject) {
            // This button and its menu item Sair1 stay enabled, or the locked screen would lose
            // its own ways to close.
            if (button == B_Sair)
                continue;
            entry.SavedClass = kSpeedButton;
            entry.Enabled = button->isEnabled();
            button->setEnabled(false);
        } else if (auto* action = qobject_cast<QAction*>(component)) {
            // Only actions owned by a menu are locked. A menu's own menuAction is also its child,
            // and disabling that would disable the menu as a whole, Sair1 included.
            auto* menu = qobject_cast<QMenu*>(action->parent());
            if (!menu || action == menu->menuAction() || action->isSeparator() || action == Sair1)
                continue;
            entry.SavedClass = kMenuItem;
            entry.Enabled = action->isEnabled();
            action->setEnabled(false);
        } else if (auto* grid = qobject_cast<TDBGrid*>(component);
                   grid && grid->metaObject() == &TDBGrid::staticMetaObject) {
            entry.SavedClass = kDBGrid;
            entry.ReadOnly = grid->editTriggers() == QAbstractItemView::NoEditTriggers;
            // The entry keeps just a yes or no, so the exact triggers go into a property of the
            // grid. For example, DoubleClicked (2) with EditKeyPressed (8) is stored as 10 and
            // restored from 10.
            grid->setProperty("savedEditTriggers", int(grid->editTriggers()));
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        } else {
            // Edits and other controls are not locked and can still take text. On a record opened
            // without the update right, FormClose returns at once and cancelLeftEditing drops what
            // was typed.
            continue;
        }
        m_savedObjects.push_back(entry);
    }
}

void TF_DetailGrid5::restoreComponents()
{
    for (size_t i = 1; i < m_savedObjects.size(); ++i) {
        const TSavedObject& entry = m_savedObjects[i];
        QObject* component = entry.SavedObject;
        if (!component)
            continue;
        // The recorded class name is what makes each static_cast valid, so a new kind of component
        // needs its own name and branch both here and in lockDown.
        if (entry.SavedClass == kSpeedButton)
            static_cast<TSpeedButton*>(component)->setEnabled(entry.Enabled);
        else if (entry.SavedClass == kMenuItem)
            static_cast<QAction*>(component)->setEnabled(entry.Enabled);
        else if (entry.SavedClass == kDBGrid && !entry.ReadOnly) {
            auto* grid = static_cast<TDBGrid*>(component);
            grid->setEditTriggers(
                QAbstractItemView::EditTriggers(grid->property("savedEditTriggers").toInt()));
        }
    }
}

void TF_DetailGrid5::undoLockDown()
{
    // The first entry must be read before the list is cleared. With an empty list no lock-down is
    // recorded and the flag keeps its value.
    if (!m_savedObjects.empty())
        m_showHandlerRemoved = !m_savedObjects.front().OnShow;
    restoreComponents();
    m_savedObjects.clear();
}

void TF_DetailGrid5::restoreShowHandler()
{
    if (m_showHandlerRemoved && !m_savedObjects.empty())
        m_showHandlerRemoved = !m_savedObjects.front().OnShow;
}

void TF_DetailGrid5::FormClose(TCloseAction& action)
{
    // Without the update right the screen closes with no question and no save.
    if (!MainTable || NO_Update)
        return;
    // Text still in the focused field must reach the record before the comparison below, or a
    // change made there would go unnoticed.
    if (editing(MainTable))
        ExecutaOnExit();
    // After a successful Grava the cache is confirmed and no change is pending, so the Close in
    // B_GravaClick passes here without a question.
    if (!MainTable->CachedUpdates || !RegistroAlterado())
        return;
    switch (MessageDlg(IDS_1(), mtConfirmation, mbYesNoCancel)) {
    case mrYes:
        Grava();
        break;
    case mrNo:
        Cancela();
        break;
    // Cancel keeps the screen open with the edits as they are.
    default:
        action = caNone;
        break;
    }
}

void TF_DetailGrid5::FormKeyPress(QChar& key)
{
    framework::EnterRule(*this, key, framework::MemoEnter::Exempt);
}

// ---- buttons and menu ----------------------------------------------------------------------

void TF_DetailGrid5::B_NovoClick()
{
    if (NO_Insert)
        return;
    // The order matters: the field's text and exit rule come before the save, and Novo is reached
    // only if both succeed, so the saved row is finished before the next begins.
    ExecutaOnExit();
    Grava();
    Novo();
    // The screen is already visible and gets no new show event, so the show rule is called
    // directly to return to the first field.
    if (!m_showHandlerRemoved)
        FormShow();
}

void TF_DetailGrid5::B_GravaClick()
{
    ExecutaOnExit();
    Grava();
    Close();
}

void TF_DetailGrid5::B_SairClick()
{
    Close();
}

void TF_DetailGrid5::Novo1Click()
{
    // click does nothing on a disabled button, so the shortcut obeys the same lock as the button.
    // Grava1Click and Sair1Click work the same way.
    B_Novo->click();
}

void TF_DetailGrid5::Grava1Click()
{
    B_Grava->click();
}

void TF_DetailGrid5::Sair1Click()
{
    B_Sair->click();
}

// ---- sorting -------------------------------------------------------------------------------

void TF_DetailGrid5::CliqueTitulo(TDBGrid* grid, int column)
{
    framework::SortByTitle(grid, column, framework::WhereMarkerRule::WhenNoOrderByMarker);
}

void TF_DetailGrid5::ConnectTitleClicks(TDBGrid* grid)
{
    // Header clicks pass through CliqueTitulo, so the sorting rule is stated in one place for the
    // connected grids.
    framework::ConnectTitleSort(grid, this,
                                [this, grid](int column) { CliqueTitulo(grid, column); });
}

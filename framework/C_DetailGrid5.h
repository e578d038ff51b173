#pragma once

#include "platform/core/Variant.h"
#include "platform/ui/TForm.h"

#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QFrame;
class QMenu;
class QToolBar;
class QVBoxLayout;
class TDBGrid;
class TQuery;
class TSpeedButton;
namespace ui {
class TBevel;
}

// One recorded item of a lock-down: a toolbar button, a menu item or a data grid with the state
// it had, or (entry 0) the form's show handler.
struct TSavedObject
{
    QPointer<QObject> SavedObject;
    QString SavedClass; // "TSpeedButton", "TMenuItem" or "TDBGrid"
    bool Enabled = false;
    bool ReadOnly = false;
    bool OnShow = false; // entry 0: the form had its show handler
};
using TSavedObjects = std::vector<TSavedObject>;

// The detail form, base of every record screen. A list screen (TF_EntryGrid5) creates one, keeps
// it, and hands it its own MainTable for each operation; the derived screen's controls are bound
// to the list screen's DS_MainTable, so both show the same row.
//
// NovoRegistro / AlteraRegistro show the record modally in the insert / edit state and cancel
// what is left unsaved when the form closes; ConsultaRegistro shows it without the means to save;
// ExcluiRegistro deletes without showing. Grava saves in one transaction: post, the cached
// update statements, OnCommit(false), commit; on failure everything is rolled back and the
// record stays in editing with the person's values (a new record in insert). Without the update
// right, a change is locked down: every toolbar button and menu item but "&Sair" disabled and
// every data grid read-only, until the next NovoRegistro restores them.
//
// A derived screen places its controls in ClientLayout(), names FirstTabField in FormCreate, and
// prepares its controls for the state of MainTable in FormShow; it calls this class's version of
// each handler first.
class TF_DetailGrid5 : public TForm
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 525;
    static constexpr int kClientHeight = 347;

    explicit TF_DetailGrid5(QWidget* parent = nullptr);
    ~TF_DetailGrid5() override;

    // ---- components
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    ui::TBevel* Bevel_Panel = nullptr;
    QWidget* Template_Separator1 = nullptr;
    TSpeedButton* B_Novo = nullptr;
    TSpeedButton* B_Grava = nullptr;
    QWidget* Template_Separator2 = nullptr;
    TSpeedButton* B_Sair = nullptr;

    QMenu* PopupMenu1 = nullptr; // the form's
    QAction* Novo1 = nullptr;    // Ins
    QAction* Grava1 = nullptr;   // Ctrl+S
    QAction* N1 = nullptr;       // separator
    QAction* Sair1 = nullptr;    // Esc
    QMenu* PopupMenu2 = nullptr; // not attached; for a grid of sub-records
    QAction* Adiciona1 = nullptr;
    QAction* Modifica1 = nullptr;
    QAction* Exclui1 = nullptr;

    // ---- public fields
    // The list screen's dataset handed in by the last operation.
    TQuery* MainTable = nullptr;
    int ButtonResult = mrNone; // not used by the framework
    // The control focused on showing.
    QPointer<QWidget> FirstTabField;
    // Run inside the save (false) and delete (true) transaction, after the update statements.
    std::function<void(bool deleting)> OnCommit;
    std::function<void()> OnCancel; // never called by the framework
    // The user's rights, read by NovoRegistro and AlteraRegistro.
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // The area under the toolbar for the derived screen's controls.
    QVBoxLayout* ClientLayout() const { return m_clientLayout; }

    // ---- operations for the list screen
    // New record: undoes any lock-down, inserts, shows modally; cancels what is left unsaved.
    void NovoRegistro(TQuery* MTable);
    // Changes the current record: edits, shows modally (locked down without the update right);
    // cancels what is left unsaved.
    void AlteraRegistro(TQuery* MTable);
    // Shows the current record with "&Grava" and "&Novo" disabled; the dataset is left as the
    // showing leaves it.
    void ConsultaRegistro(TQuery* MTable);
    // Deletes the current record (asking first when Pergunta; else Retorno is the answer) in a
    // transaction with OnCommit(true); on failure the row comes back. The question names the
    // record by describeRecord, and Enter answers No.
    void ExcluiRegistro(TQuery* MTable, bool Pergunta, int Retorno);
    // The current record of `table` as a person knows it (its code and description); shown
    // with the delete question. Empty by default.
    virtual QString describeRecord(const TQuery& table) const;

    // ---- steps
    virtual void Novo();    // MainTable inserts a new row
    virtual void Altera();  // MainTable edits (nothing when already editing or inserting)
    virtual void Grava();   // the save transaction
    virtual void Cancela(); // cancels every cached update of MainTable
    // Writes the focused edit field's pending text into the record, then runs its exit handler
    // (an abort or error from it stops the caller); the focus returns to the field.
    void ExecutaOnExit();
    // MainTable holds a change not yet saved (pending updates or a changed current row).
    bool RegistroAlterado() const;

    // ---- form events
    // OnCommit and OnCancel do nothing; FirstTabField becomes the designed active control.
    void FormCreate() override;
    // Focuses FirstTabField when it can take the focus.
    void FormShow() override;
    // Locks the form down when the last operation asked for it (see AlteraRegistro).
    virtual void FormActivate();
    // The close rule: unless the user may not update, unsaved changes are asked about (Yes
    // saves, No discards, Cancel keeps the form open).
    void FormClose(TCloseAction& action) override;
    // Enter: in a memo nothing; in a data grid the selected column advances (wrapping); anywhere
    // else swallowed, the focus moving on.
    void FormKeyPress(QChar& key) override;

    // ---- toolbar and menu
    // Saves and starts a new record in the same showing (nothing without the insert right).
    virtual void B_NovoClick();
    // Saves and closes.
    virtual void B_GravaClick();
    virtual void B_SairClick();
    void Novo1Click();
    void Grava1Click();
    void Sair1Click();

    // Sorts a data grid of the screen by a clicked title (ascending).
    void CliqueTitulo(TDBGrid* grid, int column);
    void ConnectTitleClicks(TDBGrid* grid);

    // The translated texts: IDS_0 the delete question, IDS_1 the save question.
    QString IDS_0() const;
    QString IDS_1() const;

    // The lock-down's record, for inspection.
    const TSavedObjects& SavedObjects() const { return m_savedObjects; }
    bool SaveObjectsNow() const { return m_saveObjectsNow; }

    void retranslateUi() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void readRights();
    void cancelLeftEditing();
    void reinsert(const QList<Variant>& values);
    void lockDown();
    void restoreComponents();
    void undoLockDown();
    void restoreShowHandler();

    QVBoxLayout* m_clientLayout = nullptr;
    TSavedObjects m_savedObjects; // entry 0: the show handler; then the recorded components
    bool m_saveObjectsNow = false;
    bool m_showHandlerRemoved = false;
    QString LogValmo; // not used by the framework
};

#pragma once

#include "platform/ui/TForm.h"

#include <QStringList>
#include <memory>

class QAction;
class QFrame;
class QMenu;
class QObject;
class QToolBar;
class QVBoxLayout;
class TDBGrid;
class DataGridView;
class TDataSet;
class TDataSource;
class TF_FiltroGlobal2;
class TQuery;
class TSpeedButton;
class TUpdateSQL;
class TcxGridDBBandedTableView;
class TcxGridDBTableView;
namespace ui {
class TBevel;
}

// The browse form, base of every list screen: a toolbar (new, change, delete, locate, filter,
// print, close) mirrored by a pop-up menu with shortcuts; the main dataset MainTable with cached
// updates written through UPD_MainTable; the user's insert/update/delete rights read on every
// showing; the buttons enabled by those rights and by whether the list is empty; sorting by a
// clicked column title (the ORDER BY part of MainTable's statement rewritten); the criteria
// filter, whose criteria are remembered while the screen is open; a printed listing of the grid.
//
// A derived screen supplies MainTable's statement and UPD_MainTable's three statements, a grid on
// DS_MainTable placed in ClientLayout() (and Grid / cxGridTV / cxGridBandTV set to it for
// printing), title clicks wired with ConnectTitleClicks, and its own B_NovoClick, B_AlteraClick,
// B_ExcluiClick. Every handler here is virtual: a derived screen that handles the same event
// calls this class's version first and then does its own step.
class TF_EntryGrid5 : public TForm
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 619;
    static constexpr int kClientHeight = 323;

    explicit TF_EntryGrid5(QWidget* parent = nullptr);
    ~TF_EntryGrid5() override;

    // ---- components
    QFrame* Template_Panel1 = nullptr;
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QToolBar* ToolBar1 = nullptr;
    ui::TBevel* Bevel_Panel = nullptr;
    QWidget* Template_Separator1 = nullptr;
    TSpeedButton* B_Novo = nullptr;
    TSpeedButton* B_Altera = nullptr;
    TSpeedButton* B_Exclui = nullptr;
    QWidget* Template_Separator2 = nullptr;
    TSpeedButton* B_Localiza = nullptr;
    TSpeedButton* B_Pesquisa_Principal = nullptr; // invisible
    TSpeedButton* B_Filtro = nullptr;
    TSpeedButton* B_Print = nullptr;
    QWidget* Template_Separator3 = nullptr;
    TSpeedButton* B_Sair = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;    // Ins
    QAction* Altera1 = nullptr;  // Alt+Enter
    QAction* Exclui1 = nullptr;  // Ctrl+Del
    QAction* N1 = nullptr;       // separator
    QAction* Filtro1 = nullptr;  // Ctrl+F
    QAction* Imprime1 = nullptr; // Ctrl+P
    QAction* N2 = nullptr;       // separator
    QAction* Sair1 = nullptr;    // Alt+F4

    // Cached updates on "Data_Base"; no statement of its own.
    TQuery* MainTable = nullptr;
    TUpdateSQL* UPD_MainTable = nullptr;
    TDataSource* DS_MainTable = nullptr;
    // The remembered filter criteria (CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2), kept in memory.
    TQuery* Q_Criterio_Filtro2 = nullptr;
    TUpdateSQL* Upd_Criterio = nullptr;

    // ---- public fields
    QObject* Report = nullptr; // not used by the framework
    // The grid the listing prints; the first one set is used.
    TDBGrid* Grid = nullptr;
    TcxGridDBTableView* cxGridTV = nullptr;
    TcxGridDBBandedTableView* cxGridBandTV = nullptr;
    QStringList ReportFields; // not used by the framework
    QString Log_Valmo;        // not used by the framework

    // The user's rights as read at the last showing.
    bool NO_Insert() const { return m_noInsert; }
    bool NO_Update() const { return m_noUpdate; }
    bool NO_Delete() const { return m_noDelete; }

    // Shows or hides a toolbar button (the tool bar closes the gap); the enabling rules leave a
    // hidden button as it is.
    void SetButtonVisible(TSpeedButton* button, bool visible);
    bool ButtonVisible(const TSpeedButton* button) const;

    // The filter dialog while a filter runs (null otherwise).
    TF_FiltroGlobal2* F_FiltroGlobal2() const { return m_filtroGlobal2; }

    // The translated text IDS_0: "Listagem " (the listing's title before the caption).
    QString IDS_0() const;

    // The area under the toolbar where a derived screen places its grid.
    QVBoxLayout* ClientLayout() const { return m_clientLayout; }

    // ---- form events
    // Nothing of its own.
    void FormCreate() override;
    // Opens the criteria set (empty), reads the rights, opens MainTable, sets the buttons.
    void FormShow() override;
    // Drops the remembered criteria.
    void FormClose(TCloseAction& action) override;
    // Closes MainTable.
    void FormDestroy() override;
    // Enter: in a data grid the selected column advances (wrapping) and the grid gets the key;
    // anywhere else the key is swallowed and the focus moves on. Key preview is off, so this
    // sees only keys that reach the form itself unless a derived screen turns preview on.
    void FormKeyPress(QChar& key) override;

    // ---- toolbar and menu
    // None in this class: Ins does nothing until a derived screen supplies one.
    virtual void B_NovoClick() {}
    // Nothing: the derived screen runs them and then opens the detail form.
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    // Takes the focus away from the focused control, so a pending edit finishes its exit.
    virtual void B_LocalizaClick();
    // The criteria filter on MainTable, starting from the remembered criteria.
    virtual void B_FiltroClick();
    // The listing of Grid, cxGridTV or cxGridBandTV, in a print preview.
    virtual void B_PrintClick();
    virtual void B_SairClick();
    void Novo1Click();
    void Altera1Click();
    void Exclui1Click();
    void Filtro1Click();
    void Imprime1Click();
    void Sair1Click();

    // ---- MainTable events (each runs Ativa_Desativa_Botoes)
    virtual void MainTableAfterOpen(TDataSet& dataSet);
    virtual void MainTableAfterPost(TDataSet& dataSet);
    virtual void MainTableAfterDelete(TDataSet& dataSet);
    // Not handled here; wired so that a derived screen only overrides them.
    virtual void MainTableAfterInsert(TDataSet& dataSet) {}
    virtual void MainTableBeforePost(TDataSet& dataSet) {}

    // Enabling rules: B_Novo by the insert right; B_Altera, B_Exclui (and the delete right),
    // B_Print by whether MainTable has a record, each only while visible; the menu items copy the
    // buttons.
    void Ativa_Desativa_Botoes();

    // Sorts MainTable's grid by a clicked title of a classic grid: the ORDER BY part of the
    // grid's query is replaced by the column's field, ascending (the field name is written as a
    // quoted identifier).
    void CliqueTitulo(TDBGrid* grid, int column);
    // Sorts by a table view's header: descending when the clicked column is sorted ascending in
    // the view, ascending otherwise; the view then shows the new order.
    void CliqueTituloCxGrid(TcxGridDBTableView* pGrid, int column);
    // Wires a grid's header clicks to CliqueTitulo / CliqueTituloCxGrid.
    void ConnectTitleClicks(TDBGrid* grid);
    void ConnectTitleClicks(TcxGridDBTableView* view);

    void retranslateUi() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The constructor's parts, in this order.
    void buildToolButtons(); // the layout, the tool bar strip and its buttons
    void buildMenu();        // the pop-up menu and its shortcuts
    void buildDatasets();    // MainTable with its update object and data source, the criteria query
    void connectActions();   // buttons and menu items to their handlers

    void readRights();
    // The query behind a grid (the dataset of its data source), or null.
    static TQuery* queryOf(DataGridView* grid);

    QVBoxLayout* m_clientLayout = nullptr;
    std::unique_ptr<TQuery> m_mainTable;
    std::unique_ptr<TUpdateSQL> m_updMainTable;
    std::unique_ptr<TQuery> m_criterio;
    std::unique_ptr<TUpdateSQL> m_updCriterio;
    TF_FiltroGlobal2* m_filtroGlobal2 = nullptr;
    bool m_noInsert = false;
    bool m_noUpdate = false;
    bool m_noDelete = false;
};

#pragma once

#include "lookup/LookupDialog.h"
#include "lookup/WordSearch.h"
#include "platform/core/TStringList.h"
#include "platform/core/Variant.h"

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;
class TDataSource;
class TQuery;
class TSpeedButton;
class TUpdateSQL;
class TcxGrid;
class TcxGridDBTableView;

// Arguments of a report lookup; back at these defaults after every use.
struct TParametrosPesquisa
{
    QString Sql;
    Variant ResultField = 1;     // 1-based; in multi-select mode counted after SEL
    Variant DefaultField = 2;    // 1-based among the searchable columns
    Variant DefaultOperator = 3; // 1-based match mode; 3 is "Contendo"
    QString nomeCampoAtivo;      // the active-flag column (1 active, 0 inactive), in capitals
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

// The lookup of report screens: the word search of the lookups, boxes that restrict the list to
// active or inactive rows (inactive ones drawn in red), and, in multi-select mode, a tick column
// whose ticked rows come back as a list.
class TF_PesquisaGlobal5Report : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    std::unique_ptr<TUpdateSQL> UPD_Query;
    DeferredControl<TSpeedButton> B_Localiza{this};
    DeferredControl<QFrame> Panel1{this};
    DeferredControl<QComboBox> ComboBox1{this};
    DeferredControl<QComboBox> ComboBox2{this};
    DeferredControl<QLineEdit> Word_Search{this};
    DeferredControl<QRadioButton> RadioMaiuscula{this};
    DeferredControl<QRadioButton> RadioMinuscula{this};
    DeferredControl<QRadioButton> RadioIdentico{this};
    DeferredControl<QFrame> pnlAtivo{this};
    DeferredControl<QCheckBox> chkAtivos{this};
    DeferredControl<QCheckBox> chkInativos{this};
    DeferredControl<QFrame> pnlMultiplasSelecao{this};
    DeferredControl<QToolButton> b_SelecionarTodos{this};
    DeferredControl<QToolButton> b_DesmarcarTodos{this};
    DeferredControl<QToolButton> b_InverterSelecao{this};
    DeferredControl<TcxGrid> cxGrid1{this};
    DeferredControl<TcxGridDBTableView> cxGrid1DBTableView1{this};
    DeferredControl<QAction> Localizar1{this};

    // Runs the lookup with parametrosPesquisa. Returns the chosen values as texts (the caller owns
    // the list), or none when the user cancels or the lookup fails before the list exists; a
    // failure while the list is built (a null value) returns the values gathered so far.
    std::unique_ptr<TStringList> Open();

    QString Predicado(const QString& operador, const QString& valor) const;

    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    // Searches; one row found confirms it, two or more end the action with the first one current.
    void B_LocalizaClick();
    void chkAtivosClick();
    void chkInativosClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void cxGrid1DBTableView1DblClick();
    void Word_SearchChange();
    void Word_SearchKeyDown(int key);
    void Localizar1Click();

    // Colours of a cell: white on navy in the current row; otherwise black, or red for an
    // inactive row while the active boxes are shown.
    QColor CellTextColor(int row, bool selected) const;

    void retranslateUi() override;

protected:
    void buildControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MontaSql();
    void LimpaParametros();
    void configureView();
    void mark(int (*rule)(int));
    void toggleSel(int row);
    std::unique_ptr<TStringList> chosenValues();
    lookup::LetterCase letterCase() const;

    int m_activeField = -1;
    int m_selField = -1;
    bool m_showing = false;
};

// The single instance, created at load.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

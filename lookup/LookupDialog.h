#pragma once

#include "framework/C_Global_Form5.h"

#include <memory>

class QAction;
class QMenu;
class TDataSource;
class TQuery;
class TSpeedButton;

// What every lookup dialog shares: the query it lists and its data source, the OK and Cancela
// buttons, the hidden Tabela button, the dialog's menu (F3 search, Enter OK, Esc cancel) and the
// menu of the search panel. Derived dialogs add their search controls, connect Pesquisar1 and fill
// PopupMenu2. The controls are built on first need (buildControls); the query and its data source
// exist from the start.
class LookupDialog : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit LookupDialog(QWidget* parent = nullptr);
    ~LookupDialog() override;

    std::unique_ptr<TQuery> Query;
    TDataSource* DataSource1 = nullptr;
    DeferredControl<TSpeedButton> B_OK{this};
    DeferredControl<TSpeedButton> B_Cancela{this};
    DeferredControl<TSpeedButton> B_Tabela{this};
    DeferredControl<QMenu> PopupMenu1{this};
    DeferredControl<QMenu> PopupMenu2{this};
    DeferredControl<QAction> Pesquisar1{this};
    DeferredControl<QAction> OK1{this};
    DeferredControl<QAction> Cancela1{this};

    void B_OKClick();
    void B_CancelaClick();

    void retranslateUi() override;

protected:
    void buildControls() override;
    // Appends the Tabela button, hidden, after the buttons the dialog has added so far.
    void addTableButton();
};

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
// PopupMenu2.
class LookupDialog : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit LookupDialog(QWidget* parent = nullptr);
    ~LookupDialog() override;

    std::unique_ptr<TQuery> Query;
    TDataSource* DataSource1 = nullptr;
    TSpeedButton* B_OK = nullptr;
    TSpeedButton* B_Cancela = nullptr;
    TSpeedButton* B_Tabela = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;

    void B_OKClick();
    void B_CancelaClick();

    void retranslateUi() override;

protected:
    // Appends the Tabela button, hidden, after the buttons the dialog has added so far.
    void addTableButton();
};

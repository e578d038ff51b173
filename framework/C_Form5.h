#pragma once

#include "framework/C_Global_Form5.h"

class QAction;
class QMenu;

// The simple screen: the toolbar template with a close button (B_Sair, also Esc through the
// pop-up menu item Sair1) and Enter moving from field to field.
//
// A derived screen that overrides FormCreate or FormKeyPress calls this class's version first.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    TSpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // Lets the application process its pending messages.
    void FormCreate() override;
    // Enter (carriage return): in a data grid (TDBGrid or derived) the selected column moves one
    // to the right, wrapping to the first, and the grid still receives the key; in a memo
    // (TCustomMemo or derived) nothing happens; anywhere else the key is swallowed and the focus
    // moves to the next control in tab order.
    void FormKeyPress(QChar& key) override;

    // The ordinary close request: the close handlers of derived screens run.
    void B_SairClick();
    void Sair1Click();

    void retranslateUi() override;
};

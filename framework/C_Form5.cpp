/*
 * Builds a resizable dialog on the toolbar template, with a button and a pop-up menu item that
 * lead to the same close request. The menu item clicks the button instead of closing by itself, so
 * B_SairClick is the one handler that calls Close.
 */
#include "framework/C_Form5.h"
#include "framework/EnterRule.h"

#include "platform/ui/Guard.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TMemo.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/DataGridView.h"

#include <QAction>
#include <QMenu>

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    // The base constructor ends with a single border and a fixed size; this lifts those limits.
    SetBorderStyle(bsSizeable);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetFontColor(Qt::black);
    SetKeyPreview(true);

    B_Sair = AddToolButton(QStringLiteral("B_Sair"), tr("&Sair"), ui::Glyph::Exit,
                           tr("Fechar a tela"), true);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 =
        AddMenuItem(PopupMenu3, QStringLiteral("Sair1"), tr("&Sair"), QKeySequence(Qt::Key_Escape));
    SetPopupMenu(PopupMenu3);

    ui::connectGuarded(B_Sair, &QAbstractButton::clicked, this, &TF_Single_Form5::B_SairClick);
    ui::connectGuarded(Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);

    // During the base constructor a virtual call reaches only the base version, so the texts of
    // the controls made here are set by this call.
    retranslateUi();
}

void TF_Single_Form5::retranslateUi()
{
    TF_Global_Form5::retranslateUi();
    B_Sair->SetCaption(tr("&Sair"));
    B_Sair->SetHint(tr("Fechar a tela"));
    Sair1->setText(tr("&Sair"));
}

void TF_Single_Form5::FormCreate()
{
    Application().ProcessMessages();
}

void TF_Single_Form5::FormKeyPress(QChar& key)
{
    framework::EnterRule(*this, key, framework::MemoEnter::Exempt);
}

void TF_Single_Form5::B_SairClick()
{
    Close();
}

void TF_Single_Form5::Sair1Click()
{
    B_Sair->click();
}

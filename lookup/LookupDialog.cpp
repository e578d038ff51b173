/*
 * Gives lookup dialogs their common base and turns its buttons and menu into a modal result. The
 * constructor sets up the query and its data source at once, while buildControls makes the buttons
 * and menus later, without captions. retranslateUi supplies the texts. Menu entries go through the
 * buttons, whose handlers set the result.
 */
#include "lookup/LookupDialog.h"

#include "lookup/LookupGlyphs.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Guard.h"
#include "platform/ui/TSpeedButton.h"

#include <QAction>
#include <QMenu>

LookupDialog::LookupDialog(QWidget* parent)
    : TF_Global_Form5(DeferControls{}, parent), Query(std::make_unique<TQuery>())
{
    SetFontColor(Qt::black);
    Query->Name = QStringLiteral("Query");
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    // The data source is a child of the dialog, so it outlives the Query member and holds only a
    // plain pointer to it. That is why the destructor detaches it first.
    DataSource1->SetDataSet(Query.get());
}

void LookupDialog::buildControls()
{
    TF_Global_Form5::buildControls();
    B_OK = AddToolButton(QStringLiteral("B_OK"), {}, ui::Glyph::Save);
    B_OK->SetGlyph(lookup::okGlyph(true), lookup::okGlyph(false));
    B_Cancela = AddToolButton(QStringLiteral("B_Cancela"), {}, ui::Glyph::Exit);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = AddMenuItem(PopupMenu1, QStringLiteral("Pesquisar1"), {}, Qt::Key_F3);
    OK1 = AddMenuItem(PopupMenu1, QStringLiteral("OK1"), {}, Qt::Key_Return);
    Cancela1 = AddMenuItem(PopupMenu1, QStringLiteral("Cancela1"), {}, Qt::Key_Escape);
    SetPopupMenu(PopupMenu1);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));

    ui::connectGuarded(B_OK, &QToolButton::clicked, this, &LookupDialog::B_OKClick);
    ui::connectGuarded(B_Cancela, &QToolButton::clicked, this, &LookupDialog::B_CancelaClick);
    // Goes through the button rather than calling B_OKClick, so a disabled B_OK also blocks the
    // Enter key.
    ui::connectGuarded(OK1, &QAction::triggered, this, [this] { B_OK->click(); });
    ui::connectGuarded(Cancela1, &QAction::triggered, this, [this] { B_Cancela->click(); });
}

LookupDialog::~LookupDialog()
{
    // Views first, while the dataset they show still exists.
    DataSource1->SetDataSet(nullptr);
}

void LookupDialog::addTableButton()
{
    B_Tabela = AddToolButton(QStringLiteral("B_Tabela"), {}, ui::Glyph::Change);
    SetToolButtonVisible(B_Tabela, false);
}

void LookupDialog::retranslateUi()
{
    TF_Global_Form5::retranslateUi();
    SetCaption(tr("Pesquisa "));
    // The caption needs no controls; the texts below do. B_Tabela stays null in dialogs that never
    // call addTableButton, hence its own test.
    if (!controlsBuilt())
        return;
    B_OK->SetCaption(tr("&OK"));
    B_Cancela->SetCaption(tr("&Cancela"));
    if (B_Tabela)
        B_Tabela->SetCaption(tr("&Tabela"));
    OK1->setText(tr("OK"));
    Cancela1->setText(tr("Cancela"));
}

void LookupDialog::B_OKClick()
{
    SetModalResult(mrOk);
}

void LookupDialog::B_CancelaClick()
{
    SetModalResult(mrCancel);
}

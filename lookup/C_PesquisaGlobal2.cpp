/*
 * Adds a search button, a list of match modes and Enter handling to WordSearchDialog, which
 * supplies the search panel, the statement building and the picking. Open builds and opens the
 * statement first, then fills the combo boxes from the open query and hands over to showAndPick.
 * While the dialog is up, B_PesquisaClick passes each search to runSearch.
 */
#include "lookup/C_PesquisaGlobal2.h"

#include "lookup/LookupGlyphs.h"
#include "lookup/ViewHelpers.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Guard.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/DataGridView.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : WordSearchDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetClientSize(705, 440);
    retranslateUi();
}

void TF_PesquisaGlobal2::buildControls()
{
    WordSearchDialog::buildControls();
    addTableButton();

    B_Pesquisa = new QPushButton(Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setIcon(QIcon(lookup::searchGlyph()));
    B_Pesquisa->setAutoDefault(false);
    // The base must have given Panel1 a QGridLayout, as this cast is unchecked; the button takes
    // column 3 of the first row.
    static_cast<QGridLayout*>(Panel1->layout())->addWidget(B_Pesquisa, 0, 3);

    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    lookup::shareEnter(Panel1, Localizar1, OK1);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(Panel1->mapToGlobal(pos)); });
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(Word_Search->mapToGlobal(pos)); });

    // DefaultOperator of Open counts in this order: 1 is Contendo, 4 is equality and 9 is
    // inequality. Reordering the list changes what the callers' numbers select.
    setMatchModes({QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                   QStringLiteral("Finalizado"), QStringLiteral("="), QStringLiteral("<"),
                   QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                   QStringLiteral("<>")});
    ui::connectGuarded(B_Pesquisa, &QPushButton::clicked, this,
                       &TF_PesquisaGlobal2::B_PesquisaClick);
}

void TF_PesquisaGlobal2::retranslateUi()
{
    WordSearchDialog::retranslateUi();
    if (!controlsBuilt())
        return;
    B_Pesquisa->setText(tr("&Pesquisar"));
    ui::setAccessibleFromCaption(B_Pesquisa, B_Pesquisa->text());
    Pesquisar1->setText(tr("&Pesquisar"));
    Localizar1->setText(tr("&Localizar"));
}

Variant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                 int DefaultOperator, pgStyle Style)
{
    buildStatement(SQL);
    Query->Open();
    // In other styles the panel stays hidden, and DefaultField and DefaultOperator are ignored.
    const bool wordSearch = Style == pgWordSearch;
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        fillSearchColumns();
        selectItem(ComboBox1, DefaultField - 1);
        selectItem(ComboBox2, DefaultOperator - 1);
    }
    return showAndPick(ResultField);
}

void TF_PesquisaGlobal2::FormShow()
{
    // isVisibleTo disregards whether the dialog itself is on screen yet, so only a hidden field or
    // panel keeps the focus away.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick()
{
    runSearch();
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        B_OK->click();
}

// Grid keys end here and do not reach the base handler; keys of other controls pass on to it.
void TF_PesquisaGlobal2::controlKeyDown(QWidget* control, int key)
{
    if (control == DBGrid1)
        DBGrid1KeyDown(key);
    else
        WordSearchDialog::controlKeyDown(control, key);
}

/*
 * Extends WordSearchDialog with an optional initial order, hidden ROWID columns and the immediate
 * acceptance of a single hit. Open prepares and opens the statement, adjusts the search controls
 * and leaves the rest to showAndPick. Because the query can open before the grid is built, ROWID
 * columns are hidden from two sides: after each opening once the controls exist, and at the end of
 * buildControls.
 */
#include "lookup/C_PesquisaGlobal5.h"

#include "lookup/ViewHelpers.h"
#include "platform/core/Exception.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Guard.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/DataGridView.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

bool isRowId(const QString& name)
{
    return name.toUpper() == QLatin1String("ROWID");
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : WordSearchDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    Query->AfterOpen = [this](TDataSet&) { QueryAfterOpen(); };
    SetClientSize(540, 438);
    retranslateUi();
}

void TF_PesquisaGlobal5::buildControls()
{
    WordSearchDialog::buildControls();
    B_Localiza = AddToolButton(QStringLiteral("B_Localiza"), {}, ui::Glyph::Locate);
    B_Localiza->setEnabled(false);
    addTableButton();

    lookup::shareEnter(Word_Search, Localizar1, OK1);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(Word_Search->mapToGlobal(pos)); });
    // DefaultOperator of Open counts in this order: 1 is Iniciado, 3 is Contendo.
    // TF_PesquisaGlobal2 numbers the first three modes differently, so callers cannot swap the
    // dialogs without changing the number.
    setMatchModes({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                   QStringLiteral("Contendo"), QStringLiteral("="), QStringLiteral("<"),
                   QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                   QStringLiteral("<>")});

    ui::connectGuarded(B_Localiza, &QToolButton::clicked, this,
                       &TF_PesquisaGlobal5::B_LocalizaClick);
    ui::connectGuarded(Word_Search, &QLineEdit::textChanged, this,
                       &TF_PesquisaGlobal5::Word_SearchChange);
    // A model reset can bring other columns, so the hiding is worked out again each time.
    connect(DBGrid1->model(), &QAbstractItemModel::modelReset, this,
            &TF_PesquisaGlobal5::hideRowIdColumns);
    hideRowIdColumns(); // the query may have been opened before

    Word_Search->setFocus();
}

void TF_PesquisaGlobal5::retranslateUi()
{
    WordSearchDialog::retranslateUi();
    if (!controlsBuilt())
        return;
    B_Localiza->SetCaption(tr("&Localizar"));
    B_Localiza->SetHint(tr("Localiza um registro"));
    B_Localiza->SetShowHint(true);
    Pesquisar1->setText(tr("&Localizar"));
    Localizar1->setText(tr("Localizar"));
}

Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                 int DefaultOperator, pgStyle Style, const QString& OrderField)
{
    buildStatement(SQL, OrderField);
    Query->Open();
    m_wordSearch = Style == pgWordSearch;
    SetToolButtonVisible(B_Localiza, m_wordSearch);
    Panel1->setVisible(m_wordSearch);
    Pesquisar1->setEnabled(m_wordSearch);
    if (m_wordSearch) {
        fillSearchColumns();
        int rowId = -1;
        for (int i = 0; i < ComboBox1->count(); ++i)
            if (isRowId(ComboBox1->itemText(i)))
                rowId = i;
        // Selected before ROWID is removed, because DefaultField counts that column. With ROWID,
        // CODIGO and NOME, 3 selects NOME at index 2; removing ROWID moves it to index 1, still
        // selected.
        selectItem(ComboBox1, DefaultField - 1);
        if (rowId >= 0)
            ComboBox1->removeItem(rowId);
        selectItem(ComboBox2, DefaultOperator - 1);
    }
    return showAndPick(ResultField);
}

void TF_PesquisaGlobal5::FormShow()
{
    if (m_wordSearch) {
        Word_Search->setFocus();
        // The word of the previous use stays in the field; selecting it lets typing replace it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_LocalizaClick()
{
    runSearch();
    switch (lookup::countHits(*Query)) {
    case lookup::Hits::Many:
        throw EAbort();
    case lookup::Hits::One:
        B_OK->click();
        break;
    // With no hit the dialog stays open for another word.
    case lookup::Hits::None:
        break;
    }
}

void TF_PesquisaGlobal5::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::QueryAfterOpen()
{
    // Before the grid exists, its build hides them.
    if (controlsBuilt())
        hideRowIdColumns();
}

void TF_PesquisaGlobal5::hideRowIdColumns()
{
    // Sets the flag on every column that has a field, so a position that held ROWID under an
    // earlier statement is shown again.
    for (int column = 0; column < DBGrid1->Model()->columnCount(); ++column)
        if (TField* field = DBGrid1->Model()->FieldOfColumn(column))
            DBGrid1->setColumnHidden(column, isRowId(field->FieldName()));
}

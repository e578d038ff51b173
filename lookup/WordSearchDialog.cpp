/*
 * Runs a modal lookup whose query text is rewritten on each search and each title click. A derived
 * dialog wraps its statement with buildStatement, fills the two combo boxes and calls showAndPick,
 * which returns a field of the current row on OK. Enter in the word box, Localizar1 and Pesquisar1
 * all end in the virtual searchClick, while runSearch does the work on the statement. The controls
 * are built late, so code that can run before buildControls asks controlsBuilt first. Keys reach
 * the control handlers through eventFilter, after the form has had its preview.
 */
#include "lookup/WordSearchDialog.h"

#include "lookup/LookupGlyphs.h"
#include "platform/core/Exception.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/DataGridView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

WordSearchDialog::WordSearchDialog(QWidget* parent) : LookupDialog(parent)
{
    Query->DatabaseName = QStringLiteral("Data_Base");
}

void WordSearchDialog::buildControls()
{
    // The base part goes first: the panel and the grid are added to its ClientLayout, and its
    // actions and menus are connected below.
    LookupDialog::buildControls();
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(6, 4, 6, 4);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // With this policy the box emits a request signal instead of opening the standard edit menu of
    // QLineEdit.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    RadioMaiuscula = new QRadioButton(Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Capitals are the starting choice, so a search ignores case and accents until the user picks
    // "Idêntico".
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    grid->addWidget(ComboBox1, 0, 0);
    grid->addWidget(ComboBox2, 0, 1);
    grid->addWidget(Word_Search, 0, 2);
    auto* radios = new QHBoxLayout;
    radios->addWidget(RadioMaiuscula);
    radios->addWidget(RadioMinuscula);
    radios->addWidget(RadioIdentico);
    radios->addStretch();
    grid->addLayout(radios, 1, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    ClientLayout()->addWidget(Panel1);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Columns as wide as their titles and first rows, up to a third of the dialog.
    connect(DBGrid1->model(), &QAbstractItemModel::modelReset, this, [this] {
        // In a dialog 600 pixels wide the limit is 200: a column fitted to 150 gets 158, one
        // fitted to 230 is cut to 200. The 8 pixels are added before the limit is applied.
        DBGrid1->resizeColumnsToContents();
        for (int column = 0; column < DBGrid1->model()->columnCount(); ++column)
            DBGrid1->setColumnWidth(column, qMin(DBGrid1->columnWidth(column) + 8, width() / 3));
    });
    // After the fitting is in place: the query may be open already.
    DBGrid1->SetDataSource(DataSource1);
    // Both controls need the filter, as eventFilter is the only way their keys reach
    // controlKeyDown.
    DBGrid1->installEventFilter(this);
    Word_Search->installEventFilter(this);
    ClientLayout()->addWidget(DBGrid1, 1);

    Localizar1 = AddMenuItem(PopupMenu2, QStringLiteral("Localizar1"), {}, Qt::Key_Return);

    ui::connectGuarded(DBGrid1, &DataGridView::RecordDoubleClicked, this,
                       &WordSearchDialog::DBGrid1DblClick);
    ui::connectGuarded(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
                       &WordSearchDialog::DBGrid1TitleClick);
    ui::connectGuarded(Pesquisar1, &QAction::triggered, this, &WordSearchDialog::Pesquisar1Click);
    ui::connectGuarded(Localizar1, &QAction::triggered, this, &WordSearchDialog::Localizar1Click);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A scroll area reports the position in viewport coordinates, so the viewport does the
        // mapping; the grid itself would be off by its header.
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });
}

WordSearchDialog::~WordSearchDialog()
{
    // Derived dialogs follow the grid's model, and their part is gone by now: detaching the
    // dataset resets the model, which must reach none of them.
    if (controlsBuilt())
        disconnect(DBGrid1->model(), nullptr, this, nullptr);
}

void WordSearchDialog::retranslateUi()
{
    LookupDialog::retranslateUi();
    // A language change can arrive before the controls exist. Their captions are set here once
    // they do.
    if (!controlsBuilt())
        return;
    RadioMaiuscula->setText(tr("&Maiúsculas"));
    ui::setAccessibleFromCaption(RadioMaiuscula, RadioMaiuscula->text());
    RadioMinuscula->setText(tr("Mi&núsculas"));
    ui::setAccessibleFromCaption(RadioMinuscula, RadioMinuscula->text());
    RadioIdentico->setText(tr("&Idêntico"));
    ui::setAccessibleFromCaption(RadioIdentico, RadioIdentico->text());
    ComboBox1->setAccessibleName(tr("Coluna"));
    ComboBox2->setAccessibleName(tr("Comparação"));
    Word_Search->setAccessibleName(tr("Palavra"));
    DBGrid1->setAccessibleName(tr("Pesquisa"));
    // The item data keeps the untranslated operator, so the visible text can be made anew for any
    // language without touching what runSearch passes on.
    for (int i = 0; i < ComboBox2->count(); ++i)
        ComboBox2->setItemText(i, tr(qPrintable(ComboBox2->itemData(i).toString())));
}

// The match modes, for the translation catalogues.
[[maybe_unused]] constexpr const char* kMatchModes[] = {
    QT_TRANSLATE_NOOP("WordSearchDialog", "Iniciado"),
    QT_TRANSLATE_NOOP("WordSearchDialog", "Finalizado"),
    QT_TRANSLATE_NOOP("WordSearchDialog", "Contendo")};

void WordSearchDialog::setMatchModes(const QStringList& operators)
{
    ComboBox2->clear();
    // The text is translated and the data is not: Predicado knows "Contendo" and its like only in
    // this spelling.
    for (const QString& op : operators)
        ComboBox2->addItem(tr(qPrintable(op)), op);
}

QString WordSearchDialog::Predicado(const QString& operador, const QString& valor) const
{
    return lookup::Predicado(operador, valor);
}

// ---- statement -----------------------------------------------------------------------------

void WordSearchDialog::buildStatement(const QString& sql, const QString& orderField)
{
    Query->Close();
    TStringList& lines = Query->SQL();
    lines.Clear();
    // The caller's statement becomes an inline view, so a search can name its result columns
    // whatever joins or conditions it holds. The brackets stand on lines of their own, which keeps
    // a trailing line comment in the statement from swallowing the closing one.
    lines.Add(QStringLiteral("SELECT * FROM ("));
    lines.Add(sql);
    lines.Add(QStringLiteral(")"));
    // The markers go in even with nothing to search or sort yet; setSearchLine and setOrdering
    // look for them later. There is no WHERE line until the first search.
    lines.Add(lookup::kWhereMarker);
    lines.Add(lookup::kOrderByMarker);
    // A blank name leaves the statement without an ORDER BY line.
    if (!framework::statement::Trimmed(orderField).isEmpty())
        lines.Add(QStringLiteral("ORDER BY ") + framework::statement::QuotedIdentifier(
                                                    framework::statement::Trimmed(orderField)));
}

void WordSearchDialog::fillSearchColumns()
{
    ComboBox1->clear();
    // The names come from the query's field list, so that list must be filled before this call.
    // They go into the search line through currentText and therefore stay untranslated.
    for (int i = 0; i < Query->FieldCount(); ++i)
        ComboBox1->addItem(Query->Fields(i).FieldName());
}

void WordSearchDialog::selectItem(QComboBox* combo, int index)
{
    // An index outside the list clears the selection: with three items, 3 and -1 both leave
    // nothing selected.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

lookup::LetterCase WordSearchDialog::letterCase() const
{
    if (RadioMaiuscula->isChecked())
        return lookup::LetterCase::Upper;
    if (RadioMinuscula->isChecked())
        return lookup::LetterCase::Lower;
    // "Idêntico" is what remains when neither of the other two is checked, so no chosen button
    // also means as typed.
    return lookup::LetterCase::AsTyped;
}

void WordSearchDialog::runSearch()
{
    Hourglass hourglass;
    // The operator is read from the item data, not from the translated text. An unknown or missing
    // one makes Predicado raise before the statement is changed, so the old search stays in place.
    lookup::setSearchLine(Query->SQL(),
                          lookup::searchLine(ComboBox1->currentText(), Word_Search->text(),
                                             ComboBox2->currentData().toString(), letterCase()));
    Query->Open();
}

Variant WordSearchDialog::resultOf(int resultField) const
{
    // OK on an empty result gives a null value, the same as Cancel, and callers cannot tell the
    // two apart.
    if (!Query->Active() || Query->IsEmpty())
        return {};
    // Positions count from 1 and Fields from 0, so resultField 1 reads Fields(0). The position is
    // not checked here and must lie within 1 and FieldCount.
    return Query->Fields(resultField - 1).Value();
}

Variant WordSearchDialog::showAndPick(int resultField)
{
    // The guard also closes the query when ShowModal throws. On OK the return value is built
    // before the guard runs, so resultOf still finds the query open.
    auto closeQuery = qScopeGuard([this] { Query->Close(); });
    if (ShowModal() != mrOk)
        return {};
    return resultOf(resultField);
}

// ---- handlers ------------------------------------------------------------------------------

void WordSearchDialog::DBGrid1DblClick()
{
    // Going through the button gives a double click whatever OK does in the dialog.
    B_OK->click();
}

void WordSearchDialog::DBGrid1TitleClick(int column)
{
    // A column with no field behind it cannot be sorted by, and the click is ignored.
    TField* field = DBGrid1->Model()->FieldOfColumn(column);
    if (!field)
        return;
    // The name is taken as a copy, so nothing below depends on the field object while the query
    // reopens.
    const QString name = field->FieldName();
    Hourglass hourglass;
    // Only the part from the ordering marker on changes, so the current search still applies to
    // the sorted rows.
    lookup::setOrdering(Query->SQL(), name);
    Query->Open();
}

void WordSearchDialog::Word_SearchKeyDown(int key)
{
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        searchClick();
}

void WordSearchDialog::Localizar1Click()
{
    searchClick();
    // The focus moves only after the search returned; when it throws, the user stays where the
    // word can be corrected.
    DBGrid1->setFocus();
}

void WordSearchDialog::Pesquisar1Click()
{
    searchClick();
}

void WordSearchDialog::controlKeyDown(QWidget* control, int key)
{
    // The grid's keys arrive here too and do nothing in this class; derived dialogs override this
    // method to handle them.
    if (control == Word_Search)
        Word_SearchKeyDown(key);
}

// A control's key-down handler runs after the form's key preview, on the key the form lets through.
bool WordSearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && controlsBuilt() &&
        (watched == Word_Search || watched == DBGrid1)) {
        // The first pass hands the key to the base class for the form's preview. If the key comes
        // back to this filter during that call, the flag sends it on to the control's handler
        // instead of into a second preview.
        if (KeyPreview() && !m_previewing) {
            m_previewing = true;
            // The flag is cleared on every way out, an exception included; left set, it would
            // switch the preview off for all later keys.
            auto reset = qScopeGuard([this] { m_previewing = false; });
            return LookupDialog::eventFilter(watched, event);
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A handler that failed has used up the key, so the control does not act on it as well.
        if (!ui::runGuarded([&] { controlKeyDown(static_cast<QWidget*>(watched), key); }))
            return true;
    }
    return LookupDialog::eventFilter(watched, event);
}

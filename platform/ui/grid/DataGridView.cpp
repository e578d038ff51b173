/*
 * Joins a table view to a dataset through DataSetModel, keeping the current row equal to the
 * current record in both directions. A user's move goes from currentChanged to SetRecNo; a move of
 * the dataset comes back as CurrentRowChanged into followRecord, and m_syncing stops either from
 * answering the other. Further rows are fetched from a zero-interval timer, which scrolling,
 * geometry changes and inserted rows restart until the last row lies below the viewport.
 */
#include "platform/ui/grid/DataGridView.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTimer>
#include <algorithm>

namespace {

// Titles wider than their column end in an ellipsis instead of being cut at both sides.
class ElidingHeaderView : public QHeaderView
{
public:
    using QHeaderView::QHeaderView;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
        // A 100-pixel section with a margin of 4 leaves 92 for the text; a sort mark of 16 takes
        // 16 + 4 more and leaves 72. Very narrow sections can go below zero, hence the max()
        // below.
        int width = sectionSize(logicalIndex) - 2 * margin;
        if (option->sortIndicator != QStyleOptionHeader::None)
            width -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, option, this) + margin;
        option->text =
            option->fontMetrics.elidedText(option->text, Qt::ElideRight, std::max(0, width));
    }
};

} // namespace

DataGridView::DataGridView(QWidget* parent)
    : QTableView(parent), m_model(new DataSetModel(this)), m_fetchTimer(new QTimer(this))
{
    auto* header = new ElidingHeaderView(Qt::Horizontal, this);
    header->setSectionsClickable(true); // as the table view's own header: titles sort
    setHorizontalHeader(header);
    setModel(m_model);
    m_fetchTimer->setSingleShot(true);
    // Fires once control is back in the event loop, so fetching does not run inside a layout pass
    // or a model announcement, and several starts in a row merge into one check.
    m_fetchTimer->setInterval(0);
    connect(m_fetchTimer, &QTimer::timeout, this, &DataGridView::fetchWhileLastRowShows);
    connect(m_model, &QAbstractItemModel::rowsInserted, m_fetchTimer, qOverload<>(&QTimer::start));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    // Connected after setModel, so the view's own reset, which drops the current index, has run
    // first. RecNo counts from 1 and rows from 0, hence the subtraction.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        if (TDataSet* ds = m_model->DataSet(); ds && ds->RecNo() > 0)
            followRecord(ds->RecNo() - 1);
    });
    connect(m_model, &DataSetModel::CurrentRowChanged, this, &DataGridView::followRecord);
}

void DataGridView::SetDataSource(TDataSource* source)
{
    m_model->SetDataSource(source);
}

void DataGridView::SetColumns(const QList<GridColumn>& columns)
{
    m_model->SetColumns(columns);
    applyColumns();
}

void DataGridView::applyColumns()
{
    const QList<GridColumn>& columns = m_model->Columns();
    for (int i = 0; i < columns.size(); ++i) {
        setColumnHidden(i, !columns[i].Visible);
        setColumnWidth(i, columns[i].Width);
    }
    if (!columns.isEmpty())
        horizontalHeader()->setStretchLastSection(true);
}

int DataGridView::FocusedColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

void DataGridView::SetFocusedColumn(int column)
{
    // With no current cell, row 0 is chosen, and through currentChanged this can move the dataset
    // to its first record.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (m_model->rowCount() == 0) {
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentIndex(m_model->index(row, column));
}

void DataGridView::followRecord(int row)
{
    // A record beyond the rows announced so far has no row to select, so the current cell stays
    // put.
    if (m_syncing || row < 0 || row >= m_model->rowCount())
        return;
    m_syncing = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(m_model->index(row, column));
    m_syncing = false;
}

void DataGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // While rows are inserted or removed the view shifts its current index by itself; that must
    // not turn into a move of the dataset. Moving between columns of one row is ignored too.
    if (m_syncing || m_model->rowsChanging() || !current.isValid() ||
        current.row() == previous.row())
        return;
    TDataSet* ds = m_model->DataSet();
    if (!ds || !ds->Active() || ds->RecNo() == current.row() + 1)
        return;
    m_syncing = true;
    // SetRecNo may throw; with m_syncing left set, both directions would stay cut off for good.
    try {
        ds->SetRecNo(current.row() + 1);
    } catch (...) {
        m_syncing = false;
        throw;
    }
    m_syncing = false;
}

void DataGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // A double click on the empty area below the rows opens no record.
    if (indexAt(event->position().toPoint()).isValid())
        emit RecordDoubleClicked();
}

// Item views ask for more rows only while the first column of the last row is on screen, so a
// grid whose first column is hidden or scrolled away would stop after its first rows. The
// vertical place of the last row decides here, whichever columns show.
void DataGridView::fetchWhileLastRowShows()
{
    if (!isVisible() || !m_model->canFetchMore({}))
        return;
    // With 18-pixel rows, a 300-pixel viewport and no scrolling, last row 16 starts at 288 and
    // asks for more, while last row 17 starts at 306 and ends the fetching. An empty grid gives -1
    // and also asks.
    const int last = m_model->rowCount() - 1;
    if (last < 0 || rowViewportPosition(last) < viewport()->height())
        m_model->fetchMore({}); // the rows it brings re-arm the check
}

void DataGridView::updateGeometries()
{
    QTableView::updateGeometries();
    // Only arms the timer: fetching here would insert rows while the view is still laying itself
    // out.
    m_fetchTimer->start();
}

void DataGridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    m_fetchTimer->start();
}

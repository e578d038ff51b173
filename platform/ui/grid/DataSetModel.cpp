/*
 * Shows the fetched rows of a dataset as a flat table and turns the data source's signals into
 * model announcements. m_rows is the number of rows the views have been told of; it may trail the
 * dataset's FetchedCount until rowsFetched catches up. m_announcing marks a reset or a catch-up in
 * progress, because views react to these by fetching again and announcements must not nest.
 * m_effective holds the columns in use, rebuilt by SetColumns and by reset.
 */
#include "platform/ui/grid/DataSetModel.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSet* DataSetModel::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void DataSetModel::SetDataSource(TDataSource* source)
{
    // Cuts all connections from the old source, including the lambdas below, since they have this
    // model as their context; otherwise it would go on changing m_rows.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &TDataSource::DataSetChanged, this, &DataSetModel::reset);
        connect(source, &TDataSource::RowsFetched, this, &DataSetModel::rowsFetched);
        connect(source, &TDataSource::DataChanged, this, &DataSetModel::fieldChanged);
        connect(source, &TDataSource::RowAboutToBeInserted, this, [this](int row) {
            // Remembers whether the begin call was made, so the matching RowInserted knows whether
            // to close it or to reset instead. A row equal to m_rows is allowed, as it appends at
            // the end.
            m_rowChange = row >= 0 && row <= m_rows && !m_announcing;
            if (m_rowChange)
                beginInsertRows({}, row, row);
        });
        connect(source, &TDataSource::RowInserted, this, [this](int) {
            if (!m_rowChange)
                return reset();
            // The count changes between the begin and end calls, because views read rowCount() as
            // soon as endInsertRows announces the rows.
            ++m_rows;
            m_rowChange = false;
            endInsertRows();
        });
        connect(source, &TDataSource::RowAboutToBeRemoved, this, [this](int row) {
            // Unlike an insertion, a removal needs an existing row: with 10 rows, 9 is the highest
            // accepted, and 10 leads to a reset.
            m_rowChange = row >= 0 && row < m_rows && !m_announcing;
            if (m_rowChange)
                beginRemoveRows({}, row, row);
        });
        connect(source, &TDataSource::RowRemoved, this, [this](int) {
            if (!m_rowChange)
                return reset();
            --m_rows;
            m_rowChange = false;
            endRemoveRows();
        });
        connect(source, &TDataSource::StateChanged, this, [this] { fieldChanged(nullptr); });
        connect(source, &TDataSource::RecordChanged, this, [this] {
            // Turns the 1-based record number into a row; a RecNo of 0 goes out as -1, which
            // DataGridView::followRecord ignores.
            if (TDataSet* ds = DataSet())
                emit CurrentRowChanged(ds->RecNo() - 1);
        });
    }
    reset();
}

void DataSetModel::SetColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    // Rebuilt inside the reset, so views do not meet a changed column count without notice.
    m_effective = effectiveColumns();
    endResetModel();
}

QList<GridColumn> DataSetModel::effectiveColumns() const
{
    // Columns set by the caller win over the dataset's fields and stand even while the dataset is
    // closed.
    if (!m_columns.isEmpty())
        return m_columns;
    QList<GridColumn> columns;
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return columns;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const TField& field = ds->Fields(i);
        GridColumn column;
        column.Name = field.FieldName();
        column.FieldName = field.FieldName();
        column.Caption = field.Caption();
        column.Visible = field.Visible;
        columns.append(column);
    }
    return columns;
}

void DataSetModel::reset()
{
    // A reset can start inside another announcement. The old flag is put back at the end, and the
    // catch-up is left to the outermost call.
    const bool nested = m_announcing;
    m_announcing = true;
    beginResetModel();
    TDataSet* ds = DataSet();
    m_rows = ds && ds->Active() ? ds->FetchedCount() : 0;
    m_effective = effectiveColumns();
    endResetModel();
    m_announcing = nested;
    if (!nested)
        rowsFetched(0, 0);
}

void DataSetModel::rowsFetched(int, int)
{
    // Views fetch again while this model announces a change: such fetches are announced
    // afterwards, one change at a time.
    if (m_announcing)
        return;
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    m_announcing = true;
    // The count is read again after each pass because endInsertRows can make a view fetch more.
    // With 50 rows known and 100 fetched, rows 50 to 99 are announced; if 50 more arrive
    // meanwhile, the next pass announces 100 to 149.
    for (int fetched = ds->FetchedCount(); m_rows < fetched; fetched = ds->FetchedCount()) {
        beginInsertRows({}, m_rows, fetched - 1);
        m_rows = fetched;
        endInsertRows();
    }
    m_announcing = false;
}

// Refreshes the whole current row whichever field changed, so the null passed for a state change
// works as well. A record whose row is not announced yet is skipped.
void DataSetModel::fieldChanged(TField*)
{
    TDataSet* ds = DataSet();
    if (!ds || m_rows == 0 || ds->RecNo() < 1)
        return;
    const int row = ds->RecNo() - 1;
    if (row < m_rows)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

TField* DataSetModel::FieldOfColumn(int column) const
{
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || column < 0 || column >= m_effective.size())
        return nullptr;
    return ds->FindField(m_effective[column].FieldName);
}

// Gives the first match among the columns in use, ignoring case, or -1.
int DataSetModel::ColumnOfField(const QString& fieldName) const
{
    for (int i = 0; i < m_effective.size(); ++i)
        if (m_effective[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_effective.size());
}

QString DataSetModel::CellText(int row, int column) const
{
    TField* field = FieldOfColumn(column);
    if (!field)
        return {};
    // DataSet() needs no check here: FieldOfColumn returns a field only while there is an open
    // dataset.
    const Variant value = DataSet()->ValueAt(row, field->Index());
    // Tested before formatting, so a null number shows as an empty cell and not as a formatted
    // zero.
    if (variant::IsNull(value))
        return {};
    if (!field->DisplayFormat.isEmpty() &&
        (field->DataType() == TFieldType::ftFloat || field->DataType() == TFieldType::ftInteger))
        return FormatFloat(field->DisplayFormat, variant::ToFloat(value));
    // Bytes of a blob field are replaced by a fixed mark; those of other field types are shown as
    // UTF-8 text.
    if (value.typeId() == QMetaType::QByteArray)
        return field->DataType() == TFieldType::ftBlob ? QStringLiteral("(BLOB)")
                                                       : QString::fromUtf8(value.toByteArray());
    return variant::ToString(value);
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    // Also covers an index kept from before rows or columns were taken away.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_effective.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    // Alignments go out as plain ints, as views read them: a QFlags value would register a
    // metatype that outlives this library once it is unloaded.
    case Qt::TextAlignmentRole:
        return int(m_effective[index.column()].Alignment);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range fall back to Qt's default, which numbers sections from
    // 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_effective.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_effective[section].Caption;
    case Qt::TextAlignmentRole:
        return int(m_effective[section].HeaderAlignment);
    default:
        return {};
    }
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    TDataSet* ds = DataSet();
    return !parent.isValid() && ds && ds->CanFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    // Only asks the dataset for a block. The new rows are announced by rowsFetched on the source's
    // RowsFetched signal, so inserting them here as well would count them twice.
    if (TDataSet* ds = DataSet(); ds && !parent.isValid())
        ds->FetchMore(FetchBlock);
}

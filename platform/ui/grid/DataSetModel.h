#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include "platform/db/TDataSource.h"

class TDataSource;
class TDataSet;
class TField;

// A column of a data-aware view: caption, bound field, width, visibility, header alignment.
struct GridColumn
{
    QString Name;
    QString Caption;
    QString FieldName;
    int Width = 64;
    bool Visible = true;
    Qt::Alignment HeaderAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Table model over a data source's dataset. Rows come in as the view scrolls (canFetchMore /
// fetchMore); the model's row count follows the rows the dataset has fetched. A row the dataset
// inserts or removes is announced as that one row, so views keep their place and selection.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return m_source; }
    TDataSet* DataSet() const;

    // Columns; when none is given every visible field of the dataset is a column.
    void SetColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& Columns() const { return m_columns; }
    TField* FieldOfColumn(int column) const;
    int ColumnOfField(const QString& fieldName) const;

    int FetchBlock = 64;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // True while a row the dataset inserts or removes is being announced: views must not move
    // the dataset's record then (the dataset moves it itself and says so after).
    bool rowsChanging() const { return m_rowChange; }

    // The text a cell shows: display formats applied, dates in the short date format.
    QString CellText(int row, int column) const;

signals:
    void CurrentRowChanged(int row);

private:
    void reset();
    void rowsFetched(int first, int last);
    void fieldChanged(TField* field);
    QList<GridColumn> effectiveColumns() const;

    QPointer<TDataSource> m_source;
    QList<GridColumn> m_columns;
    QList<GridColumn> m_effective;
    int m_rows = 0;
    bool m_announcing = false;
    bool m_rowChange = false; // between a row's "about to" and its done signal
};

#pragma once

#include "platform/ui/grid/DataSetModel.h"

#include <QTableView>

class QTimer;
class TDataSource;

// A table view bound to a data source: rows come in as it scrolls, and its current row follows
// the dataset's current record both ways.
class DataGridView : public QTableView
{
    Q_OBJECT
public:
    explicit DataGridView(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return m_model->DataSource(); }
    DataSetModel* Model() const { return m_model; }

    void SetColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& Columns() const { return m_model->Columns(); }
    // Index of the focused column among the columns.
    int FocusedColumn() const;
    void SetFocusedColumn(int column);

signals:
    void RecordDoubleClicked();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void applyColumns();
    void followRecord(int row);
    void fetchWhileLastRowShows();

    DataSetModel* m_model;
    QTimer* m_fetchTimer;
    bool m_syncing = false;
};

// The classic data grid: the selected column moves with SelectedIndex among FieldCount columns.
class TDBGrid : public DataGridView
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr) : DataGridView(parent) {}
    int SelectedIndex() const { return FocusedColumn(); }
    void SetSelectedIndex(int index) { SetFocusedColumn(index); }
    int FieldCount() const { return Model()->columnCount(); }
};

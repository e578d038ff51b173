#pragma once

#include <QObject>

class TDataSet;
class TField;
Q_DECLARE_OPAQUE_POINTER(TField*)
Q_DECLARE_METATYPE(TField*)

// What a dataset tells its data sources.
enum class DataEvent
{
    StateChange,          // inactive, browse, edit, insert
    RecordChange,         // the cursor moved to another record
    FieldChange,          // a field of the current record changed (null: whole record)
    DataSetChange,        // opened, closed or re-read as a whole
    RowsFetched,          // rows appended by lazy fetching
    UpdateRecord,         // controls must write pending edits into the record
    RowAboutToBeInserted, // one row is about to appear at a position
    RowInserted,
    RowAboutToBeRemoved, // one row is about to go
    RowRemoved
};

// Links a dataset to data-aware controls and grids: tells them about state, record and data
// changes. Insert, delete and cancel announce the one row they touch, so a grid keeps its place
// and selection.
class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr) : QObject(parent) {}
    ~TDataSource() override;

    TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet* dataSet);
    bool Enabled = true;

signals:
    void StateChanged();             // inactive, browse, edit, insert
    void RecordChanged();            // the cursor moved to another record
    void DataChanged(TField* field); // a field of the current record changed (null: whole record)
    void DataSetChanged();           // opened, closed or re-read as a whole
    void RowsFetched(int first, int last); // rows appended by lazy fetching (0-based)
    void UpdateData();                     // controls must write pending edits into the record
    // One row inserted (Insert, Append) or removed (Delete, Cancel of an insert), 0-based. The
    // "about to" signals come before the dataset changes, the others after.
    void RowAboutToBeInserted(int row);
    void RowInserted(int row);
    void RowAboutToBeRemoved(int row);
    void RowRemoved(int row);

private:
    friend class TDataSet;
    // The one entry through which the dataset notifies: `first` and `last` are rows, `field` the
    // changed field.
    void dataEvent(DataEvent event, int first, int last, TField* field);

    TDataSet* m_dataSet = nullptr;
};

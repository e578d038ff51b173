#pragma once

#include <QObject>

class TDataSet;
class TField;
Q_DECLARE_OPAQUE_POINTER(TField*)
Q_DECLARE_METATYPE(TField*)

// Links a dataset to data-aware controls and grids: tells them about state, record and data
// changes.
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
    void DataSetChanged();           // opened, closed, rows inserted, deleted or re-read
    void RowsFetched(int first, int last); // rows appended by lazy fetching (0-based)
    void UpdateData();                     // controls must write pending edits into the record

private:
    friend class TDataSet;
    TDataSet* m_dataSet = nullptr;
};

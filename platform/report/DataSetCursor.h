#pragma once

#include "platform/report/DataCursor.h"

#include "platform/db/TDataSet.h"

#include <QPointer>

class TDataSource;

namespace report {

// A report's view of a dataset of the data layer (directly or through a data source). A run moves
// the dataset itself, so hooks that read the dataset's fields see the row being printed; the
// record the dataset was on before First() is restored once the run reaches the end.
//
// A run that stops early (a failure while laying out) leaves the dataset where it stopped until
// RestorePosition() is called or the cursor is destroyed.
class DataSetCursor : public DataCursor
{
public:
    explicit DataSetCursor(TDataSet* dataSet = nullptr);
    explicit DataSetCursor(TDataSource* source);
    ~DataSetCursor() override;
    DataSetCursor(const DataSetCursor&) = delete;
    DataSetCursor& operator=(const DataSetCursor&) = delete;

    void SetDataSet(TDataSet* dataSet);
    void SetDataSource(TDataSource* source);
    // The dataset read: the data source's current dataset when one is set.
    TDataSet* DataSet() const;

    // A closed dataset (or none) has no rows.
    void First() override;
    bool Eof() const override;
    void Next() override;
    // The field's value; invalid for an unknown field or past the end.
    QVariant Value(const QString& field) const override;
    // The field's own display text (display format, the module's date format).
    QString DisplayText(const QString& field) const override;

    // Returns the dataset to the record it was on when the run began; nothing when no run is
    // pending.
    void RestorePosition();

private:
    void Finish();
    TField* Field(const QString& name) const;

    TDataSet* m_dataSet = nullptr;
    QPointer<TDataSource> m_source;
    bool m_useSource = false;
    bool m_atEnd = true;
    bool m_pending = false; // a run moved the dataset and has not restored it yet
    TBookmark m_bookmark = 0;
};

} // namespace report

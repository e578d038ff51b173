/*
 * Walks a live dataset for a report and puts it back where it was. First bookmarks the current
 * record, Next moves the dataset itself, and reaching the end goes through Finish, which restores
 * the bookmark. Field reads go to whatever row the dataset is on.
 */
#include "platform/report/DataSetCursor.h"

#include "platform/db/TDataSource.h"

namespace report {

DataSetCursor::DataSetCursor(TDataSet* dataSet) : m_dataSet(dataSet) {}

DataSetCursor::DataSetCursor(TDataSource* source) : m_source(source), m_useSource(true) {}

DataSetCursor::~DataSetCursor()
{
    try {
        RestorePosition();
    } catch (...) {
        // A dataset that can no longer move keeps its position.
    }
}

void DataSetCursor::SetDataSet(TDataSet* dataSet)
{
    // Must come before the members change, because the bookmark belongs to the dataset that
    // DataSet() still returns here.
    RestorePosition();
    m_dataSet = dataSet;
    m_source = nullptr;
    m_useSource = false;
    m_atEnd = true;
}

void DataSetCursor::SetDataSource(TDataSource* source)
{
    RestorePosition();
    m_dataSet = nullptr;
    m_source = source;
    m_useSource = true;
    m_atEnd = true;
}

TDataSet* DataSetCursor::DataSet() const
{
    if (m_useSource)
        return m_source ? m_source->DataSet() : nullptr;
    return m_dataSet;
}

void DataSetCursor::First()
{
    TDataSet* ds = DataSet();
    m_atEnd = false;
    if (!ds || !ds->Active()) {
        m_atEnd = true;
        return;
    }
    // A second First() during a run keeps the first bookmark, not the row the run had reached.
    if (!m_pending) {
        m_bookmark = ds->GetBookmark();
        m_pending = true;
    }
    ds->First();
    if (ds->Eof())
        Finish();
}

bool DataSetCursor::Eof() const
{
    // Needed because the restored dataset is usually not at its own end any more.
    if (m_atEnd)
        return true;
    const TDataSet* ds = DataSet();
    return !ds || !ds->Active() || ds->Eof();
}

void DataSetCursor::Next()
{
    if (Eof())
        return;
    TDataSet* ds = DataSet();
    ds->Next();
    if (ds->Eof())
        Finish();
}

void DataSetCursor::Finish()
{
    m_atEnd = true;
    RestorePosition();
}

void DataSetCursor::RestorePosition()
{
    if (!m_pending)
        return;
    // Cleared before the move, so a move that throws is not tried again.
    m_pending = false;
    TDataSet* ds = DataSet();
    if (ds && ds->Active() && m_bookmark != 0 && ds->BookmarkValid(m_bookmark))
        ds->GotoBookmark(m_bookmark);
}

TField* DataSetCursor::Field(const QString& name) const
{
    if (Eof())
        return nullptr;
    return DataSet()->FindField(name);
}

QVariant DataSetCursor::Value(const QString& field) const
{
    const TField* f = Field(field);
    return f ? f->Value() : QVariant();
}

QString DataSetCursor::DisplayText(const QString& field) const
{
    const TField* f = Field(field);
    return f ? f->DisplayText() : QString();
}

} // namespace report

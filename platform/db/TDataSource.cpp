/*
 * Relays a dataset's events to Qt listeners: dataEvent turns each event into its signal.
 * SetDataSet and the destructor keep the pointer and the dataset's registration in step, so a
 * switch detaches from the old dataset before attaching to the new one.
 */
#include "platform/db/TDataSource.h"

#include "platform/db/TDataSet.h"

TDataSource::~TDataSource()
{
    if (m_dataSet)
        m_dataSet->DetachDataSource(this);
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    // Setting the same dataset again neither registers twice nor emits anything.
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->DetachDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->AttachDataSource(this);
    // Emitted directly, not through dataEvent, so listeners learn of a new or null dataset even
    // while Enabled is false.
    emit StateChanged();
    emit DataSetChanged();
}

void TDataSource::dataEvent(DataEvent event, int first, int last, TField* field)
{
    if (!Enabled)
        return;
    switch (event) {
    case DataEvent::StateChange:
        emit StateChanged();
        break;
    case DataEvent::RecordChange:
        emit RecordChanged();
        break;
    case DataEvent::FieldChange:
        emit DataChanged(field);
        break;
    case DataEvent::DataSetChange:
        emit DataSetChanged();
        break;
    case DataEvent::RowsFetched:
        emit RowsFetched(first, last);
        break;
    case DataEvent::UpdateRecord:
        emit UpdateData();
        break;
    case DataEvent::RowAboutToBeInserted:
        emit RowAboutToBeInserted(first);
        break;
    case DataEvent::RowInserted:
        emit RowInserted(first);
        break;
    case DataEvent::RowAboutToBeRemoved:
        emit RowAboutToBeRemoved(first);
        break;
    case DataEvent::RowRemoved:
        emit RowRemoved(first);
        break;
    }
}

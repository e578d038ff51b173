/*
 * Relays a data source's signals to one control as requests to show or to write a value, and
 * carries the control's input back into the field. A change from the data side clears the pending
 * mark and asks for a redraw; a request to write is passed on only while input is pending. During
 * a write from the control, state and field signals bring no reload, so its own change does not
 * redraw it. The field is looked up by name at each use, so no pointer to it is kept across
 * closing and reopening.
 */
#include "platform/ui/TFieldDataLink.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"

TFieldDataLink::TFieldDataLink(QObject* parent) : QObject(parent) {}

void TFieldDataLink::SetDataSource(TDataSource* source)
{
    if (m_source == source)
        return;
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    connectSource();
    m_modified = false;
    emit DataChange();
}

void TFieldDataLink::SetFieldName(const QString& name)
{
    m_fieldName = name;
    m_modified = false;
    emit DataChange();
}

void TFieldDataLink::connectSource()
{
    if (!m_source)
        return;
    auto reload = [this] {
        m_modified = false;
        emit DataChange();
    };
    m_connections << connect(m_source, &TDataSource::StateChanged, this, [this, reload] {
        const bool editing = Editing();
        // Moving from dsEdit to dsInsert leaves both values true, so no EditingChange goes out.
        if (editing != m_editing) {
            m_editing = editing;
            emit EditingChange();
        }
        if (!m_writing)
            reload();
    });
    m_connections << connect(m_source, &TDataSource::RecordChanged, this, reload);
    m_connections << connect(m_source, &TDataSource::DataSetChanged, this, reload);
    m_connections << connect(m_source, &TDataSource::DataChanged, this,
                             &TFieldDataLink::onDataChanged);
    m_connections << connect(m_source, &TDataSource::UpdateData, this, [this] {
        if (m_modified)
            emit UpdateData();
    });
    m_connections << connect(m_source, &QObject::destroyed, this, [this] {
        // The QPointer already reads null when destroyed() arrives, so the control finds no field
        // when it reacts to DataChange.
        m_connections.clear();
        emit DataChange();
    });
}

void TFieldDataLink::onDataChanged(TField* field)
{
    if (m_writing)
        return;
    // Null stands for a change not tied to one field and reloads too; a change of another field
    // leaves pending input alone.
    if (field && field != Field())
        return;
    m_modified = false;
    emit DataChange();
}

TDataSet* TFieldDataLink::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

TField* TFieldDataLink::Field() const
{
    TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || m_fieldName.isEmpty())
        return nullptr;
    return dataSet->FindField(m_fieldName);
}

bool TFieldDataLink::Active() const
{
    const TDataSet* dataSet = DataSet();
    return dataSet && dataSet->Active();
}

bool TFieldDataLink::Editing() const
{
    const TDataSet* dataSet = DataSet();
    return dataSet && (dataSet->State() == TDataSetState::dsEdit ||
                       dataSet->State() == TDataSetState::dsInsert);
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly && m_source && m_source->Enabled && Field() != nullptr;
}

bool TFieldDataLink::Edit()
{
    if (!CanModify())
        return false;
    // Tested before IsEmpty(), so an insert in progress counts as editable whatever that reports.
    if (Editing())
        return true;
    TDataSet* dataSet = DataSet();
    if (dataSet->IsEmpty())
        return false;
    dataSet->Edit();
    return Editing();
}

void TFieldDataLink::UpdateRecord()
{
    if (m_modified)
        emit UpdateData();
}

void TFieldDataLink::WriteValue(const QVariant& value)
{
    write([&value](TField& field) { field.SetValue(value); });
}

void TFieldDataLink::WriteText(const QString& text, const QString& caption)
{
    write([&](TField& field) { field.SetText(text, caption); });
}

void TFieldDataLink::write(const std::function<void(TField&)>& writeField)
{
    TField* field = Field();
    if (!field)
        return;
    m_writing = true;
    try {
        writeField(*field);
    } catch (...) {
        // Left set, the flag would mute later field changes. m_modified is not cleared on this
        // path, so refused input stays pending.
        m_writing = false;
        throw;
    }
    m_writing = false;
    m_modified = false;
}

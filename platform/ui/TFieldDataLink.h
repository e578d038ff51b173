#pragma once

#include "platform/db/TDataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TDataSet;
class TField;

// Ties one control to one field of a data source's dataset: tells the control when to show the
// field again and when to write its pending input, and puts the dataset into editing when the
// person starts to change the value.
class TFieldDataLink : public QObject
{
    Q_OBJECT
public:
    explicit TFieldDataLink(QObject* parent = nullptr);

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return m_source; }
    void SetFieldName(const QString& name);
    const QString& FieldName() const { return m_fieldName; }

    TDataSet* DataSet() const;
    // The bound field, or null while the dataset is closed or has no field of that name.
    TField* Field() const;
    bool Active() const;
    // The dataset is in the edit or insert state.
    bool Editing() const;

    bool ReadOnly = false;
    // Active, bound to a field and not read-only.
    bool CanModify() const;
    // Makes the dataset editable for a change of the field (Edit when browsing); false when the
    // control may not change it.
    bool Edit();

    // The control holds input not yet written into the field.
    bool Modified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    // Writes pending input now (UpdateData); true when nothing was pending or the write succeeded.
    void UpdateRecord();
    // Writes a value into the field from the control (no DataChange echo to the control).
    void WriteValue(const QVariant& value);
    // Writes text a person typed (TField::SetText); a refusal names the field by `caption`.
    void WriteText(const QString& text, const QString& caption);

signals:
    // Show the field's value again (record moved, field changed, state changed).
    void DataChange();
    // Write the pending input into the field.
    void UpdateData();
    // The dataset entered or left editing.
    void EditingChange();

private:
    void write(const std::function<void(TField&)>& writeField);
    void connectSource();
    void onDataChanged(TField* field);

    QPointer<TDataSource> m_source;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
    bool m_modified = false;
    bool m_writing = false;
    bool m_editing = false;
};

#pragma once

#include <QString>
#include <QVariant>

namespace report {

// Forward-only view of the rows a report prints. Adapters wrap the data layer's datasets.
class DataCursor
{
public:
    virtual ~DataCursor() = default;

    virtual void First() = 0;
    virtual bool Eof() const = 0;
    virtual void Next() = 0;
    // The field's value in the current row; an invalid variant for an unknown field.
    virtual QVariant Value(const QString& field) const = 0;
    // The field's value as shown to a person; by default FormatDisplay() of Value().
    virtual QString DisplayText(const QString& field) const;
};

// Default display of a value: null as empty text, dates as dd/MM/yyyy (with the time when it is
// not midnight), numbers without exponent or trailing zeros, everything else as QVariant text.
QString FormatDisplay(const QVariant& value);

} // namespace report

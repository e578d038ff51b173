/*
 * Turns a cursor's field value into the text a person reads. DisplayText is the fallback for
 * cursors without display text of their own: it fetches the value and hands it to FormatDisplay,
 * which picks the form by the variant's type.
 */
#include "platform/report/DataCursor.h"

#include <QDateTime>
#include <cmath>

namespace report {

QString DataCursor::DisplayText(const QString& field) const
{
    return FormatDisplay(Value(field));
}

QString FormatDisplay(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // 12.0 prints as 12; the bound keeps large values and infinities out of the cast.
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    default:
        return value.toString();
    }
}

} // namespace report

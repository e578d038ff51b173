/*
 * Formats a value by its variant type once null and the empty format are out of the way.
 */
#include "platform/report/Format.h"

#include "platform/report/DataCursor.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace report {

QString FormatValue(const QVariant& value, const QString& format, const QLocale& locale)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (format.isEmpty())
        return FormatDisplay(value);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        // Integers pass through double as well, so those beyond 2^53 may lose their last digits.
        return FormatFloat(value.toDouble(), format, locale);
    case QMetaType::QDate:
        return locale.toString(value.toDate(), format);
    case QMetaType::QTime:
        return locale.toString(value.toTime(), format);
    case QMetaType::QDateTime:
        return locale.toString(value.toDateTime(), format);
    default:
        // Booleans and strings end up here, and the given format has no effect on them.
        return FormatDisplay(value);
    }
}

} // namespace report

/*
 * Converts database values to text, numbers and booleans, and maps calendar dates to and from a
 * count of days. Conversions deal with null before they look at the stored type. Integers, and
 * booleans that are neither stored as such nor text, go through ToFloat, which turns a date into
 * its day number. Dates become text through DateToStr, whose format is one setting shared by the
 * whole process.
 */
#include "platform/core/Variant.h"

#include "platform/core/Exception.h"

#include <cmath>

namespace variant {

bool IsNull(const Variant& v)
{
    return !v.isValid() || v.isNull();
}

QString ToString(const Variant& v)
{
    if (IsNull(v))
        return {};
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Whole values print without a decimal part. The limit keeps the cast within qint64, and
        // infinities and NaN fail the test, so they are not cast.
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const QString date = datetime::DateToStr(datetime::FromQDateTime(dt));
        // Midnight is taken to mean a date without a time. With the initial format, 1 May 2024 at
        // 00:00 gives "01/05/2024" and at 13:30 "01/05/2024 13:30:00".
        if (dt.time() == QTime(0, 0))
            return date;
        return date + dt.toString(QStringLiteral(" HH:mm:ss"));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

static double parseNumber(const QString& text)
{
    bool ok = false;
    QString t = text.trimmed();
    // The text is tried as written, with a decimal point, and only then with commas turned into
    // points. So "2,5" gives 2.5, while "1.234,50" becomes "1.234.50" and throws. Blank text fails
    // both attempts and throws too.
    double d = t.toDouble(&ok);
    if (!ok) {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        d = t.toDouble(&ok);
    }
    if (!ok)
        throw EVariantError(
            QStringLiteral("Could not convert variant of type (String) into type (Double): '%1'")
                .arg(text));
    return d;
}

double ToFloat(const Variant& v)
{
    if (IsNull(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return parseNumber(v.toString());
    case QMetaType::QDateTime:
        return datetime::FromQDateTime(v.toDateTime());
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw EVariantError(
                QStringLiteral("Could not convert variant of type (%1) into type (Double)")
                    .arg(QString::fromLatin1(v.typeName())));
        return d;
    }
    }
}

qint64 ToInteger(const Variant& v)
{
    // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<qint64>(std::llround(ToFloat(v)));
}

bool ToBoolean(const Variant& v)
{
    // There is no default for null here, unlike ToFloat, which gives 0.
    if (IsNull(v))
        throw EVariantError(
            QStringLiteral("Could not convert variant of type (Null) into type (Boolean)"));
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        // Text holding a number counts as well: "0" is false and "2" is true. The comma form that
        // parseNumber accepts is not tried, so "1,5" throws.
        const double d = t.toDouble(&ok);
        if (ok)
            return d != 0;
        throw EVariantError(
            QStringLiteral("Could not convert variant of type (String) into type (Boolean)"));
    }
    default:
        return ToFloat(v) != 0;
    }
}

} // namespace variant

namespace datetime {

static const QDate kEpoch(1899, 12, 30);
static constexpr qint64 kMSecsPerDay = 86400000;

QDateTime calendarValue(const QDate& date, const QTime& time)
{
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QDateTime calendarValue(const QDateTime& wallClock)
{
    // Invalid values and those already in UTC pass unchanged. Others are rebuilt from their own
    // date and time fields, so 10:00 local stays 10:00.
    if (!wallClock.isValid() || wallClock.timeSpec() == Qt::UTC)
        return wallClock;
    return calendarValue(wallClock.date(), wallClock.time());
}

TDateTime FromQDateTime(const QDateTime& dt)
{
    // The wall clock as written: the day-based type carries no time zone.
    const qint64 days = kEpoch.daysTo(dt.date());
    // The fraction is the part of the day elapsed, and it moves away from zero on both sides of
    // day 0. Noon on 1900-01-01 is 2.5; 06:00 on 1899-12-29 is day -1 with 0.25, giving -1.25.
    const double fraction = dt.time().msecsSinceStartOfDay() / double(kMSecsPerDay);
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime ToQDateTime(TDateTime value)
{
    // Before day 0 the fraction still counts forward from the day's midnight.
    qint64 days = static_cast<qint64>(std::trunc(value));
    // Takes the size of the fraction without its sign, the reverse of FromQDateTime: -1.25 gives
    // day -1 and 0.25, which is 06:00. Rounding to whole milliseconds absorbs floating-point
    // error.
    qint64 msecs = std::llround(std::fabs(value - std::trunc(value)) * kMSecsPerDay);
    // 1.999999999999 rounds to 86400000 ms, which is no valid time of day, so it becomes day 2 at
    // 00:00.
    if (msecs >= kMSecsPerDay) { // rounded up to the next midnight
        msecs -= kMSecsPerDay;
        ++days;
    }
    return calendarValue(kEpoch.addDays(days),
                         QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

TDateTime Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}
static QString& shortDateFormat()
{
    // Built on first use, so it is ready even for a call made while other static objects are being
    // initialised.
    static QString format = QStringLiteral("dd/mm/yyyy");
    return format;
}

void SetShortDateFormat(const QString& format)
{
    shortDateFormat() = format;
}

QString ShortDateFormat()
{
    return shortDateFormat();
}

QString DateToStr(TDateTime value)
{
    // Months are "mm" in the format's notation and "MM" in Qt's.
    QString qtFormat = shortDateFormat();
    qtFormat.replace(QLatin1String("mm"), QLatin1String("MM"));
    return ToQDateTime(value).date().toString(qtFormat);
}

} // namespace datetime

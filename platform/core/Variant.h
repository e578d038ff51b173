#pragma once

#include <QDateTime>
#include <QVariant>

// A value of any database type, or null. Null is an invalid QVariant or a null typed one.
using Variant = QVariant;

namespace variant {

bool IsNull(const Variant& v);
// Ordinary conversions; they raise EVariantError when the value cannot be converted.
QString ToString(const Variant& v); // null gives the empty text
double ToFloat(const Variant& v);   // null gives 0
qint64 ToInteger(const Variant& v); // null gives 0; rounds floats
bool ToBoolean(const Variant& v);   // null or non-boolean text raises

} // namespace variant

// Day-based date-time: one day is 1.0, day 0 is 1899-12-30 (0.125 is three hours).
using TDateTime = double;

namespace datetime {

// A date and time as a calendar value with no time zone, as Oracle's DATE: Qt::UTC stands for
// "no zone", so no conversion through local time (a midnight that daylight saving skips) can
// shift or lose it. Every QDateTime of the dataset layer is one.
QDateTime calendarValue(const QDate& date, const QTime& time = QTime(0, 0));
// The same wall clock as a calendar value (local or zoned values are re-stamped, not converted).
QDateTime calendarValue(const QDateTime& wallClock);

TDateTime FromQDateTime(const QDateTime& dt); // the wall clock as written
QDateTime ToQDateTime(TDateTime value);       // a calendar value
TDateTime Now();                              // the local wall clock
// The short date format of all date-to-text conversions, written as "dd/mm/yyyy".
void SetShortDateFormat(const QString& format);
QString ShortDateFormat();
QString DateToStr(TDateTime value);

} // namespace datetime

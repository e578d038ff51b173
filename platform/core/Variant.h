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

TDateTime FromQDateTime(const QDateTime& dt);
QDateTime ToQDateTime(TDateTime value);
TDateTime Now();
// The short date format of all date-to-text conversions, written as "dd/mm/yyyy".
void SetShortDateFormat(const QString& format);
QString ShortDateFormat();
QString DateToStr(TDateTime value);

} // namespace datetime

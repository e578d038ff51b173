#pragma once

#include "platform/core/FormatFloat.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace report {

// Numbers by a picture: the platform's one FormatFloat.
using ::FormatFloat;

// A value by a display format: numbers through FormatFloat(), dates and times through the Qt
// date-time format of the locale; other values, and every value when the format is empty, by
// FormatDisplay(). Null gives the empty text.
QString FormatValue(const QVariant& value, const QString& format, const QLocale& locale);

} // namespace report

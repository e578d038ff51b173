#pragma once

#include <QLocale>
#include <QString>

// Formats a number by a picture in the ERP's usual style: '0' a digit always shown, '#' a digit
// shown when significant, '.' the decimal point, ',' (anywhere in the integer part) thousands
// grouping; text before and after the picture is kept, quoted text ('...' or "...") literally.
// The locale gives the decimal and group separators. Examples (pt_BR): "#,##0.00" of 1234.5 is
// "1.234,50"; "Total:,0" of 3 is "Total:3"; "0.##" of 2.5 is "2,5".
QString FormatFloat(double value, const QString& picture,
                    const QLocale& locale = QLocale(QLocale::Portuguese, QLocale::Brazil));

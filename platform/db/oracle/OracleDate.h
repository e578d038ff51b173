#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Dates as the engine stores them ('YYYY-MM-DD HH:MM:SS', sortable text) and Oracle's format
// masks for TO_DATE and TO_CHAR.
namespace oracle::date {

// A DATE value: a calendar date and time with no time zone (Qt::UTC stands for "no zone"), so
// that no conversion through local time can skip or shift it (a midnight daylight saving skips).
// Every date this profile makes is one.
QDateTime Calendar(const QDate& date, const QTime& time = QTime(0, 0));

QString ToEngineText(const QDateTime& value);
// Engine text ('YYYY-MM-DD', 'YYYY-MM-DD HH:MM[:SS[.fff]]', 'T' allowed as separator).
std::optional<QDateTime> ParseEngineText(const QString& text);
// ANSI literal body: DATE 'YYYY-MM-DD', TIMESTAMP 'YYYY-MM-DD HH:MI:SS'.
std::optional<QDateTime> ParseLiteral(const QString& text);

// TO_DATE: parses by an Oracle mask, lenient about separators as Oracle is. On failure returns
// nothing and sets `error` to the Oracle text (ORA-01843, ORA-01858, ORA-01830 ...).
std::optional<QDateTime> ParseWithMask(const QString& value, const QString& mask, QString* error);
// TO_DATE without a mask: engine text, 'DD/MM/YYYY [HH24:MI[:SS]]' or 'YYYY-MM-DD'.
std::optional<QDateTime> ParseDefault(const QString& value, QString* error);

// TO_CHAR of a date by an Oracle mask.
QString FormatWithMask(const QDateTime& value, const QString& mask);

// Oracle's TRUNC of a date: 'DD' (default), 'MM'/'MON'/'MONTH', 'YYYY'/'YEAR', 'HH'/'HH24',
// 'MI'. Unknown units give nothing.
std::optional<QDateTime> Truncate(const QDateTime& value, const QString& unit);

} // namespace oracle::date

#pragma once

#include <QString>
#include <QStringList>

// Helpers for the texts of statements that screens rewrite: the two marker lines, quoting of
// names and values, trimming, and the date separator of the short date format. The browse and
// detail forms, the criteria filter and the word-search lookups all use these.
namespace framework::statement {

// The line after which a filter or search condition goes, and the line from which the rest of
// the statement is its ordering.
inline const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString kOrderByMarker = QStringLiteral("/* Clausula ORDER BY */");

// Whether a marker on the very first line of a statement counts.
enum class FirstLine
{
    Counts,
    Ignored,
};

// Index of the last line holding `marker` anywhere in it; -1 when none does.
int LastMarkerLine(const QStringList& lines, const QString& marker, FirstLine first);

// A name as a double-quoted identifier: double quotes doubled, NUL characters (which cannot stand
// in a statement) dropped.
QString QuotedIdentifier(const QString& name);
// The body of a single-quoted string literal: single quotes doubled, NUL characters dropped.
QString LiteralBody(const QString& value);
// The value as a single-quoted string literal.
QString QuotedLiteral(const QString& value);

// Blanks and control characters removed from both ends.
QString Trimmed(const QString& text);
// Whether the text holds a control character (line breaks included).
bool HasControlCharacter(const QString& text);

// The separator of a short date format ("dd/mm/yyyy" gives '/'): its first character that is not
// a letter; '/' when there is none.
QChar DateSeparator(const QString& shortDateFormat);

} // namespace framework::statement

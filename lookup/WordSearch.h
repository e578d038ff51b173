#pragma once

#include "framework/StatementText.h"

#include <QString>

class TDataSet;
class TStringList;

// Search style of the lookup dialogs: a plain pick list, or the list with the word search.
enum pgStyle
{
    pgSingle = 0,
    pgWordSearch = 1
};

// The search mechanism the lookup dialogs share. A lookup statement is the caller's statement
// wrapped as an inline view and followed by two marker lines; a search keeps exactly one line
// after the search marker, a title click replaces everything from the ordering marker on.
namespace lookup {

using framework::statement::kOrderByMarker;
using framework::statement::kWhereMarker;

// How the letters of the word and of the column are compared.
enum class LetterCase
{
    Upper, // both in capitals
    Lower, // both in small letters
    AsTyped
};

// Index of the last line holding `marker` anywhere in it; -1 when none does.
int lastLineHolding(const TStringList& sql, const QString& marker);

// The word in the letter case of the comparison, by the same Unicode rules as the database's
// UPPER and LOWER.
QString convertCase(const QString& word, LetterCase letters);
// The word as the search compares it: in the letter case of the comparison and, unless compared
// as typed, without accents (oracle::functions::UnaccentText), so "aliquota" finds "Alíquota".
QString searchWord(const QString& word, LetterCase letters);
// The column as the search compares it: quoted, and, unless compared as typed, inside the
// profile's UNACCENT_UPPER( ) or UNACCENT_LOWER( ) (UNACCENT of Upper or Lower, in one pass).
QString columnExpression(const QString& column, LetterCase letters);

// The predicate of a search: LIKE patterns for "Contendo", "Iniciado" and "Finalizado" (exact
// words), or one of the relational operators =, <, <=, >, >=, <> (anything else raises); the value
// (trimmed) always as a string literal.
QString Predicado(const QString& operador, const QString& valor);

// "WHERE <column expression> <predicate>" for a word searched in a column.
QString searchLine(const QString& column, const QString& word, const QString& operador,
                   LetterCase letters);

// Puts the search marker and `line` right after it, in place of the old marker and search line.
// A statement without a search marker gets one just before the ordering marker (or at the end).
void setSearchLine(TStringList& sql, const QString& line);

// Replaces everything from the ordering marker to the end by the marker and
// ORDER BY "<fieldName>".
void setOrdering(TStringList& sql, const QString& fieldName);

// Rows of an open dataset, counted up to two; the first row is current afterwards.
enum class Hits
{
    None,
    One,
    Many
};
Hits countHits(TDataSet& dataSet);

} // namespace lookup

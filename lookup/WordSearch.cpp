/*
 * Edits a lookup statement as a list of lines and builds the search text that goes into it.
 * searchLine joins a column expression and a predicate that went through the same letter case, so
 * both sides of the comparison agree. setSearchLine and setOrdering then find their places by the
 * marker lines, which have to stay in the order search, ordering. Opening the query again after an
 * edit is left to the caller.
 */
#include "lookup/WordSearch.h"

#include "platform/core/Exception.h"
#include "platform/core/TStringList.h"
#include "platform/db/TDataSet.h"
#include "platform/db/oracle/Functions.h"

#include <QObject>

namespace lookup {

namespace statement = framework::statement;

int lastLineHolding(const TStringList& sql, const QString& marker)
{
    // The last match counts, because the caller's own statement sits above the markers and may
    // hold the same text.
    return statement::LastMarkerLine(sql.Lines(), marker, statement::FirstLine::Counts);
}

QString convertCase(const QString& word, LetterCase letters)
{
    switch (letters) {
    case LetterCase::Upper:
        return oracle::functions::UpperText(word);
    case LetterCase::Lower:
        return oracle::functions::LowerText(word);
    case LetterCase::AsTyped:
        break;
    }
    return word;
}

QString searchWord(const QString& word, LetterCase letters)
{
    const QString converted = convertCase(word, letters);
    // This has to mirror columnExpression: with Upper, "Alíquota" becomes "ALÍQUOTA", then
    // "ALIQUOTA", and is compared with UNACCENT_UPPER of the column. Changing only one side would
    // lose matches.
    return letters == LetterCase::AsTyped ? converted : oracle::functions::UnaccentText(converted);
}

QString columnExpression(const QString& column, LetterCase letters)
{
    const QString quoted = statement::QuotedIdentifier(column);
    switch (letters) {
    case LetterCase::Upper:
        return QStringLiteral("UNACCENT_UPPER(") + quoted + QLatin1Char(')');
    case LetterCase::Lower:
        return QStringLiteral("UNACCENT_LOWER(") + quoted + QLatin1Char(')');
    case LetterCase::AsTyped:
        break;
    }
    return quoted;
}

QString Predicado(const QString& operador, const QString& valor)
{
    // Trimming comes before the pattern is put together, so " ALI " with "Iniciado" gives LIKE
    // 'ALI%'. An empty value with "Contendo" gives LIKE '%%', which matches every value but null.
    const QString value = statement::LiteralBody(statement::Trimmed(valor));
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE '%") + value + QStringLiteral("%' ");
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE '") + value + QStringLiteral("%' ");
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE '%") + value + QStringLiteral("' ");
    static const QStringList relational{QStringLiteral("="),  QStringLiteral("<"),
                                        QStringLiteral("<="), QStringLiteral(">"),
                                        QStringLiteral(">="), QStringLiteral("<>")};
    // The operator goes into the statement as it stands, outside the quotes, so only the listed
    // ones pass.
    if (!relational.contains(operador))
        throw Exception(QObject::tr("Operador de pesquisa desconhecido: %1").arg(operador));
    return operador + QStringLiteral(" '") + value + QStringLiteral("' ");
}

QString searchLine(const QString& column, const QString& word, const QString& operador,
                   LetterCase letters)
{
    return QStringLiteral("WHERE ") + columnExpression(column, letters) + QLatin1Char(' ') +
           Predicado(operador, searchWord(word, letters));
}

void setSearchLine(TStringList& sql, const QString& line)
{
    const QString& where = kWhereMarker;
    int ordering = lastLineHolding(sql, kOrderByMarker);
    // Without an ordering marker the end of the list takes its place, and the search block is
    // appended.
    if (ordering < 0)
        ordering = sql.Count();
    int search = lastLineHolding(sql, where);
    // A search marker below the ordering marker does not count, as WHERE must come before ORDER
    // BY.
    if (search < 0 || search > ordering)
        search = ordering;
    // With the search marker at 3, an old search line at 4 and the ordering marker at 5, two lines
    // go at index 3. The inserts then refill 3 and 4, and the ordering marker is at 5 again, so
    // repeated searches do not lengthen the statement.
    for (int n = ordering - search; n > 0; --n)
        sql.Delete(search);
    sql.Insert(search, where);
    sql.Insert(search + 1, line);
}

void setOrdering(TStringList& sql, const QString& fieldName)
{
    const QString& marker = kOrderByMarker;
    const int ordering = lastLineHolding(sql, marker);
    if (ordering >= 0)
        while (sql.Count() > ordering)
            sql.Delete(sql.Count() - 1);
    sql.Add(marker);
    sql.Add(QStringLiteral("ORDER BY ") + statement::QuotedIdentifier(fieldName));
}

Hits countHits(TDataSet& dataSet)
{
    if (dataSet.IsEmpty())
        return Hits::None;
    // One step past the first row tells one row from several without reading the rest.
    dataSet.First();
    dataSet.Next();
    const Hits hits = dataSet.Eof() ? Hits::One : Hits::Many;
    dataSet.First();
    return hits;
}

} // namespace lookup

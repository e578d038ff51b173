#include "lookup/WordSearch.h"

#include "platform/core/Exception.h"
#include "platform/core/TStringList.h"
#include "platform/db/TDataSet.h"
#include "platform/db/oracle/Functions.h"

#include <QObject>

namespace lookup {

namespace {

QString withoutNul(QString text)
{
    return text.remove(QChar(0));
}

bool blankOrControl(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

int lastLineHolding(const TStringList& sql, const QString& marker)
{
    for (int i = sql.Count() - 1; i >= 0; --i)
        if (sql[i].contains(marker))
            return i;
    return -1;
}

QString quotedIdentifier(const QString& name)
{
    QString body = withoutNul(name);
    body.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + body + QLatin1Char('"');
}

QString literalBody(const QString& value)
{
    QString body = withoutNul(value);
    body.replace(QLatin1Char('\''), QLatin1String("''"));
    return body;
}

QString trimmed(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && blankOrControl(text.at(first)))
        ++first;
    while (last > first && blankOrControl(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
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

QString columnExpression(const QString& column, LetterCase letters)
{
    const QString quoted = quotedIdentifier(column);
    switch (letters) {
    case LetterCase::Upper:
        return QStringLiteral("Upper(") + quoted + QLatin1Char(')');
    case LetterCase::Lower:
        return QStringLiteral("Lower(") + quoted + QLatin1Char(')');
    case LetterCase::AsTyped:
        break;
    }
    return quoted;
}

QString Predicado(const QString& operador, const QString& valor)
{
    const QString value = literalBody(trimmed(valor));
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE '%") + value + QStringLiteral("%' ");
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE '") + value + QStringLiteral("%' ");
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE '%") + value + QStringLiteral("' ");
    static const QStringList relational{QStringLiteral("="),  QStringLiteral("<"),
                                        QStringLiteral("<="), QStringLiteral(">"),
                                        QStringLiteral(">="), QStringLiteral("<>")};
    if (!relational.contains(operador))
        throw Exception(QObject::tr("Operador de pesquisa desconhecido: %1").arg(operador));
    return operador + QStringLiteral(" '") + value + QStringLiteral("' ");
}

QString searchLine(const QString& column, const QString& word, const QString& operador,
                   LetterCase letters)
{
    return QStringLiteral("WHERE ") + columnExpression(column, letters) + QLatin1Char(' ') +
           Predicado(operador, convertCase(word, letters));
}

void setSearchLine(TStringList& sql, const QString& line)
{
    const QString where = QString::fromUtf16(kWhereMarker);
    int ordering = lastLineHolding(sql, QString::fromUtf16(kOrderByMarker));
    if (ordering < 0)
        ordering = sql.Count();
    int search = lastLineHolding(sql, where);
    if (search < 0 || search > ordering)
        search = ordering;
    for (int n = ordering - search; n > 0; --n)
        sql.Delete(search);
    sql.Insert(search, where);
    sql.Insert(search + 1, line);
}

void setOrdering(TStringList& sql, const QString& fieldName)
{
    const QString marker = QString::fromUtf16(kOrderByMarker);
    const int ordering = lastLineHolding(sql, marker);
    if (ordering >= 0)
        while (sql.Count() > ordering)
            sql.Delete(sql.Count() - 1);
    sql.Add(marker);
    sql.Add(QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName));
}

Hits countHits(TDataSet& dataSet)
{
    if (dataSet.IsEmpty())
        return Hits::None;
    dataSet.First();
    dataSet.Next();
    const Hits hits = dataSet.Eof() ? Hits::One : Hits::Many;
    dataSet.First();
    return hits;
}

} // namespace lookup

/*
 * Finds marker lines in statements and prepares names, values and dates for them. The quoting
 * functions share withoutNul, and QuotedLiteral wraps what LiteralBody returns.
 */
#include "framework/StatementText.h"

#include <algorithm>

namespace framework::statement {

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

int LastMarkerLine(const QStringList& lines, const QString& marker, FirstLine first)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines[i].contains(marker))
            return i == 0 && first == FirstLine::Ignored ? -1 : static_cast<int>(i);
    return -1;
}

QString QuotedIdentifier(const QString& name)
{
    QString body = withoutNul(name);
    // The name A"B becomes "A""B", so the inner quote does not end the identifier.
    body.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + body + QLatin1Char('"');
}

QString LiteralBody(const QString& value)
{
    QString body = withoutNul(value);
    body.replace(QLatin1Char('\''), QLatin1String("''"));
    return body;
}

QString QuotedLiteral(const QString& value)
{
    return QLatin1Char('\'') + LiteralBody(value) + QLatin1Char('\'');
}

QString Trimmed(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && blankOrControl(text.at(first)))
        ++first;
    // The test against first keeps a text made up of blanks from running past its start; it gives
    // an empty string.
    while (last > first && blankOrControl(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

bool HasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c < QLatin1Char(' ') || c == QChar(0x7f); });
}

QChar DateSeparator(const QString& shortDateFormat)
{
    for (const QChar c : shortDateFormat)
        if (!c.isLetter())
            return c;
    return QLatin1Char('/');
}

} // namespace framework::statement

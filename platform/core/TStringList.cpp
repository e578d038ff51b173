/*
 * Keeps an ordered list of lines and treats the same lines as NAME=VALUE pairs by searching for
 * the first '=' when asked. There is no index beside the lines, so a lookup scans from the top and
 * the first matching name wins. Mutators call changed() after the edit is complete, so a handler
 * sees the new content.
 */
#include "platform/core/TStringList.h"

void TStringList::changed()
{
    if (OnChange)
        OnChange();
}

void TStringList::Add(const QString& line)
{
    m_lines.append(line);
    changed();
}

void TStringList::Clear()
{
    m_lines.clear();
    changed();
}

void TStringList::Assign(const QStringList& lines)
{
    m_lines = lines;
    changed();
}

void TStringList::Replace(int index, const QString& line)
{
    m_lines[index] = line;
    changed();
}

void TStringList::Delete(int index)
{
    m_lines.removeAt(index);
    changed();
}

void TStringList::Insert(int index, const QString& line)
{
    m_lines.insert(index, line);
    changed();
}

QString TStringList::Text() const
{
    QString text;
    for (const QString& line : m_lines) {
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

void TStringList::SetText(const QString& text)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = normalised.split(QLatin1Char('\n'));
    // Undoes the final line break that Text() adds: "a\nb\n" splits into "a", "b" and "", and
    // dropping the last restores two lines. Only one is dropped, so "a\n\n" keeps its empty second
    // line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    Assign(lines);
}

int TStringList::indexOfName(const QString& name) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const int eq = m_lines[i].indexOf(QLatin1Char('='));
        // A line without '=' has no name and is passed over. Spaces around a name count in the
        // comparison.
        if (eq >= 0 && QStringView(m_lines[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Values(const QString& name) const
{
    const int i = indexOfName(name);
    // Only the first '=' separates, so "K=a=b" gives "a=b". A missing name and an empty value both
    // give empty text; HasName tells them apart.
    return i < 0 ? QString() : m_lines[i].mid(m_lines[i].indexOf(QLatin1Char('=')) + 1);
}

bool TStringList::HasName(const QString& name) const
{
    return indexOfName(name) >= 0;
}

void TStringList::SetValue(const QString& name, const QString& value)
{
    const int i = indexOfName(name);
    // A known name is rewritten in its place, keeping the order of the lines; a new one goes to
    // the end.
    if (i < 0)
        m_lines.append(name + QLatin1Char('=') + value);
    else
        m_lines[i] = name + QLatin1Char('=') + value;
    changed();
}

QString TStringList::Names(int index) const
{
    const QString& line = m_lines.at(index);
    const int eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

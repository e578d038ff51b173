/*
 * Parses a sectioned text file into one table of texts per language and answers lookups from the
 * chosen table, with the built-in English texts as the fallback. Loading and choosing a language
 * both pass the index through the same clamp, so the stored index stays valid for the list it goes
 * with.
 */
#include "platform/ui/grid/GridLocalizer.h"

#include <QFile>
#include <algorithm>

bool TcxLocalizer::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Sections collect in a local list that replaces the member only after parsing, so a file that
    // cannot be opened leaves the loaded languages as they were.
    QList<Language> languages;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            languages.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=", lines with nothing before it, and entries above the first
        // section header, which have no language to go to.
        if (eq <= 0 || languages.isEmpty())
            continue;
        QString value = line.mid(eq + 1);
        value.replace(QLatin1String("\\n"), QLatin1String("\n"));
        // A key repeated within a section keeps its last value, because insert replaces.
        languages.last().texts.insert(line.left(eq).trimmed(), value);
    }
    m_languages = std::move(languages);
    // Clamps the kept index to the new list: index 4 becomes 1 when the file has two languages.
    SetLanguageIndex(m_index);
    return true;
}

QString TcxLocalizer::LanguageName(int index) const
{
    return index >= 0 && index < m_languages.size() ? m_languages[index].name : QString();
}

void TcxLocalizer::SetLanguageIndex(int index)
{
    m_index =
        m_languages.isEmpty() ? 0 : std::clamp(index, 0, static_cast<int>(m_languages.size()) - 1);
}

QString TcxLocalizer::BuiltIn(const char* id)
{
    static const QHash<QString, QString> texts = {
        {QLatin1String(kNoDataInfoText), QStringLiteral("<No data to display>")},
        {QLatin1String(kFooterCount), QStringLiteral("Count")},
        {QLatin1String(kSortAscending), QStringLiteral("Sort Ascending")},
        {QLatin1String(kSortDescending), QStringLiteral("Sort Descending")},
        {QLatin1String(kClearSorting), QStringLiteral("Clear Sorting")},
    };
    return texts.value(QLatin1String(id));
}

QString TcxLocalizer::Text(const char* id) const
{
    // With no languages loaded the index is 0 and the size is 0, so this test fails and the
    // built-in text is used.
    if (Active && m_index < m_languages.size()) {
        const auto& texts = m_languages[m_index].texts;
        const auto it = texts.constFind(QLatin1String(id));
        if (it != texts.constEnd())
            return *it;
    }
    return BuiltIn(id);
}

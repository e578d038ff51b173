#pragma once

#include <QHash>
#include <QList>
#include <QString>

// Translations of the grid's built-in texts, loaded from a file of ours:
//
//   ; comment
//   [Portuguese]
//   NoDataInfoText=<Sem dados para exibir>
//   [Spanish]
//   NoDataInfoText=<No hay datos para mostrar>
//
// One section per language, in file order; keys are the text identifiers below; values are
// UTF-8 and may hold \n for a line break. The language is chosen by its index in the file.
class TcxLocalizer
{
public:
    // Identifiers of the built-in texts.
    static constexpr const char* kNoDataInfoText = "NoDataInfoText";
    static constexpr const char* kFooterCount = "FooterCount";
    static constexpr const char* kSortAscending = "SortAscending";
    static constexpr const char* kSortDescending = "SortDescending";
    static constexpr const char* kClearSorting = "ClearSorting";

    // Reads the file; false (and nothing changes) when it cannot be read.
    bool LoadFromFile(const QString& path);
    int LanguageCount() const { return static_cast<int>(m_languages.size()); }
    QString LanguageName(int index) const;
    // An index beyond the languages in the file is limited to the last one.
    void SetLanguageIndex(int index);
    int LanguageIndex() const { return m_index; }
    bool Active = false;

    // The translated text, or the built-in one while inactive or untranslated.
    QString Text(const char* id) const;
    static QString BuiltIn(const char* id);

private:
    struct Language
    {
        QString name;
        QHash<QString, QString> texts;
    };
    QList<Language> m_languages;
    int m_index = 0;
};

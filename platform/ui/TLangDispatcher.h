#pragma once

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <memory>

// The language dispatcher: one active language for every translated text of the module.
// Languages: 1 Portuguese (the source language of every text), 2 Spanish, 3 English.
//
// The dispatcher installs one translator of its own in the application. It answers the contexts
// of the catalogues embedded under ":/i18n" whose file name ends with the active language's
// suffix ("<name>_es.qm", "<name>_en.qm", ...), and Qt's own texts (standard buttons, print and
// file dialogs) only while a QtTextScope lives, so the host's texts never change with the
// module's language. A change of language is sent at once to the forms of the toolkit (TForm),
// which retranslate themselves; nothing else of the process is told.
class TLangDispatcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int Portuguese = 1;
    static constexpr int Spanish = 2;
    static constexpr int English = 3;

    // Starts with language 1 active.
    explicit TLangDispatcher(QObject* parent = nullptr);
    ~TLangDispatcher() override;

    int LanguageCount() const { return 3; }
    // "Portuguese", "Spanish", "English"; empty for other numbers.
    static QString LanguageName(int language);
    static QLocale LanguageLocale(int language);

    int ActiveLanguage() const { return m_active; }
    // A value outside 1..3 selects 1.
    void SetActiveLanguage(int language);

    // Files of the catalogues of the active language.
    QStringList InstalledCatalogs() const;

signals:
    void LanguageChanged(int language);

private:
    class Translator;
    void loadLanguage(int language);
    void retranslateForms();

    int m_active = 0;
    std::unique_ptr<Translator> m_translator;
};

namespace ui {

// While one lives, Qt's own texts are translated into the module's active language. Opened
// around the building and showing of each dialog of Qt's that the module shows (message boxes,
// print, preview and file dialogs).
class QtTextScope
{
public:
    QtTextScope();
    ~QtTextScope();
    QtTextScope(const QtTextScope&) = delete;
    QtTextScope& operator=(const QtTextScope&) = delete;

    static bool Active();
};

} // namespace ui

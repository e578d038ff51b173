#pragma once

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class QTranslator;

// The language dispatcher: one active language for every translated text of the process.
// Languages: 1 Portuguese (the source language of every text), 2 Spanish, 3 English.
//
// Activating a language installs the translators of every catalogue embedded under ":/i18n"
// whose file name ends with the language's suffix ("<name>_es.qm", "<name>_en.qm", ...), and Qt's
// own catalogue (standard buttons and dialogs) from Qt's translations folder. Qt then sends every
// widget a LanguageChange event (posted: it arrives when events are processed).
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

    // Files of the translators currently installed.
    QStringList InstalledCatalogs() const { return m_files; }

signals:
    void LanguageChanged(int language);

private:
    void Install(int language);
    void Uninstall();

    int m_active = 0;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    QStringList m_files;
};

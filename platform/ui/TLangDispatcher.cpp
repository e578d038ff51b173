#include "platform/ui/TLangDispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

Q_DECLARE_LOGGING_CATEGORY(lcUi)

namespace {

QStringList suffixesOf(int language)
{
    switch (language) {
    case TLangDispatcher::Spanish:
        return {QStringLiteral("es")};
    case TLangDispatcher::English:
        return {QStringLiteral("en")};
    default:
        return {QStringLiteral("pt_BR"), QStringLiteral("pt")};
    }
}

} // namespace

TLangDispatcher::TLangDispatcher(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
    Install(Portuguese);
    m_active = Portuguese;
}

TLangDispatcher::~TLangDispatcher()
{
    Uninstall();
}

QString TLangDispatcher::LanguageName(int language)
{
    switch (language) {
    case Portuguese:
        return QStringLiteral("Portuguese");
    case Spanish:
        return QStringLiteral("Spanish");
    case English:
        return QStringLiteral("English");
    default:
        return {};
    }
}

QLocale TLangDispatcher::LanguageLocale(int language)
{
    switch (language) {
    case Spanish:
        return QLocale(QLocale::Spanish, QLocale::Spain);
    case English:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    default:
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

void TLangDispatcher::SetActiveLanguage(int language)
{
    if (language < Portuguese || language > English)
        language = Portuguese;
    if (language == m_active)
        return;
    Uninstall();
    Install(language);
    m_active = language;
    emit LanguageChanged(language);
}

void TLangDispatcher::Install(int language)
{
    if (!QCoreApplication::instance())
        return;
    const QStringList suffixes = suffixesOf(language);

    // Ours: one catalogue per library, the first suffix found for each.
    const QDir embedded(QStringLiteral(":/i18n"));
    QStringList catalogues;
    for (const QString& file : embedded.entryList({QStringLiteral("*.qm")}, QDir::Files)) {
        const QString base = file.chopped(3);
        for (const QString& suffix : suffixes) {
            if (base.endsWith(u'_' + suffix)) {
                const QString name = base.chopped(suffix.size() + 1);
                if (!catalogues.contains(name))
                    catalogues.append(name);
                break;
            }
        }
    }
    for (const QString& name : catalogues) {
        for (const QString& suffix : suffixes) {
            const QString path = embedded.filePath(name + u'_' + suffix + QStringLiteral(".qm"));
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(path)) {
                QCoreApplication::installTranslator(translator.get());
                m_translators.push_back(std::move(translator));
                m_files.append(path);
                break;
            }
        }
    }

    // Qt's own texts: standard buttons ("Sim", "Não"), dialogs.
    auto qt = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qt->load(LanguageLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        QCoreApplication::installTranslator(qt.get());
        m_files.append(qt->filePath());
        m_translators.push_back(std::move(qt));
    } else {
        qCWarning(lcUi) << "no Qt translation for" << LanguageName(language) << "in" << folder;
    }
}

void TLangDispatcher::Uninstall()
{
    for (auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    m_translators.clear();
    m_files.clear();
}

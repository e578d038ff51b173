/*
 * Switches the module's texts between Portuguese, Spanish and English by refilling one translator
 * that stays installed while the dispatcher lives. A change loads the catalogues first, then sends
 * LanguageChange to the open forms, and emits LanguageChanged last, so listeners find the new
 * texts in place. Qt's own texts are kept apart and answered only while a QtTextScope is alive,
 * which leaves them unchanged for other code in the process.
 */
#include "platform/ui/TLangDispatcher.h"

#include "platform/ui/TForm.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QTranslator>
#include <vector>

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
        // Order is preference: a library with both files gets the pt_BR one. Unlisted numbers end
        // up here as well.
        return {QStringLiteral("pt_BR"), QStringLiteral("pt")};
    }
}

int& qtTextScopes()
{
    // A count, not a flag, so leaving an inner scope keeps the outer one active. It is a plain
    // int, so scopes belong on one thread.
    static int depth = 0;
    return depth;
}

} // namespace

namespace ui {

QtTextScope::QtTextScope()
{
    ++qtTextScopes();
}

QtTextScope::~QtTextScope()
{
    --qtTextScopes();
}

bool QtTextScope::Active()
{
    return qtTextScopes() > 0;
}

} // namespace ui

// The module's catalogues of one language, and Qt's catalogue answered only inside a QtTextScope.
class TLangDispatcher::Translator : public QTranslator
{
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        for (const auto& catalogue : m_catalogues) {
            const QString text = catalogue->translate(context, sourceText, disambiguation, n);
            // A null string means "not found", while an empty translation that exists is accepted.
            if (!text.isNull())
                return text;
        }
        if (m_qt && ui::QtTextScope::Active())
            return m_qt->translate(context, sourceText, disambiguation, n);
        // The null result lets Qt go on to the other installed translators and finally to the
        // source text.
        return {};
    }
    // Reported empty so that installing it sends no LanguageChange to every widget of the
    // process (the host's included): the dispatcher tells its own forms.
    bool isEmpty() const override { return true; }

    void loadLanguage(int language)
    {
        m_catalogues.clear();
        m_files.clear();
        const QStringList suffixes = suffixesOf(language);

        // Ours: one catalogue per library, the first suffix found for each.
        const QDir embedded(QStringLiteral(":/i18n"));
        QStringList names;
        for (const QString& file : embedded.entryList({QStringLiteral("*.qm")}, QDir::Files)) {
            // "app_pt_BR.qm" becomes "app_pt_BR", matches the suffix "pt_BR" and loses 5 + 1
            // characters, giving "app". An "app_pt.qm" beside it yields the same name, which is
            // listed once.
            const QString base = file.chopped(3);
            for (const QString& suffix : suffixes) {
                if (base.endsWith(u'_' + suffix)) {
                    const QString name = base.chopped(suffix.size() + 1);
                    if (!names.contains(name))
                        names.append(name);
                    break;
                }
            }
        }
        for (const QString& name : names) {
            for (const QString& suffix : suffixes) {
                const QString path =
                    embedded.filePath(name + u'_' + suffix + QStringLiteral(".qm"));
                // If "app_pt_BR.qm" is absent or fails to load, the next round tries "app_pt.qm";
                // a library with neither adds no catalogue.
                auto catalogue = std::make_unique<QTranslator>();
                if (catalogue->load(path)) {
                    m_catalogues.push_back(std::move(catalogue));
                    m_files.append(path);
                    break;
                }
            }
        }

        // Qt's own texts: standard buttons ("Sim", "Não"), dialogs.
        m_qt = std::make_unique<QTranslator>();
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (m_qt->load(LanguageLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                       folder)) {
            m_files.append(m_qt->filePath());
        } else {
            qCWarning(lcUi) << "no Qt translation for" << LanguageName(language) << "in" << folder;
            // Null tells translate() that there is no Qt catalogue; the module's own catalogues go
            // on working.
            m_qt.reset();
        }
    }

    const QStringList& Files() const { return m_files; }

private:
    std::vector<std::unique_ptr<QTranslator>> m_catalogues;
    std::unique_ptr<QTranslator> m_qt;
    QStringList m_files;
};

TLangDispatcher::TLangDispatcher(QObject* parent)
    : QObject(parent), m_translator(std::make_unique<Translator>())
{
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
    loadLanguage(Portuguese);
    m_active = Portuguese;
    // Installed once: later language changes replace only what the translator holds, so it keeps
    // its place among the installed ones.
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(m_translator.get());
}

TLangDispatcher::~TLangDispatcher()
{
    // Taken off Qt's list while still whole, so it is not asked for texts once its catalogues are
    // being freed.
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator.get());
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

QStringList TLangDispatcher::InstalledCatalogs() const
{
    return m_translator->Files();
}

void TLangDispatcher::SetActiveLanguage(int language)
{
    // A number outside the range counts as Portuguese; if that is already active, the call ends
    // below without a signal.
    if (language < Portuguese || language > English)
        language = Portuguese;
    if (language == m_active)
        return;
    loadLanguage(language);
    // Set before the forms are told, so code run from their retranslateUi() already finds the new
    // language recorded.
    m_active = language;
    retranslateForms();
    emit LanguageChanged(language);
}

void TLangDispatcher::loadLanguage(int language)
{
    if (QCoreApplication::instance())
        m_translator->loadLanguage(language);
}

void TLangDispatcher::retranslateForms()
{
    // Each form passes the event on to its controls, as Qt does for a change of translator.
    QList<QPointer<QWidget>> forms;
    // The cast leaves out windows that are not TForms. Guarded pointers are gathered first because
    // one form's handler may delete another further down the list.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<TForm*>(widget))
            forms.append(widget);
    for (const QPointer<QWidget>& form : forms) {
        if (!form)
            continue;
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(form, &change);
    }
}

// The module as the host sees it: its shared library loaded with dlopen, driven through its
// exported entry points, on a freshly seeded embedded database.
#include "../support/ErpTestDatabase.h"
#include "../support/PersonAtScreen.h"
#include "host/HostSession.h"
#include "host/ModuleLoader.h"
#include "platform/core/Settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the host saw of the next modal window.
struct Seen
{
    // Stays empty when no modal window came up, because only the callback in answerNextModal fills
    // it.
    QString objectName;
    QString text; // a message box's text
};

// Only arranges the answer and returns. It has to be called before the call that opens the window,
// because Open(true) does not return until the window is dealt with. The callback holds seen by
// reference, so the caller's object must outlive that call.
void answerNextModal(Seen& seen)
{
    OnNextModal([&seen](QWidget* modal) {
        seen.objectName = modal->objectName();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.text = box->text();
            // The box must offer an Ok button, since button() returns null for a standard button
            // the box lacks.
            box->button(QMessageBox::Ok)->click();
        } else {
            // Any other window counts as a screen and is simply closed; its object name is all the
            // tests need.
            modal->close();
        }
    });
}

// Qt's own text as the host sees it: the module's language must never change it.
QString hostYesText()
{
    // With no matching translation installed, translate() returns its source text. "&Yes"
    // therefore comes back unless a translator in the process covers this context.
    return QCoreApplication::translate("QPlatformTheme", "&Yes");
}

// A text of the module's error dialog, in the module's active language.
QString moduleText()
{
    // The Portuguese text is itself the lookup key. Portuguese as a result can thus mean that
    // Portuguese is active or that no translator is installed at all.
    return QCoreApplication::translate("TF_Erro", "Copiar informações técnicas");
}

// Resident memory of the whole process, host and test included, so only differences between two
// readings say anything about the module. Returns 0 when the file cannot be opened.
qint64 residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages, and the factor assumes pages of 4 kB: 25000 pages
    // give 100000 kB. A missing field reads as 0.
    return fields.value(1).toLongLong() * 4;
}

// Gives each test its own database, host session and loader. A test calls startHost and load
// itself, because some need the module without a host or change something between the two steps.
class ModuleLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The module runs in this same process and finds its settings through the environment, so
        // the variables must be in place before any load. The password is stored after them, once
        // the paths of this test's own files are known.
        qputenv("VALMO_SETTINGS", erp.dir->filePath(QStringLiteral("valmo.ini")).toUtf8());
        qputenv("VALMO_SECRETS", erp.dir->filePath(QStringLiteral("secrets")).toUtf8());
        qputenv("VALMO_SERVER_NAME", erp.path.toUtf8());
        settings::StoreRolePassword(erp.path, erp.rolePassword);
    }
    void TearDown() override
    {
        // The module goes first: DBSync gave it the host's handle, so the host's session has to
        // outlast it.
        loader.reset();
        host.reset();
        // The variables belong to the process, not to the fixture, and would otherwise reach the
        // next test.
        for (const char* name :
             {"VALMO_SETTINGS", "VALMO_SECRETS", "VALMO_SERVER_NAME", "VALMO_DEFAULT_COMPANY"})
            qunsetenv(name);
    }

    // Leaves an open session whose rows wait for DBSync. The language is written as text into
    // those rows, so a test can also pass a value that is no known code.
    void startHost(const QString& language = QStringLiteral("1"),
                   const QString& company = QStringLiteral("1"))
    {
        host = std::make_unique<HostSession>(
            HostSession::Options{erp.path, QStringLiteral("DEMO"), language, company});
        host->Open();
        host->WriteSessionRows();
    }
    void load()
    {
        // The new loader is built before the assignment destroys the old one. A test that wants a
        // real reload therefore calls loader.reset() first.
        loader = std::make_unique<ModuleLoader>(QStringLiteral(MODULE_PATH));
        loader->Load();
    }
    int sessionRows()
    {
        // The asterisks are literal characters in LIKE; only the percent sign is a wildcard. The
        // count is 4 after startHost and 0 once DBSync has taken the rows over.
        return RunSql(QStringLiteral(
                          "select count(*) from valmo.valmo_session where name like '*BDE*%'"),
                      QStringLiteral("HOST"))
            .toInt();
    }
    void setServerClock(int offsetSeconds)
    {
        // The old row is deleted first so that repeated calls replace the offset instead of adding
        // further rows.
        RunSql(QStringLiteral("DELETE FROM ORA_SERVER_CLOCK"), QStringLiteral("HOST"));
        RunSql(QStringLiteral("INSERT INTO ORA_SERVER_CLOCK(OFFSET_SECONDS) VALUES (%1)")
                   .arg(offsetSeconds),
               QStringLiteral("HOST"));
    }

    // Declared first and so destroyed last, after the loader and the host that work on this
    // database.
    ErpTestDatabase erp;
    std::unique_ptr<HostSession> host;
    std::unique_ptr<ModuleLoader> loader;
};

// Goes through a full load and unload for each language, with the translated ones first, so that a
// translation surviving an unload would show up in the checks that expect Portuguese.
TEST_F(ModuleLifecycleTest, DBSyncTakesOverTheSessionRowsAndSetsTheModulesLanguageOnly)
{
    struct Case
    {
        QString language;
        QString text; // the module's text in that language
    };
    // The last two cases, a word instead of a code and an empty value, must fall back to
    // Portuguese just as code 1 gives it.
    const QList<Case> cases = {
        {QStringLiteral("3"), QStringLiteral("Copy technical information")},
        {QStringLiteral("2"), QStringLiteral("Copiar información técnica")},
        {QStringLiteral("1"), QStringLiteral("Copiar informações técnicas")},
        {QStringLiteral("inglês"), QStringLiteral("Copiar informações técnicas")},
        {QString(), QStringLiteral("Copiar informações técnicas")}};
    for (const Case& c : cases) {
        // A new session is needed on each pass, because DBSync removes the rows that carry the
        // language.
        startHost(c.language);
        load();
        // Shows that the rows were there, without which the zero count after DBSync would prove
        // nothing.
        ASSERT_EQ(sessionRows(), 4);
        loader->DBSync(host->Handle());
        EXPECT_EQ(sessionRows(), 0) << c.language.toStdString();
        EXPECT_EQ(moduleText(), c.text) << c.language.toStdString();
        EXPECT_EQ(hostYesText(), QStringLiteral("&Yes")) << c.language.toStdString();
        loader->LibExit();
        // Nothing of the module's language is left in the process.
        EXPECT_EQ(moduleText(), QStringLiteral("Copiar informações técnicas"));
        loader.reset();
        host.reset();
    }
}

// Uses the clock warning as a message box that is easy to provoke, and reads the caption of its
// standard button, which is Qt's text and not the module's.
TEST_F(ModuleLifecycleTest, TheModulesMessageBoxesSpeakItsLanguageAndTheHostsDoNot)
{
    startHost(QStringLiteral("2"));
    load();
    loader->DBSync(host->Handle());
    // Five hours are 18000 seconds, beyond the three hours up to which the modal screen opens, so
    // Open(true) shows the warning instead.
    setServerClock(5 * 60 * 60); // the clock warning
    QString button;
    OnNextModal([&button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        // The caption is read before the click, since the box is finished once it has been
        // answered.
        button = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Ok)->click();
    });
    loader->Open(true);
    EXPECT_EQ(button, QStringLiteral("Aceptar"));

    // A box of the host's own, at the same time: Qt's texts as the host had them.
    QMessageBox hostBox(QMessageBox::Question, QStringLiteral("host"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
    // Checked before LibExit, while Spanish is still active in the module; a translation installed
    // for the whole process would change this caption.
    EXPECT_EQ(hostBox.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    loader->LibExit();
}

// The first call consumes the rows with language 3, so the second has no language to read. The
// fallback shows that each call decides the language anew and does not keep the earlier one.
TEST_F(ModuleLifecycleTest, ASecondDBSyncFindsNoRowsAndFallsBackToPortuguese)
{
    startHost(QStringLiteral("3"));
    load();
    loader->DBSync(host->Handle());
    EXPECT_EQ(moduleText(), QStringLiteral("Copy technical information"));
    loader->DBSync(host->Handle());
    EXPECT_EQ(moduleText(), QStringLiteral("Copiar informações técnicas"));
    // The host's connection is still its own and open.
    EXPECT_TRUE(host->Database().Connected());
    EXPECT_EQ(RunSql(QStringLiteral("SELECT DUMMY FROM DUAL"), QStringLiteral("HOST")).toString(),
              QStringLiteral("X"));
    loader->LibExit();
}

// A top-level window of the process by object name, or null.
QWidget* window(const QString& objectName)
{
    // Hidden windows are listed too, which is how dialogs that were never shown can be found.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName)
            return widget;
    return nullptr;
}

// The five shared dialogs exist from the load on but build their controls on first need, and
// then in the language active at that moment.
TEST_F(ModuleLifecycleTest, SharedDialogsBuildTheirControlsWhenFirstShownInTheActiveLanguage)
{
    struct Case
    {
        QString objectName;
        QString title; // in English
    };
    // The blank at the end of "Lookup " belongs to the expected caption.
    const QList<Case> cases = {
        {QStringLiteral("F_PesquisaGlobal"), QStringLiteral("Lookup ")},
        {QStringLiteral("F_PesquisaGlobal2"), QStringLiteral("Lookup ")},
        {QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("Lookup ")},
        {QStringLiteral("F_PesquisaGlobal5Report"), QStringLiteral("Lookup ")},
        {QStringLiteral("F_Erro"), QStringLiteral("Message")}};
    startHost(QStringLiteral("3"));
    load();
    loader->DBSync(host->Handle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectName.toStdString());
        QWidget* dialog = window(c.objectName);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), c.title); // the caption follows the language at once
        // The search covers all levels below the dialog. Actions and the layout are not widgets,
        // so the next two checks look for them separately.
        EXPECT_TRUE(dialog->findChildren<QWidget*>().isEmpty());
        EXPECT_TRUE(dialog->findChildren<QAction*>().isEmpty());
        EXPECT_EQ(dialog->layout(), nullptr);
    }

    // Shown after the change of language: every text in English.
    QWidget* lookup = window(QStringLiteral("F_PesquisaGlobal5"));
    QWidget* error = window(QStringLiteral("F_Erro"));
    // Showing the dialog is the first need that makes it build its controls, by now under the
    // English set by DBSync.
    lookup->show();
    error->show();
    auto* upperCase = lookup->findChild<QAbstractButton*>(QStringLiteral("RadioMaiuscula"));
    ASSERT_NE(upperCase, nullptr);
    EXPECT_EQ(upperCase->text(), QStringLiteral("&Upper case"));
    EXPECT_EQ(upperCase->window(), lookup);
    auto* word = lookup->findChild<QWidget*>(QStringLiteral("Word_Search"));
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->accessibleName(), QStringLiteral("Word"));
    // A child counts as visible only when its ancestors are, so this also proves that controls
    // created during show() really appear.
    EXPECT_TRUE(word->isVisible());
    auto* copy = error->findChild<QAction*>(QStringLiteral("Copiarinformaestcnicas1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QStringLiteral("Copy technical information"));
    EXPECT_EQ(error->findChild<QAction*>(QStringLiteral("Fechar1"))->text(),
              QStringLiteral("Close"));
    lookup->hide();
    error->hide();
    loader->LibExit();
}

// Probes both sides of the limit in both directions: 2 h 59 min is 10740 seconds and opens, 3 h 01
// min is 10860 seconds and is refused. The minute of distance keeps the time the test itself takes
// from tipping a case over.
TEST_F(ModuleLifecycleTest, ModalScreenOpensOnlyWhenTheClocksAgreeWithinThreeHours)
{
    struct Case
    {
        int offsetSeconds;
        bool opens;
    };
    const int minute = 60;
    const QList<Case> cases = {{(2 * 60 + 59) * minute, true},
                               {-(2 * 60 + 59) * minute, true},
                               {(3 * 60 + 1) * minute, false},
                               {-(3 * 60 + 1) * minute, false}};
    startHost();
    load();
    loader->DBSync(host->Handle());
    for (const Case& c : cases) {
        // The offset changes while the module stays loaded, so the comparison must be made afresh
        // at each modal opening.
        setServerClock(c.offsetSeconds);
        Seen seen;
        answerNextModal(seen);
        loader->Open(true);
        if (c.opens) {
            EXPECT_EQ(seen.objectName, QStringLiteral("F_SituacaoTributariaPisCofins"))
                << c.offsetSeconds;
        } else {
            EXPECT_EQ(
                seen.text,
                QStringLiteral("Data/hora do servidor é muito diferente do computador local."))
                << c.offsetSeconds;
        }
        // Either way the screen is gone afterwards.
        QApplication::processEvents();
        // Hidden windows are in this list as well, so a screen that was only hidden would fail the
        // check.
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_NE(widget->objectName(), QStringLiteral("F_SituacaoTributariaPisCofins"));
    }

    // Not modal: no clock comparison, the screen opens at once and stays.
    setServerClock(5 * 60 * minute);
    loader->Open(false);
    // Becomes a count: && binds tighter than +=, so each window that has the name and is visible
    // adds 1.
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        open += widget->objectName() == QLatin1String("F_SituacaoTributariaPisCofins") &&
                widget->isVisible();
    EXPECT_EQ(open, 1);
    loader->LibExit();
}

// No host is started here, so the connection must come from the stored settings alone. The first
// half proves that they work, which leaves the changed password as the only cause of the second
// half's failure.
TEST_F(ModuleLifecycleTest, BeforeDBSyncTheModuleConnectsByItselfAndRunsTheAfterConnectSteps)
{
    load();
    loader->Open(false); // the server-time query makes Database1 connect with its settings
    loader->LibExit();
    // Unloads the library so that the next load starts without the connection already made.
    loader.reset();

    const QString wrong = QStringLiteral("WRONGPASSWORD1234567890ABCDE");
    settings::StoreRolePassword(erp.path, wrong);
    load();
    try {
        loader->Open(false);
        FAIL() << "a wrong role password must reach the host as a failure";
    } catch (const std::runtime_error& e) {
        const QString text = QString::fromUtf8(e.what());
        // The Oracle code has to survive the way from the module through the loader's exception,
        // while the password that was tried must not travel with it.
        EXPECT_TRUE(text.contains(QStringLiteral("ORA-01979"))) << e.what();
        EXPECT_FALSE(text.contains(wrong));
    }
    loader->LibExit();
}

// Adoption checks the session name before anything else happens to the session rows.
TEST_F(ModuleLifecycleTest, AHandleOfAnotherSessionStopsDBSync)
{
    startHost();
    load();
    // Works on a copy, so the host's own handle stays intact and the name is the only difference
    // that can cause the refusal.
    DatabaseHandle foreign = *static_cast<DatabaseHandle*>(host->Handle());
    foreign.sessionName = QStringLiteral("Outra");
    EXPECT_THROW(loader->DBSync(&foreign), std::runtime_error);
    EXPECT_EQ(sessionRows(), 4); // the steps after adoption did not run
    loader->LibExit();
}

TEST_F(ModuleLifecycleTest, ASecretsFileOthersCanReadStopsTheModuleWithoutShowingIt)
{
    const QString secrets = erp.dir->filePath(QStringLiteral("secrets"));
    startHost();
    // Changed after the host has started and before the module loads. The owner keeps read and
    // write access, so the failure comes from the file's mode and not from a file that cannot be
    // read.
    QFile::setPermissions(secrets, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadOther);
    load();
    try {
        loader->DBSync(host->Handle());
        FAIL() << "a secrets file readable by others must be refused";
    } catch (const std::runtime_error& e) {
        const QString text = QString::fromUtf8(e.what());
        // The message names the file, so that the user knows which one to correct, but not the
        // password stored in it.
        EXPECT_TRUE(text.contains(secrets)) << e.what();
        EXPECT_FALSE(text.contains(erp.rolePassword));
    }
    loader->LibExit();
}

// The loader is kept, so the library is still loaded and its entry points can be called although
// the module has shut down.
TEST_F(ModuleLifecycleTest, EntryPointsAfterLibExitReportAFailureInsteadOfCrashing)
{
    startHost();
    load();
    loader->DBSync(host->Handle());
    loader->LibExit();
    EXPECT_THROW(loader->Open(false), std::runtime_error);
    EXPECT_THROW(loader->DBSync(host->Handle()), std::runtime_error);
}

// The first ten cycles let caches and one-time allocations settle; the other ninety are measured
// against that state.
TEST_F(ModuleLifecycleTest, HundredLoadCyclesLeaveNoWindowsAndNoGrowth)
{
    startHost();
    qint64 afterWarmUp = 0;
    for (int cycle = 0; cycle < 100; ++cycle) {
        // DBSync empties the rows in every cycle while the host session lives through all of them,
        // so they are written again each time.
        host->WriteSessionRows();
        load();
        loader->DBSync(host->Handle());
        loader->Open(false);
        QApplication::processEvents();
        loader->LibExit();
        loader.reset();
        QApplication::processEvents();
        // Cycle 9 is the tenth, which leaves cycles 10 to 99, the ninety named in the failure
        // message.
        if (cycle == 9)
            afterWarmUp = residentKb();
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(
        std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }));
    const qint64 growth = residentKb() - afterWarmUp;
    RecordProperty("rss_growth_kb", static_cast<int>(growth));
#if !defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer freed memory sits in quarantine; its leak check runs at exit instead.
    EXPECT_LT(growth, 4096) << "resident memory grew by " << growth << " kB over 90 cycles";
#endif
}

} // namespace

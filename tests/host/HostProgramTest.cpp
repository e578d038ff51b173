// The host program as a user starts it, and the database session it sets up for the module.
#include "../support/ErpTestDatabase.h"
#include "erpdb/ErpDatabase.h"
#include "host/HostSession.h"
#include "platform/core/Exception.h"
#include "platform/core/Settings.h"
#include "tests/erpdb/ErpdbTestSupport.h"
#include "tests/support/TestTempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The defaults stand for a run that did not finish: runHost returns them untouched after a
// timeout, so a hanging host reads as crashed with exit code -1.
struct HostRun
{
    int exitCode = -1;
    bool crashed = true;
    QString out;
    QString err;
};

// Runs the host binary to its end and collects its exit state and both outputs. A shell prefix
// runs first in the same process, which lets a test set limits the host then inherits. Because of
// exec the host replaces the shell, so the exit code or signal seen here is the host's own. Path
// and arguments travel as "$0" and "$@", so spaces or line breaks in them need no quoting.
HostRun runHost(const QStringList& arguments, const QProcessEnvironment& environment,
                const QString& shellPrefix = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (shellPrefix.isEmpty()) {
        process.start(QStringLiteral(HOST_PATH), arguments);
    } else {
        // sh -c '<prefix>; exec "$0" "$@"' host arguments...
        process.start(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"),
                                  shellPrefix + QStringLiteral("; exec \"$0\" \"$@\""),
                                  QStringLiteral(HOST_PATH)} +
                          arguments);
    }
    HostRun run;
    // Two minutes. The second wait after the kill reaps the process before QProcess is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Gives each test a folder of its own for settings, secrets and databases, for sessions opened
// inside the test as well as for host processes it starts.
class HostProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = MakeTestTempDir(QStringLiteral("host"));
        secrets = dir->filePath(QStringLiteral("secrets"));
        // Set in the test's own process, because HostSession also runs here. The copy for child
        // processes must be taken after these two lines, or a started host would miss them and use
        // the user's real files.
        qputenv("VALMO_SETTINGS", dir->filePath(QStringLiteral("valmo.ini")).toUtf8());
        qputenv("VALMO_SECRETS", secrets.toUtf8());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    // The variables belong to the whole test process; left set, they would point later tests at a
    // folder that is gone.
    void TearDown() override
    {
        qunsetenv("VALMO_SETTINGS");
        qunsetenv("VALMO_SECRETS");
    }

    QString file(const QString& name) const { return dir->filePath(name); }
    // Counts hidden files too, so a temporary or dot file left behind is noticed. Folders are not
    // listed.
    QStringList filesLeft() const
    {
        return QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Reads the company back through the database's own package, so it shows what SQL would see
    // and not what the session object was told.
    static double currentCompany()
    {
        return RunSql(QStringLiteral("SELECT VALMO.PKG_VALMO.GET_EMPRESA FROM DUAL"),
                      QStringLiteral("HOST"))
            .toDouble();
    }

    // Deleting the QTemporaryDir removes the folder with everything the test made in it.
    std::unique_ptr<QTemporaryDir> dir;
    QString secrets;
    QProcessEnvironment environment;
};

TEST_F(HostProgramTest, HelpListsTheOptionsWithoutADisplay)
{
    // With the xcb platform and no display a Qt GUI application aborts at start. Exit code 0
    // therefore shows that the help is printed before one is created.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const HostRun run = runHost({help}, environment);
        EXPECT_FALSE(run.crashed) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("--company <code>"))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("--database <path>")));
    }
}

TEST_F(HostProgramTest, OptionValuesALineCannotCarryAreRefusedBeforeAnythingIsCreated)
{
    struct Case
    {
        QString option;
        QString value;
    };
    // Covers line feed, carriage return and the Unicode line separator U+2028. In "1\nLANGUAGE=3"
    // the part after the break would read as a setting of its own if it were written out line by
    // line.
    const QList<Case> cases = {
        {QStringLiteral("--company"), QStringLiteral("1\nLANGUAGE=3")},
        {QStringLiteral("--language"), QStringLiteral("3\r")},
        {QStringLiteral("--user"), QStringLiteral("DEMO\nPASSWORD=x")},
        {QStringLiteral("--database"), file(QStringLiteral("a\nSERVER NAME=b.db"))},
        {QStringLiteral("--company"), QStringLiteral("1") + QChar(QChar::LineSeparator)},
    };
    for (const Case& c : cases) {
        QStringList arguments = {c.option, c.value};
        // Names a database in the test folder, so that one created in spite of the refusal would
        // show up in filesLeft(). The database case itself already carries its path.
        if (c.option != QLatin1String("--database"))
            arguments << QStringLiteral("--database") << file(QStringLiteral("erp.db"));
        const HostRun run = runHost(arguments, environment);
        EXPECT_FALSE(run.crashed) << c.option.toStdString();
        EXPECT_EQ(run.exitCode, 1) << c.option.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("erp-host: the value of ") + c.option +
                                     QStringLiteral(" holds a line break")))
            << run.err.toStdString();
        EXPECT_TRUE(filesLeft().isEmpty()) << filesLeft().join(u' ').toStdString();
    }
}

TEST_F(HostProgramTest, AFileSizeLimitGivesAMessageAndLeavesNoFiles)
{
    // Writing past the file size limit raises SIGXFSZ, which by default kills the process. A
    // normal exit with code 1 shows that the host got the failed write as an error, reported it
    // and removed what it had begun.
    const HostRun run = runHost({QStringLiteral("--database"), file(QStringLiteral("erp.db"))},
                                environment, QStringLiteral("ulimit -f 60"));
    EXPECT_FALSE(run.crashed) << "killed by a signal";
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("erp-host: Cannot "))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("the file size limit of ")))
        << run.err.toStdString();
    EXPECT_TRUE(filesLeft().isEmpty()) << filesLeft().join(u' ').toStdString();
}

TEST_F(HostProgramTest, ASecretsFileOthersCanReadIsRefusedBeforeTheDatabaseIsCreated)
{
    // An empty file, owned by the user, whose one flaw is the read bit for others (mode 0604), so
    // nothing but the permissions can cause the refusal.
    QFile open(secrets);
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    open.close();
    QFile::setPermissions(secrets, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadOther);
    const QString database = file(QStringLiteral("erp.db"));
    HostSession session({database});
    try {
        session.Open();
        FAIL() << "a secrets file others can read must be refused";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(secrets)) << qPrintable(e.Message());
    }
    // Shows the order inside Open(): the secrets file is checked before the database is made. The
    // other way round would leave a database whose password could not be stored.
    EXPECT_FALSE(QFile::exists(database));
}

TEST_F(HostProgramTest, EachDatabaseKeepsItsOwnRolePassword)
{
    const QString first = file(QStringLiteral("first.db"));
    const QString second = file(QStringLiteral("second.db"));
    // The first two rounds create the databases, the last two open them again. By then both
    // passwords are stored, so a single shared entry would hold the wrong one for the first
    // database.
    for (const QString& path : {first, second, first, second}) {
        HostSession session({path});
        EXPECT_NO_THROW(session.Open()) << path.toStdString(); // SET ROLE with its own password
    }
    EXPECT_NE(settings::IdentityRolePassword(erpdb::DatabaseId(first), first),
              settings::IdentityRolePassword(erpdb::DatabaseId(second), second));
}

// The picture of the detail screen changes no data, whatever the screen's opening saves, and the
// host always exits: a message the opening shows fails the run with that message.
TEST_F(HostProgramTest, TheDetailScreenshotWritesNothingAndAlwaysExits)
{
    ErpTestDatabase erp;
    settings::StoreRolePassword(erp.path, erp.rolePassword);
    // The whole table as text, one line per row, sorted by code so that two snapshots compare row
    // by row. NULL gets a mark of its own, otherwise a change from NULL to an empty string would
    // go unnoticed.
    const auto stored = [&erp] {
        erpdb::test::Db db(erp.path);
        QStringList lines;
        for (const auto& row :
             erpdb::test::Must(db.get(), "SELECT * FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                                         "ORDER BY CODIGO_SITUACAO_PIS_COFINS")
                 .rows) {
            QStringList values;
            for (const QVariant& v : row)
                values << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
            lines << values.join(QLatin1Char('|'));
        }
        return lines;
    };
    // Both cases prepare situation 01, the record the host is told to open. The first must end
    // normally; the second adds the reverse code 'ZZ', which gets refused with a message and exit
    // code 1.
    const struct
    {
        const char* name;
        const char* update; // makes the opening of situation 01 save, or fail to
        int exitCode;
        const char* message;
    } cases[] = {
        {"saved on opening",
         "UPDATE VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS_CUMULATIVO = 0.65 "
         "WHERE CODIGO_SITUACAO_PIS_COFINS = '01'",
         0, nullptr},
        {"refused on opening",
         "UPDATE VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS_CUMULATIVO = 0.65, "
         "CODIGO_SIT_PIS_COFINS_REVERSA = 'ZZ' WHERE CODIGO_SITUACAO_PIS_COFINS = '01'",
         1, "A Situação Tributária Reversa de Pis/Cofins é inválida. Por favor verifique!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes this connection before the host opens the same database from
            // another process.
            erpdb::test::Db db(erp.path);
            erpdb::test::Must(db.get(), c.update);
        }
        // Taken after the update, so the comparison at the end sees just what the host itself
        // changed.
        const QStringList before = stored();
        const QString detail = file(QStringLiteral("detail.png"));
        // Without this the second case could pass on the picture left by the first.
        QFile::remove(detail);
        const HostRun run =
            runHost({QStringLiteral("--database"), erp.path, QStringLiteral("--screenshot"),
                     file(QStringLiteral("list.png")), QStringLiteral("--detail-screenshot"),
                     detail, QStringLiteral("--detail-code"), QStringLiteral("01")},
                    environment);
        // A message waiting for a click would run into the timeout in runHost, which also counts
        // as crashed.
        ASSERT_FALSE(run.crashed) << run.err.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.message)
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        else
            EXPECT_FALSE(run.err.contains(QStringLiteral("erp-host:"))) << run.err.toStdString();
        // Expected in both cases: a refused opening fails the run but still delivers the picture.
        EXPECT_TRUE(run.out.contains(
            QStringLiteral("rendered 'Detalhe Situação Tributária PIS/COFINS' to ")))
            << run.out.toStdString();
        EXPECT_FALSE(QImage(detail).isNull());
        EXPECT_EQ(stored(), before);
    }
}

// The session the host sets up, on each engine.
class HostSessionTest : public HostProgramTest, public ::testing::WithParamInterface<Engine>
{
protected:
    // The skip comes first, so nothing is set up for a server that is not there. TearDown still
    // runs after a skip, which does no harm, as unsetting a missing variable has no effect. The
    // password is stored last because the base SetUp decides which secrets file is used.
    void SetUp() override
    {
        if (GetParam() == Engine::Server && !servertest::Available())
            GTEST_SKIP() << servertest::SkipReason();
        HostProgramTest::SetUp();
        erp = std::make_unique<ErpTestDatabase>(GetParam());
        settings::StoreRolePassword(erp->path, erp->rolePassword);
    }
    // Keeps a wrong role password where the host looks for this database's.
    void StoreWrongRolePassword() const
    {
        // A server database has its password under its path, an embedded one under its identity.
        // Stored under the other key, the wrong password would not be the one the host picks up.
        if (GetParam() == Engine::Server)
            settings::StoreRolePassword(erp->path, QStringLiteral("WRONG"));
        else
            settings::StoreIdentityRolePassword(erpdb::DatabaseId(erp->path),
                                                QStringLiteral("WRONG"));
    }

    std::unique_ptr<ErpTestDatabase> erp;
};

TEST_P(HostSessionTest, SessionRowsRefuseAValueWithALineBreak)
{
    // The values are path, user, language and company. The break sits in the language and would
    // smuggle in a second setting, "DEFAULT COMPANY=2".
    HostSession session({erp->path, QStringLiteral("DEMO"), QStringLiteral("3\nDEFAULT COMPANY=2"),
                         QStringLiteral("1")});
    session.Open();
    try {
        session.WriteSessionRows();
        FAIL() << "a language with a line break must be refused";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("LANGUAGE"))) << qPrintable(e.Message());
    }
    // Opening succeeds and the refusal comes while writing, so the count checks that no session
    // row was left half done.
    EXPECT_EQ(
        RunSql(QStringLiteral("select count(*) from valmo.valmo_session"), QStringLiteral("HOST"))
            .toInt(),
        0);
}

TEST_P(HostSessionTest, TheHostSetsUpItsSessionAsTheErpDoesAtLogin)
{
    struct Case
    {
        QString company;
        double current;
    };
    // Company 2 goes first, so the following 1 must really replace it. An empty company is
    // accepted and gives 1.
    for (const Case& c :
         {Case{QStringLiteral("2"), 2}, Case{QStringLiteral("1"), 1}, Case{QString(), 1}}) {
        HostSession session({erp->path, QStringLiteral("DEMO"), QStringLiteral("1"), c.company});
        session.Open();
        EXPECT_EQ(currentCompany(), c.current) << c.company.toStdString();
        // In Oracle's NLS_NUMERIC_CHARACTERS the first character is the decimal sign and the
        // second the group separator, so this stands for 1.234,56.
        EXPECT_EQ(RunSql(QStringLiteral("SELECT VALOR_TEXTO FROM VALMO.SESSAO_PACOTE WHERE NOME "
                                        "= 'NLS_NUMERIC_CHARACTERS'"),
                         QStringLiteral("HOST"))
                      .toString(),
                  QStringLiteral(",."));
    }

    {
        HostSession notANumber(
            {erp->path, QStringLiteral("DEMO"), QStringLiteral("1"), QStringLiteral("abc")});
        EXPECT_THROW(notANumber.Open(), Exception);
    }

    // Kept for the end, since the wrong password stays stored and would make the sessions above
    // fail.
    StoreWrongRolePassword();
    HostSession wrongRole({erp->path});
    try {
        wrongRole.Open();
        FAIL() << "the role must be enabled with its password";
    } catch (const Exception& e) {
        // Oracle's error for a missing or invalid role password, expected from both engines.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("ORA-01979"))) << qPrintable(e.Message());
    }
}

INSTANTIATE_TEST_SUITE_P(OnEngine, HostSessionTest,
                         ::testing::Values(Engine::Embedded, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             // The name becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores, and it must differ between
                             // engines.
                             return std::string(EngineName(info.param));
                         });

} // namespace

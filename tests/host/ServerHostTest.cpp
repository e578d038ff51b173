// The host on a PostgreSQL server, run as users run it: real erp-host processes with a person at
// their screens (the erpperson plug-in). Skipped without a test server (ERP_PG_URI).
#include "../support/ErpTestDatabase.h"
#include "platform/core/Settings.h"
#include "tests/support/TestTempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs real host processes against databases of a test server and checks their exit code, their
// output and what the scripted person reports having read. The fixture points settings and secrets
// at a temporary folder; runHost then starts the program, waits for it and folds its output into a
// PersonRun, which Rows narrows to the grid's lines. Runs within a test share the secrets file and
// usually the database, so a later run finds what an earlier one left. A database is either
// created empty, to be filled by the host itself, or supplied ready with its role password.
struct PersonRun
{
    // Stays -1 when the host could not start, hung or crashed, so a check for 0 or for 1 fails in
    // those cases.
    int exitCode = -1;
    QStringList said; // what the person read, without the "person: " prefix
    QString out;
    QString err;
};

// The login's password of the test server, as its password file holds it.
QString ServerPassword()
{
    // Only the first line is used. Its form is host:port:database:user:password, and the section
    // runs from the fifth field to the end, so "h:5432:db:me:a:b" gives "a:b".
    QFile file(qEnvironmentVariable("PGPASSFILE"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed().section(u':', 4);
}

class ServerHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip leaves SetUp here, so dir stays null and the test body does not run. TearDown
        // still does, and unsetting absent variables does no harm.
        if (!servertest::Available())
            GTEST_SKIP() << servertest::SkipReason();
        dir = MakeTestTempDir(QStringLiteral("server-host"));
        secrets = dir->filePath(QStringLiteral("secrets"));
        // Set in the test's own process: runHost copies this environment for the child, so both
        // sides use the same two paths.
        qputenv("VALMO_SETTINGS", dir->filePath(QStringLiteral("valmo.ini")).toUtf8());
        qputenv("VALMO_SECRETS", secrets.toUtf8());
        password = ServerPassword();
        // An empty password must stop the test here, because every text contains the empty string
        // and the check for a printed password in runHost would then fail.
        ASSERT_FALSE(password.isEmpty()) << "no password in PGPASSFILE";
    }
    void TearDown() override
    {
        qunsetenv("VALMO_SETTINGS");
        qunsetenv("VALMO_SECRETS");
    }

    // A host on `uri` with the person doing `script`; the login's password reaches it in
    // VALMO_PASSWORD only, or (`passwordFromSecrets`) from the secrets file only.
    PersonRun runHost(const QString& uri, const QString& script, const QStringList& extra = {},
                      bool passwordFromSecrets = false) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // PostgreSQL's client library looks for a password in these places on its own. Pointing it
        // at a file nobody creates, and removing PGPASSWORD, leaves the host's own sources as the
        // ones under test.
        environment.insert(QStringLiteral("PGPASSFILE"), dir->filePath(QStringLiteral("none")));
        environment.remove(QStringLiteral("PGPASSWORD"));
        environment.remove(QStringLiteral("VALMO_PASSWORD"));
        if (!passwordFromSecrets)
            environment.insert(QStringLiteral("VALMO_PASSWORD"), password);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(PERSON_PLUGINS));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("erpperson"));
        environment.insert(QStringLiteral("ERP_PERSON"), script);
        QProcess process;
        process.setProcessEnvironment(environment);
        const QStringList arguments = QStringList{QStringLiteral("--database"), uri} + extra;
        process.start(QStringLiteral(HOST_PATH), arguments);
        PersonRun run;
        // Twice the 60 seconds after which the person gives up, so a stuck screen can still be
        // reported as a "failed" line. A process that never started also ends in this branch, and
        // the output is dropped.
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        // Qt's exit code means something only after a normal exit; a crash is turned into -1.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        // The prefix is eight characters long: "person: row 01 | X" is kept as "row 01 | X". Other
        // output of the host stays in out alone.
        for (const QString& line : run.out.split(u'\n'))
            if (line.startsWith(QLatin1String("person: ")))
                run.said << line.mid(8);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_FALSE(run.out.contains(password) || run.err.contains(password))
            << "the password was printed";
        return run;
    }

    // Keeps the order of the grid and drops the status, message, saved and failed lines.
    static QStringList Rows(const PersonRun& run)
    {
        return run.said.filter(QRegularExpression(QStringLiteral("^row ")));
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString secrets;
    QString password;
};

// An empty database of the test server, dropped at the end.
class EmptyServerDatabase
{
public:
    // The process ID keeps test programs running side by side apart. The first DROP clears a
    // database left by an earlier process that had the same ID.
    EmptyServerDatabase()
        : m_name(QStringLiteral("erp_host_%1").arg(QCoreApplication::applicationPid()))
    {
        admin().exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
        admin().exec(QStringLiteral("CREATE DATABASE %1").arg(m_name));
    }
    ~EmptyServerDatabase()
    {
        // An exception leaving a destructor would end the test program. FORCE disconnects sessions
        // still open on the database, which would otherwise block the drop.
        try {
            admin().exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (...) {
        }
    }
    QString uri() const { return servertest::UriOf(m_name); }

private:
    // Connects to the database named in the admin URI's path, without its leading slash:
    // "/postgres" becomes "postgres". It has to be another one than m_name, as a session cannot
    // drop the database it is connected to.
    static servertest::ServerConnection admin()
    {
        return servertest::ServerConnection(QUrl(servertest::AdminUri()).path().mid(1));
    }
    QString m_name;
};

TEST_F(ServerHostTest, AnEmptyDatabaseIsSeededOnFirstUseAndListsThe33Situations)
{
    EmptyServerDatabase empty;
    // The size is a fatal check because first() and last() need a filled list. It leaves only the
    // lambda, so the test goes on with its next block.
    const auto listsThe33 = [](const PersonRun& run) {
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.said.contains(QStringLiteral("status 33 situações listadas")))
            << run.out.toStdString();
        const QStringList rows = Rows(run);
        ASSERT_EQ(rows.size(), 33) << run.out.toStdString();
        EXPECT_EQ(rows.first(), QStringLiteral("row 01 | Operação Tributável com Alíquota Básica"));
        EXPECT_EQ(rows.last(), QStringLiteral("row 99 | Outras Operações"));
    };
    {
        SCOPED_TRACE("first use, the password in the environment");
        listsThe33(runHost(empty.uri(), QStringLiteral("list")));
    }
    // The role password made on first use is kept in the 0600 secrets file under the URI; the
    // login's password is not.
    {
        QFile file(secrets);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(content.contains(empty.uri())) << content.toStdString();
        EXPECT_FALSE(content.contains(password));
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(secrets).constData(), &info), 0);
        // The mask strips the file type from the mode and leaves the permission bits.
        EXPECT_EQ(info.st_mode & 0777, 0600);
    }
    {
        SCOPED_TRACE("second use, the password in the secrets file");
        // Stored only now, because the block above requires the login's password to be absent from
        // this file.
        settings::StoreSecret(settings::kPassword, password);
        listsThe33(runHost(empty.uri(), QStringLiteral("list"), {}, true));
    }
}

TEST_F(ServerHostTest, ASituationSavedByOneHostIsReadByASecondHostOnTheSameServer)
{
    const servertest::ServerDatabase database;
    // No host made this database, so the test itself has to file the role password under the URI
    // where the host looks it up.
    settings::StoreRolePassword(database.uri(), database.rolePassword);
    const QString description = QStringLiteral("Situação nova do primeiro caixa");

    const PersonRun first = runHost(database.uri(), QStringLiteral("new|20|") + description);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.said.contains(QStringLiteral("saved"))) << first.out.toStdString();
    // An exit code of 0 does not rule out a message box or a missing field on the way, so the
    // person's lines are searched as well.
    EXPECT_TRUE(
        first.said.filter(QRegularExpression(QStringLiteral("^(message|failed) "))).isEmpty())
        << first.out.toStdString();

    // Another clerk, who may only look, on another desktop.
    const PersonRun second = runHost(database.uri(), QStringLiteral("list"),
                                     {QStringLiteral("--user"), QStringLiteral("CONSULTA")});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    // The 33 situations of a seeded database plus the one the first host saved.
    EXPECT_TRUE(second.said.contains(QStringLiteral("status 34 situações listadas")))
        << second.out.toStdString();
    EXPECT_TRUE(Rows(second).contains(QStringLiteral("row 20 | ") + description))
        << second.out.toStdString();
}

// What the host cannot do on a server is refused with a message, before it touches the database.
TEST_F(ServerHostTest, APasswordInTheUriAndAPictureOfTheDetailScreenAreRefused)
{
    const servertest::ServerDatabase database;
    settings::StoreRolePassword(database.uri(), database.rolePassword);
    // The password is made up, so that its absence from the error output can be checked below;
    // runHost itself looks for the login's real one.
    QUrl withPassword(database.uri());
    withPassword.setPassword(QStringLiteral("Zebra9pw"));
    const struct
    {
        const char* name;
        QString uri;
        QStringList extra;
        const char* message;
    } cases[] = {
        {"password in the URI",
         withPassword.toString(),
         {},
         "erp-host: The database URI must not hold a password"},
        {"detail picture",
         database.uri(),
         {QStringLiteral("--screenshot"), dir->filePath(QStringLiteral("list.png")),
          QStringLiteral("--detail-screenshot"), dir->filePath(QStringLiteral("detail.png"))},
         "erp-host: The detail screen's picture is taken from an embedded database file only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PersonRun run = runHost(c.uri, QStringLiteral("list"), c.extra);
        // Exactly 1 tells an orderly refusal from a crash or a timeout, which give -1.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("Zebra9pw")));
        // The person speaks once the list shows, so silence means the host ended before that.
        EXPECT_TRUE(run.said.isEmpty()) << run.out.toStdString();
    }
}

} // namespace

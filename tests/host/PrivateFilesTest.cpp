// The host's files are its user's alone, and a database carries its identity wherever it goes.
#include "../support/ErpTestDatabase.h"
#include "erpdb/ErpDatabase.h"
#include "host/HostSession.h"
#include "platform/core/Exception.h"
#include "platform/core/Settings.h"
#include "tests/erpdb/ErpdbTestSupport.h"
#include "tests/support/TestTempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUser = 65534; // nobody

// Permission bits with setuid, setgid and sticky, without the file type. lstat does not follow
// links, so a link put in place of a file is not mistaken for its target. On failure the zeroed
// struct gives 0, which matches none of the expected modes.
mode_t modeOf(const QString& path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

class PrivateFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = MakeTestTempDir(QStringLiteral("private"));
        // The config folder is not created here, so the code under test has to make it before it
        // can store a secret.
        secrets = file(QStringLiteral("config/secrets"));
        qputenv("VALMO_SETTINGS", file(QStringLiteral("config/valmo.ini")).toUtf8());
        qputenv("VALMO_SECRETS", secrets.toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("VALMO_SETTINGS");
        qunsetenv("VALMO_SECRETS");
    }
    QString file(const QString& name) const { return dir->filePath(name); }

    // Opens the database at `path` as the host does; the failure's text, or empty.
    static QString open(const QString& path)
    {
        try {
            // The session ends with this call, so callers can copy, rename or replace the file
            // afterwards without an open connection to it.
            HostSession session({path});
            session.Open();
            return {};
        } catch (const Exception& e) {
            return e.Message();
        }
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString secrets;
};

TEST_F(PrivateFilesTest, TheHostsFoldersAreItsUsersAloneWhateverTheUmask)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With a home of its own and the three variables removed, the host falls back to its default
    // places below HOME, which are the ones checked here.
    environment.insert(QStringLiteral("HOME"), file(QStringLiteral("home")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* name : {"VALMO_SETTINGS", "VALMO_SECRETS", "VALMO_DATABASE"})
        environment.remove(QString::fromLatin1(name));
    QDir().mkpath(file(QStringLiteral("home")));
    QProcess host;
    host.setProcessEnvironment(environment);
    // A umask of 000 takes no permission away: a folder made with default rights would end up as
    // 0777. The strict modes below must therefore come from the host itself.
    host.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"), QStringLiteral("umask 000; exec \"$0\" --screenshot \"$1\""),
                QStringLiteral(HOST_PATH), file(QStringLiteral("register.png"))});
    ASSERT_TRUE(host.waitForFinished(120000));
    ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    // The parents are listed too, since the host has to make them in the empty home and each must
    // be closed to others.
    for (const char* folder : {"home/.config", "home/.config/valmo", "home/.local",
                               "home/.local/share", "home/.local/share/valmo"})
        EXPECT_EQ(modeOf(file(QString::fromLatin1(folder))), 0700u) << folder;
    for (const char* path : {"home/.config/valmo/secrets", "home/.local/share/valmo/erp.db"})
        EXPECT_EQ(modeOf(file(QString::fromLatin1(path))), 0600u) << path;
}

// A side file that someone else could have made, or can read, is never used.
TEST_F(PrivateFilesTest, SideFilesOthersReachAreRefused)
{
    struct Case
    {
        const char* name;
        const char* suffix;
        std::function<void(const QString&)> make;
    };
    // Builds a maker for an empty file with the given mode. The mode is set by chmod afterwards
    // because the one used at creation is cut down by the umask.
    const auto withMode = [](mode_t mode) {
        return [mode](const QString& path) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            ::chmod(QFile::encodeName(path).constData(), mode);
        };
    };
    const Case cases[] = {
        {"wal readable by all", "-wal", withMode(0666)},
        {"shm of another user", "-shm",
         [&](const QString& path) {
             // The mode is right here and only the owner is wrong. Giving a file to another user
             // takes root rights, so this case needs them to run.
             withMode(0600)(path);
             ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser), 0);
         }},
        {"journal as a link", "-journal",
         [&](const QString& path) { QFile::link(file(QStringLiteral("elsewhere")), path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so a side file from one cannot disturb the next.
        const QString folder = file(QString::fromLatin1(c.name).replace(u' ', u'_'));
        QDir().mkpath(folder);
        const QString database = folder + QStringLiteral("/erp.db");
        // This opening must succeed, so that the later failure can come from nothing but the
        // planted side file.
        ASSERT_EQ(open(database), QString()); // created and opened
        const QString side = database + QLatin1String(c.suffix);
        // Clears a side file the first opening may have left; a link could not be made over an
        // existing file.
        QFile::remove(side);
        c.make(side);
        const QString failure = open(database);
        EXPECT_TRUE(failure.contains(side)) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QStringLiteral("is not used"))) << failure.toStdString();
    }
}

TEST_F(PrivateFilesTest, ADatabaseInAFolderOthersCanWriteToIsRefused)
{
    // Mode 01777 is that of /tmp: the sticky bit keeps others from deleting files but not from
    // creating them, so someone could still plant a side file next to the database.
    const QString folder = file(QStringLiteral("shared"));
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 01777);
    const QString failure = open(folder + QStringLiteral("/erp.db"));
    EXPECT_TRUE(
        failure.contains(QStringLiteral("other users can create files in the folder ") + folder))
        << failure.toStdString();
    // The folder is checked before anything is created in it.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/erp.db")));
}

TEST_F(PrivateFilesTest, ACopiedMovedOrRestoredDatabaseOpensWithItsOwnSecret)
{
    const QString original = file(QStringLiteral("erp.db"));
    ASSERT_EQ(open(original), QString());
    const QString copy = file(QStringLiteral("backup/copy.db"));
    QDir().mkpath(file(QStringLiteral("backup")));
    ASSERT_TRUE(QFile::copy(original, copy));
    const QString moved = file(QStringLiteral("moved.db"));
    // Besides testing a move, this frees the original path: QFile::copy does not overwrite, so the
    // restore below would fail if the file were still there.
    ASSERT_TRUE(QFile::rename(original, moved));
    EXPECT_EQ(open(copy), QString());
    EXPECT_EQ(open(moved), QString());
    ASSERT_TRUE(QFile::copy(copy, original)); // restored from the backup
    EXPECT_EQ(open(original), QString());

    // Another database has an identity and a secret of its own.
    const QString other = file(QStringLiteral("other.db"));
    ASSERT_EQ(open(other), QString());
    // The copies share one identity, but a newly created database must not, or its password would
    // take the place of theirs.
    EXPECT_NE(erpdb::DatabaseId(other), erpdb::DatabaseId(moved));
    EXPECT_NE(settings::IdentityRolePassword(erpdb::DatabaseId(other), other),
              settings::IdentityRolePassword(erpdb::DatabaseId(moved), moved));
}

// A database from before identities: its path-keyed secret still opens it, and from then on its
// identity does, wherever it goes.
TEST_F(PrivateFilesTest, ADatabaseFromBeforeIdentitiesOpensAndThenMoves)
{
    ErpTestDatabase erp;
    {
        // Without this table the database has no identity, as the check below confirms. The block
        // closes the connection before the host's code opens the file.
        erpdb::test::Db raw(erp.path);
        erpdb::test::Must(raw.get(), QStringLiteral("DROP TABLE ORA_DATABASE"));
    }
    EXPECT_EQ(erpdb::DatabaseId(erp.path), QString());
    settings::StoreRolePassword(erp.path, erp.rolePassword);
    ASSERT_EQ(open(erp.path), QString());
    // The opening itself gave the database its identity.
    EXPECT_FALSE(erpdb::DatabaseId(erp.path).isEmpty());
    const QString moved = file(QStringLiteral("moved.db"));
    // The path-keyed secret no longer fits after the move, so the next opening can succeed only
    // through the identity.
    ASSERT_TRUE(QFile::rename(erp.path, moved));
    EXPECT_EQ(open(moved), QString());
}

// Killed between making the database and keeping its secret: no database is left that could
// never open, and the next start makes a good one.
TEST_F(PrivateFilesTest, AHostKilledWhileCreatingLeavesNoHalfMadeDatabase)
{
    const QString database = file(QStringLiteral("erp.db"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child dies inside the callback, right after storing the password and before
    // EnsureDatabase can go on. If the signal were not raised, _exit(3) would end it without
    // running GoogleTest's code or deleting the parent's folder, and the parent would see a normal
    // exit.
    if (child == 0) {
        try {
            erpdb::EnsureDatabase(database, [](const QString& id, const QString& password) {
                settings::StoreIdentityRolePassword(id, password);
                ::raise(SIGKILL);
            });
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The database must not stand under its final name until the callback has returned. The stored
    // password without a database must not hinder the next opening either.
    EXPECT_FALSE(QFile::exists(database));
    EXPECT_EQ(open(database), QString());
}

} // namespace

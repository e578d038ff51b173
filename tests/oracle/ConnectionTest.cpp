// Connections: SET ROLE, session privacy, pragmas, failures as Oracle texts, value conversions.
#include "OracleTestDb.h"

#include <QFile>

using oracle::ColumnType;
using oracle::SqliteProfile;
using namespace oracletest;

namespace {

// Each test gets a new connection that already has the catalog and the profile.
class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The catalog comes before Install. The role test below shows the difference: a connection
        // installed without it knows no roles.
        CreateCatalog(db);
        db.Install();
    }

    Connection db;
};

// Calls Translate directly, because an accepted SET ROLE is dealt with there and leaves no
// statement for the engine to run.
TEST_F(ConnectionTest, SetRoleChecksThePasswordWithoutRevealingIt)
{
    const QString secret = QStringLiteral("S3cret-Pass");
    struct Case
    {
        QString sql;
        QString error; // empty: accepted
    };
    // Keywords and role names ignore case and a leading comment is skipped, but the password is
    // compared exactly. It may be bare or in double quotes. A missing password gives the same
    // error as a wrong one, and an unknown role gives a different one.
    const Case cases[] = {
        {"SET ROLE VALMO_USER IDENTIFIED BY " + secret, {}},
        {"set role valmo_user identified by \"" + secret + "\";", {}},
        {"/* login */ SET ROLE NONE", {}},
        {"SET ROLE VALMO_USER IDENTIFIED BY s3cret-pass",
         "ORA-01979: missing or invalid password for role 'VALMO_USER'"},
        {"SET ROLE VALMO_USER", "ORA-01979: missing or invalid password for role 'VALMO_USER'"},
        {"SET ROLE OUTRO IDENTIFIED BY " + secret,
         "ORA-01924: role 'OUTRO' not granted or does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        try {
            const auto tr = db.Profile().Translate(c.sql);
            // Reached only when nothing was thrown, so it fails for a case that should have been
            // refused.
            EXPECT_TRUE(c.error.isEmpty());
            EXPECT_TRUE(tr.statements.isEmpty());
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), c.error);
            EXPECT_FALSE(e.Message().contains(QLatin1String("ecret"), Qt::CaseInsensitive));
            EXPECT_FALSE(e.Statement().contains(QLatin1String("ecret"), Qt::CaseInsensitive));
        }
    }
    // A database without roles knows none.
    Connection plain;
    // Installed without a catalog. The right password does not help here, because the role's
    // existence is decided first and the code is 01924 rather than 01979.
    plain.Install();
    try {
        plain.Profile().Translate("SET ROLE VALMO_USER IDENTIFIED BY " + secret);
        ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("ORA-01924")));
    }
}

// The mask is eight asterisks whatever the password's length, so the masked text does not give the
// length away.
TEST(MaskSecretsTest, PasswordsOfSetRoleAreMasked)
{
    struct Case
    {
        const char* sql;
        const char* masked;
    };
    // A quoted password is masked as a whole, including its blank and semicolon, while the
    // semicolon after the quotes stays. In a list of roles each password is masked, also where a
    // line break separates IDENTIFIED from BY. Text without a password comes back unchanged.
    const Case cases[] = {
        {"SET ROLE R IDENTIFIED BY abc123", "SET ROLE R IDENTIFIED BY ********"},
        {"set role r identified by \"a b;c\";", "set role r identified by ********;"},
        {"SET ROLE R1 IDENTIFIED BY p1, R2 IDENTIFIED\n BY p2",
         "SET ROLE R1 IDENTIFIED BY ********, R2 IDENTIFIED\n BY ********"},
        {"SELECT 1 FROM DUAL", "SELECT 1 FROM DUAL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqliteProfile::MaskSecrets(QString::fromUtf8(c.sql)),
                  QString::fromUtf8(c.masked));
}

// Needs a database file, since the point is two connections on the same data that still keep
// separate session values.
TEST(SessionTest, TemporarySessionTablesArePrivateToEachConnection)
{
    const auto dir = MakeTempDir();
    ASSERT_TRUE(dir->isValid());
    const QString path = dir->filePath(QStringLiteral("erp.db"));
    {
        // The inner block ends this connection before the two sessions open the file.
        Connection setup(path);
        CreateCatalog(setup);
    }
    Connection a(path);
    Connection b(path);
    a.Install();
    b.Install();
    const QString set = QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(:empresa); END;");
    const QString get = QStringLiteral("select VALMO.PKG_VALMO.Get_Empresa EMPRESA from dual");
    a.Run(set, {{"EMPRESA", 1.0}});
    // The first session has already set company 1, so a null here shows that the value did not
    // cross over.
    EXPECT_TRUE(b.Run(get).Value().isNull());
    b.Run(set, {{"EMPRESA", 2.0}});
    // Read after the second session has set 2: each keeps its own value, even when the calls
    // alternate.
    EXPECT_EQ(a.Run(get).Value().toInt(), 1);
    EXPECT_EQ(b.Run(get).Value().toInt(), 2);
    // File databases run in WAL mode: a reader's open statement does not block a writer.
    EXPECT_EQ(a.Run(QStringLiteral("SELECT 1 FROM DUAL")).rows.size(), 1);
    // WAL mode is recorded in the database file itself, so a connection on which Install was not
    // called reports it too.
    Connection raw(path);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw.Db(), "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // Compared before finalize, because the text belongs to the statement and is gone with it.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
}

TEST(SessionTest, AWriterHeldUpReportsResourceBusy)
{
    const auto dir = MakeTempDir();
    const QString path = dir->filePath(QStringLiteral("busy.db"));
    {
        Connection setup(path);
        CreateCatalog(setup);
    }
    Connection a(path);
    Connection b(path);
    a.Install();
    b.Install();
    // Has to follow Install, since SQLite keeps one busy handler per connection and the last
    // setting wins. The wait is now 50 milliseconds.
    sqlite3_busy_timeout(b.Db(), 50); // the profile's bound is seconds; keep the test short
    // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write, and
    // the other connection's insert would go through.
    a.Exec(QStringLiteral("BEGIN IMMEDIATE"));
    const QString error = b.ErrorOf(QStringLiteral(
        "INSERT INTO VALMO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (9, 'x')"));
    a.Exec(QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-00054: resource busy"))) << error.toStdString();
}

// Runs real statements, so the chain from Oracle syntax through the engine's failure to the Oracle
// text is tested as a whole.
TEST_F(ConnectionTest, EngineFailuresReadAsOracleErrors)
{
    // Written with the engine's table names and run past the translation. The rows are what the
    // cases need to fail: a company with a dependent note, and a situation that can be duplicated,
    // updated wrongly and caught by the trigger on deletion.
    db.Exec(QStringLiteral(R"(
INSERT INTO VALMO_FIS_EMPRESA VALUES (1, 'A', NULL, NULL);
INSERT INTO VALMO_FIS_NOTA VALUES (10, 1);
INSERT INTO VALMO_FIS_SITUACAO (CODIGO_SITUACAO_PIS_COFINS) VALUES ('01');
CREATE TRIGGER TRG_BLOQUEIO BEFORE DELETE ON VALMO_FIS_SITUACAO
BEGIN SELECT RAISE(ABORT, 'ORA-20050: Situação bloqueada'); END;
)"));
    struct Case
    {
        const char* sql;
        const char* expected; // start of the message
    };
    // The empty RAZAO_SOCIAL counts as null, as in Oracle. Note 11 names company 5, which does not
    // exist, while company 1 cannot go because note 10 refers to it. The quoted "nada" must be
    // reported as an unknown identifier, although SQLite can take such a name for a string.
    const Case cases[] = {
        {"INSERT INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS) "
         "VALUES ('01')",
         "ORA-00001: unique constraint (VALMO_FIS.PK_SITUACAO_TRIBUTARIA_PIS_COFINS) violated"},
        {"INSERT INTO VALMO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, '')",
         "ORA-01400: cannot insert NULL into (\"VALMO_FIS\".\"EMPRESA\".\"RAZAO_SOCIAL\")"},
        {"UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET OPERACAO = 'X'",
         "ORA-02290: check constraint (CK_OPERACAO) violated"},
        {"INSERT INTO VALMO_FIS.NOTA VALUES (11, 5)",
         "ORA-02291: integrity constraint violated - parent key not found"},
        {"DELETE VALMO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1",
         "ORA-02292: integrity constraint violated - child record found"},
        {"DELETE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", "ORA-20050: Situação bloqueada"},
        {"SELECT NADA FROM DUAL", "ORA-00904: \"NADA\": invalid identifier"},
        {"SELECT 1 FROM DUAL WHERE", "ORA-00900"},
        {"SELECT 1 FROM DUAL ORDER 1", "ORA-00933: SQL command not properly ended"},
        {"INSERT INTO VALMO_FIS.NOTA VALUES (1, 2, 3)", "ORA-00913: too many values"},
        {"SELECT \"nada\" FROM DUAL", "ORA-00904: \"NADA\": invalid identifier"},
    };
    // Every statement is expected to fail, so the seeded rows are still there for the cases that
    // follow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString error = db.ErrorOf(QString::fromUtf8(c.sql));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.expected))) << error.toStdString();
    }
}

// Feeds codes and messages in directly, which covers failures that are hard to provoke, such as a
// full disk or a damaged file.
TEST(ErrorTextTest, EngineCodesMapToOracleTexts)
{
    struct Case
    {
        int code;
        const char* message;
        const char* expected; // start of the text
    };
    // A message that already begins with an Oracle code passes through, and a trigger's message
    // without one gets ORA-20000. SQLITE_ERROR is too general, so there the wording decides. The
    // unique constraint's name is put together from table and columns: T with A and B becomes
    // UK_T_A_B.
    const Case cases[] = {
        {SQLITE_ERROR, "ORA-20001: Empresa inválida", "ORA-20001: Empresa inválida"},
        {SQLITE_CONSTRAINT_TRIGGER, "ORA-20002: x", "ORA-20002: x"},
        {SQLITE_CONSTRAINT_TRIGGER, "sem código", "ORA-20000: sem código"},
        {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: T.A, T.B",
         "ORA-00001: unique constraint (MAIN.UK_T_A_B) violated"},
        {SQLITE_ERROR, "no such table: X", "ORA-00942: table or view does not exist"},
        {SQLITE_ERROR, "no such column: s.x", "ORA-00904: \"S\".\"X\": invalid identifier"},
        {SQLITE_ERROR, "no such function: FOO", "ORA-00904: \"FOO\": invalid identifier"},
        {SQLITE_ERROR, "ambiguous column name: X", "ORA-00918"},
        {SQLITE_ERROR, "table T has 2 columns but 1 values were supplied", "ORA-00947"},
        {SQLITE_BUSY, "database is locked", "ORA-00054"},
        {SQLITE_LOCKED, "database table is locked", "ORA-00054"},
        {SQLITE_READONLY, "attempt to write a readonly database", "ORA-16000"},
        {SQLITE_NOTADB, "file is not a database", "ORA-01122"},
        {SQLITE_CANTOPEN, "unable to open database file", "ORA-01157"},
        {SQLITE_CORRUPT, "database disk image is malformed", "ORA-01578"},
        {SQLITE_FULL, "database or disk is full", "ORA-01653"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const QString text = SqliteProfile::ErrorText(c.code, QString::fromUtf8(c.message));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.expected))) << text.toStdString();
    }
}

// SQLite does not read a file's header when it opens it, so the connection can be constructed and
// the failure appears in InstallConnection, the first real access.
TEST(ErrorTextTest, AFileThatIsNotADatabaseFailsClearly)
{
    const auto dir = MakeTempDir();
    const QString path = dir->filePath(QStringLiteral("lixo.db"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    // Closing writes out the buffered bytes before SQLite opens the same file.
    f.close();
    Connection c(path);
    try {
        SqliteProfile::InstallConnection(c.Db());
        ADD_FAILURE() << "installed";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("ORA-01122")))
            << e.Message().toStdString();
    }
}

// Covers both directions: ToEngine goes by the value's own type, FromEngine by the column type it
// is given.
TEST(ValueTest, ConversionsAtTheBoundary)
{
    // Dates are calendar values without a zone. Marking them as UTC keeps local time and daylight
    // saving from shifting them.
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 5, 9), Qt::UTC);
    struct ToCase
    {
        QVariant in;
        QVariant out;
    };
    // An empty string becomes null, as in Oracle, and so does an invalid date. Dates turn into
    // text of one fixed form, with midnight added where there is no time, so that comparing the
    // texts also orders the dates.
    const ToCase to[] = {
        {QString(""), QVariant()},
        {QVariant(), QVariant()},
        {QString("a"), QString("a")},
        {when, QString("2024-02-29 13:05:09")},
        {QDate(2024, 1, 2), QString("2024-01-02 00:00:00")},
        {QDateTime(), QVariant()},
        {true, qlonglong(1)},
        {1.5, 1.5},
    };
    for (const ToCase& c : to) {
        SCOPED_TRACE(c.in.toString().toStdString());
        const QVariant v = SqliteProfile::ToEngine(c.in);
        // Nullness is compared separately, because null variants may carry different types.
        EXPECT_EQ(v.isNull(), c.out.isNull());
        if (!c.out.isNull()) {
            EXPECT_EQ(v, c.out);
        }
    }
    struct FromCase
    {
        QVariant in;
        ColumnType type;
        QVariant out;
    };
    // A date without a time reads as midnight. Numeric text becomes an integer when it is whole,
    // so "12" gives 12, and a double otherwise. As text, 0.5 loses its leading zero in Oracle's
    // manner and reads ".5".
    const FromCase from[] = {
        {QString("2024-02-29 13:05:09"), ColumnType::DateTime, when},
        {QString("2024-02-29"), ColumnType::DateTime,
         QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC)},
        {QVariant(), ColumnType::DateTime, QVariant()},
        {QString("12"), ColumnType::Number, qlonglong(12)},
        {QString("1.25"), ColumnType::Number, 1.25},
        {qlonglong(7), ColumnType::Text, QString("7")},
        {0.5, ColumnType::Text, QString(".5")},
        {QString("x"), ColumnType::Text, QString("x")},
        {QByteArray("\x01\x02"), ColumnType::Blob, QByteArray("\x01\x02")},
    };
    for (const FromCase& c : from) {
        SCOPED_TRACE(c.in.toString().toStdString());
        const QVariant v = SqliteProfile::FromEngine(c.in, c.type);
        EXPECT_EQ(v.isNull(), c.out.isNull());
        if (!c.out.isNull()) {
            EXPECT_EQ(v, c.out);
        }
    }
}

} // namespace

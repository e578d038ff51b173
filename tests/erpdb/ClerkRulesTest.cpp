// The rule that holds between clerks whatever a program checks first: one code with leading
// zeros disregarded.
#include "ErpdbTestSupport.h"

#include "erpdb/ErpDatabase.h"
#include "platform/core/Exception.h"

using namespace erpdb::test;

namespace {

// The single argument is the code and the description is fixed, so two inserts in these tests can
// differ by nothing but the code.
const QString kInsert = QStringLiteral(
    "INSERT INTO VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS(CODIGO_SITUACAO_PIS_COFINS, DESCRICAO) "
    "VALUES (?1, 'Nova')");
// ?1 is the code the row has now and ?2 the one it should get, so arguments are given as old code,
// then new code.
const QString kRecode = QStringLiteral(
    "UPDATE VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS SET CODIGO_SITUACAO_PIS_COFINS = ?2 "
    "WHERE CODIGO_SITUACAO_PIS_COFINS = ?1");
// Raised when two codes differ as text but agree once padded, as "1" does with the existing "01".
// Repeating "01" itself breaks the primary key and gives kSame, so the tests compare the full text
// to tell the two keys apart.
const QString kPadded =
    QStringLiteral("ORA-00001: unique constraint (VALMO_FIS.UK_SITUACAO_PC_CODIGO_PAD) violated");
const QString kSame = QStringLiteral(
    "ORA-00001: unique constraint (VALMO_FIS.PK_SITUACAO_TRIBUTARIA_PIS_COFINS) violated");

class ClerkRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = MakeTempDir();
        path = dir->filePath(QStringLiteral("erp.db"));
        erpdb::CreateDatabase(path);
    }
    // Turns the file into one made before the rules: no padded key, no triggers, no identity.
    void MakeOld() const
    {
        Db db(path);
        // Must records a test failure for a drop that fails, so an object renamed in the schema
        // shows up here instead of leaving a file that is only half old.
        for (const char* sql :
             {"DROP INDEX UK_SITUACAO_PC_CODIGO_PAD", "DROP TRIGGER VALMO_FIS_SITUACAO_PC_UK_BI",
              "DROP TRIGGER VALMO_FIS_SITUACAO_PC_UK_BU", "DROP TABLE ORA_DATABASE"})
            Must(db.get(), QString::fromLatin1(sql));
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

TEST_F(ClerkRulesTest, ACodeIsOneKeyWithLeadingZerosDisregarded)
{
    struct Case
    {
        QString sql;
        QVariantList args;
        QString error; // empty: accepted
    };
    // The cases share one database and run in this order, because an accepted one changes what
    // later ones meet. "20" goes in first, so "020" is then refused; "02" becomes "2", and the
    // last case finds that row under "2" and renames it to "002".
    const Case cases[] = {
        {kInsert, {QStringLiteral("1")}, kPadded},   // "01" exists
        {kInsert, {QStringLiteral("001")}, kPadded}, //
        {kInsert, {QStringLiteral("01")}, kSame},
        {kInsert,
         {QStringLiteral("0001")},
         QStringLiteral("ORA-12899: value too large for column "
                        "\"VALMO_FIS\".\"SITUACAO_TRIBUTARIA_PIS_COFINS\"."
                        "\"CODIGO_SITUACAO_PIS_COFINS\" (maximum: 3)")},
        {kInsert, {QStringLiteral("20")}, {}},
        {kInsert, {QStringLiteral("020")}, kPadded},
        {kRecode, {QStringLiteral("03"), QStringLiteral("2")}, kPadded}, // "02" exists
        {kRecode, {QStringLiteral("02"), QStringLiteral("2")}, {}},      // itself, unpadded
        {kRecode, {QStringLiteral("2"), QStringLiteral("002")}, {}},
    };
    Db db(path);
    for (const Case& c : cases) {
        const Result result = Query(db.get(), c.sql, c.args);
        EXPECT_EQ(result.error, c.error)
            << c.sql.toStdString() << " " << c.args.value(0).toString().toStdString();
    }
}

TEST_F(ClerkRulesTest, ADatabaseMadeBeforeTheRulesGetsThemWhenOpened)
{
    MakeOld();
    {
        Db db(path);
        // Accepted because no seeded code equals 20 without its zeros; the upgrade therefore meets
        // no collision, and the row is there for the final insert to clash with.
        Must(db.get(), kInsert, {QStringLiteral("020")});
    }
    // False means that no database was created; the missing key and identity are still added to
    // the existing file.
    EXPECT_FALSE(erpdb::EnsureDatabase(path, nullptr));
    EXPECT_EQ(erpdb::DatabaseId(path).size(), 32);
    const QString id = erpdb::DatabaseId(path);
    EXPECT_FALSE(erpdb::EnsureDatabase(path, nullptr));
    EXPECT_EQ(erpdb::DatabaseId(path), id); // given once
    Db db(path);
    EXPECT_EQ(Query(db.get(), kInsert, {QStringLiteral("20")}).error, kPadded);
}

TEST_F(ClerkRulesTest, AnOlderDatabaseWhoseCodesCollideIsRefusedNamingThem)
{
    MakeOld();
    {
        Db db(path);
        // "1" collides with the seeded "01", and "005" below with the seeded "05", which gives two
        // groups for the message to name.
        Must(db.get(), kInsert, {QStringLiteral("1")});
        Must(db.get(), kInsert, {QStringLiteral("005")});
    }
    try {
        erpdb::EnsureDatabase(path, nullptr);
        FAIL() << "colliding codes must be refused";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("leading zeros disregarded")))
            << e.Message().toStdString();
        // Either order within a group is accepted: "01, 1" also passes as "1, 01".
        for (const char* group : {"01, 1", "005, 05"}) {
            const QStringList codes = QString::fromLatin1(group).split(QStringLiteral(", "));
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(group)) ||
                        e.Message().contains(codes[1] + QStringLiteral(", ") + codes[0]))
                << group << " in " << e.Message().toStdString();
        }
    }
    Db db(path);
    EXPECT_EQ(Must(db.get(), "SELECT COUNT(*) FROM sqlite_master WHERE name = "
                             "'UK_SITUACAO_PC_CODIGO_PAD'")
                  .value()
                  .toInt(),
              0); // nothing changed
}

} // namespace

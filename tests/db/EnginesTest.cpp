// The dataset layer on the ERP database of each engine: the embedded file and a PostgreSQL server
// (skipped when scripts/test did not start one). Statements are the module's Oracle text.
#include "erpdb/ErpServerDatabase.h"
#include "platform/core/Exception.h"
#include "platform/db/PgConnection.h"
#include "platform/db/oracle/PgProfile.h"
#include "tests/support/ErpTestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Both engines receive this same Oracle text. The code is the key, and the tests provoke ORA-00001
// by inserting '01', which the ERP database already holds.
const QString kInsert = QStringLiteral(
    "INSERT INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS(CODIGO_SITUACAO_PIS_COFINS, DESCRICAO) "
    "VALUES (:CODIGO, :DESCRICAO)");

// Runs on the connection registered under `database`, inside its transaction if one is open and
// otherwise committing at once. A refusal leaves as EDatabaseError, which callers expecting one
// catch through ErrorOf.
void Insert(const QString& database, const QString& codigo, const QString& descricao)
{
    TQuery insert;
    insert.DatabaseName = database;
    insert.SQL().Add(kInsert);
    insert.ParamByName(QStringLiteral("CODIGO")).SetAsString(codigo);
    insert.ParamByName(QStringLiteral("DESCRICAO")).SetAsString(descricao);
    insert.ExecSQL();
}

// Returns the message of the EDatabaseError thrown by `work`, or an empty string if it succeeds,
// so a check for an ORA- prefix also fails when no error came. Other exceptions pass through.
QString ErrorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const EDatabaseError& e) {
        return e.Message();
    }
    return {};
}

// `codes` is pasted into the IN list as it stands, so callers pass quoted SQL literals separated
// by commas, such as "'100', '101'".
int CountOf(const QString& database, const QString& codes)
{
    return RunSql(QStringLiteral("SELECT COUNT(*) FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                 "WHERE CODIGO_SITUACAO_PIS_COFINS IN (%1)")
                      .arg(codes),
                  database)
        .toInt();
}

// Gives each test its own ERP database on the engine under test, with one connection to it.
// Without a test server the Server variant is skipped before anything is created.
class Engines : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::Server && !servertest::Available())
            GTEST_SKIP() << servertest::SkipReason();
        erp = std::make_unique<ErpTestDatabase>(GetParam());
        db = erp->Connect();
    }

    // Declared before `db` on purpose of destruction order: members go in reverse, so the
    // connection is closed before its database goes away.
    std::unique_ptr<ErpTestDatabase> erp;
    std::unique_ptr<TDatabase> db;
};

// PostgreSQL refuses all further statements in a transaction after one has failed, until a
// rollback. The layer must therefore undo the refused statement alone: 100 goes in, 01 is refused,
// 101 goes in, and the commit keeps both new rows.
TEST_P(Engines, ARefusedStatementLeavesTheTransactionUsable)
{
    db->StartTransaction();
    Insert(QStringLiteral("Data_Base"), QStringLiteral("100"), QStringLiteral("Primeira"));
    const QString error = ErrorOf([] {
        Insert(QStringLiteral("Data_Base"), QStringLiteral("01"), QStringLiteral("Repetida"));
    });
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-00001:"))) << error.toStdString();
    Insert(QStringLiteral("Data_Base"), QStringLiteral("101"), QStringLiteral("Segunda"));
    db->Commit();
    EXPECT_EQ(CountOf(QStringLiteral("Data_Base"), QStringLiteral("'100', '101'")), 2);
}

TEST_P(Engines, AFailedBlockLeavesNothingInsideOrOutsideATransaction)
{
    // The last INSERT fails on the existing key 01 after an insert and a delete have run. DELETE
    // without FROM is Oracle syntax that neither SQLite nor PostgreSQL accepts, so the block has
    // to be translated on both.
    const QString block = QStringLiteral(
        "BEGIN INSERT INTO VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS(CODIGO_SITUACAO_PIS_COFINS, "
        "DESCRICAO) VALUES ('100', 'Nova'); DELETE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
        "WHERE CODIGO_SITUACAO_PIS_COFINS = '99'; INSERT INTO "
        "VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS(CODIGO_SITUACAO_PIS_COFINS, DESCRICAO) VALUES "
        "('01', 'Repetida'); END;");
    for (const bool inTransaction : {false, true}) {
        if (inTransaction)
            db->StartTransaction();
        const QString error = ErrorOf([&] { RunSql(block); });
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-00001:"))) << error.toStdString();
        if (inTransaction)
            db->Commit();
        EXPECT_EQ(CountOf(QStringLiteral("Data_Base"), QStringLiteral("'100', '99'")), 1)
            << "in a transaction: " << inTransaction;
    }
}

TEST_P(Engines, ARowSavedByOneClerkIsReadByAnother)
{
    // A second connection to the same ERP database; its different name lets queries choose between
    // the two clerks.
    const std::unique_ptr<TDatabase> other = erp->Connect(QStringLiteral("Other_Base"));
    {
        TQuery list;
        list.DatabaseName = QStringLiteral("Other_Base");
        list.SQL().Add(QStringLiteral(
            "SELECT CODIGO_SITUACAO_PIS_COFINS FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
            "ORDER BY CODIGO_SITUACAO_PIS_COFINS"));
        list.Open(); // a list open beside the write
        db->StartTransaction();
        Insert(QStringLiteral("Data_Base"), QStringLiteral("100"), QStringLiteral("Nova situação"));
        db->Commit();
    }
    // Read by a new query after the list's scope has ended, so the result does not depend on what
    // the open list could see. The accented text also has to come back unchanged.
    EXPECT_EQ(
        RunSql(QStringLiteral("SELECT DESCRICAO FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                              "WHERE CODIGO_SITUACAO_PIS_COFINS = '100'"),
               QStringLiteral("Other_Base"))
            .toString(),
        QStringLiteral("Nova situação"));
}

TEST_P(Engines, AListOpenOnTheSameConnectionReadsOnBesideASave)
{
    // Names no connection and relies on the default being `db`, so that list and save share one
    // connection.
    TQuery list;
    list.SQL().Add(QStringLiteral(
        "SELECT CODIGO_SITUACAO_PIS_COFINS FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
        "ORDER BY CODIGO_SITUACAO_PIS_COFINS"));
    list.Open();
    ASSERT_EQ(list.Fields(0).AsString(), QStringLiteral("01"));
    db->StartTransaction();
    Insert(QStringLiteral("Data_Base"), QStringLiteral("100"), QStringLiteral("Nova"));
    // A refused insert in the middle of the transaction: undoing it must not close or reset the
    // open list.
    const QString error = ErrorOf([] {
        Insert(QStringLiteral("Data_Base"), QStringLiteral("01"), QStringLiteral("Repetida"));
    });
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-00001:"))) << error.toStdString();
    db->Commit();
    QStringList codes;
    for (; !list.Eof(); list.Next())
        codes << list.Fields(0).AsString();
    ASSERT_GE(codes.size(), 33);
    // Codes sort as text, so '100' comes before '99'. The last code is 99 whether or not the list
    // shows the new row, and the count above likewise allows both.
    EXPECT_EQ(codes.last(), QStringLiteral("99"));
    EXPECT_EQ(CountOf(QStringLiteral("Data_Base"), QStringLiteral("'100'")), 1);
}

TEST_P(Engines, ServerFailuresGiveTheRegistersPortugueseMessage)
{
    // A real failure supplies the text, so the test covers the whole path from the engine's error
    // to the message shown. The expected message names the primary key, so both engines must
    // report that constraint by the same name.
    const QString error = ErrorOf([] {
        Insert(QStringLiteral("Data_Base"), QStringLiteral("01"), QStringLiteral("Repetida"));
    });
    TQuery message;
    message.SQL().Add(QStringLiteral("select valmo.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    // A numbered placeholder is addressed by its number as a name: `:1` is parameter "1".
    message.ParamByName(QStringLiteral("1")).SetAsString(error);
    message.Open();
    EXPECT_EQ(message.Fields(0).AsString(),
              QStringLiteral("Registro já cadastrado: já existe um registro com esta chave "
                             "(VALMO_FIS.PK_SITUACAO_TRIBUTARIA_PIS_COFINS)."));
}

INSTANTIATE_TEST_SUITE_P(Erp, Engines, ::testing::Values(Engine::Embedded, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             // Names each variant after its engine, where GoogleTest would
                             // otherwise append an index.
                             return std::string(EngineName(info.param));
                         });

// The server alone keeps one code whatever its leading zeros, through an index the register's
// duplicate check reads.
class ServerOnly : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!servertest::Available())
            GTEST_SKIP() << servertest::SkipReason();
        erp = std::make_unique<ErpTestDatabase>(Engine::Server);
        db = erp->Connect();
    }

    std::unique_ptr<ErpTestDatabase> erp;
    std::unique_ptr<TDatabase> db;
};

TEST_F(ServerOnly, TheDuplicateCheckReadsThePaddedCodeIndex)
{
    // Translates the register's query without running it, because the plan is wanted for the very
    // SQL the server would receive.
    const oracle::Translation translation = db->ServerProfile()->Translate(QStringLiteral(
        "select a.codigo_situacao_pis_cofins\nfrom valmo_fis.situacao_tributaria_pis_cofins "
        "a\nwhere lpad(a.codigo_situacao_pis_cofins,3, 0) = :CodCST"));
    ASSERT_EQ(translation.statements.size(), 1);
    QSqlQuery explain(db->Connection());
    // On a table of some thirty rows PostgreSQL would prefer a sequential scan even with a fitting
    // index. Discouraging that scan makes the plan show whether the index can serve the condition
    // at all.
    ASSERT_TRUE(explain.exec(QStringLiteral("SET enable_seqscan = off")));
    // The translated text marks the parameter with `?`; a literal takes its place, so EXPLAIN runs
    // with nothing to bind.
    ASSERT_TRUE(explain.exec(
        QStringLiteral("EXPLAIN ") +
        QString(translation.statements[0].sql).replace(QLatin1Char('?'), QStringLiteral("'001'"))));
    QString plan;
    // EXPLAIN returns its plan as one row per line.
    while (explain.next())
        plan += explain.value(0).toString() + u'\n';
    // PostgreSQL uses an index on an expression only if the query's expression matches it, so a
    // change in how lpad is translated could lose the index without changing any result.
    EXPECT_TRUE(plan.contains(QLatin1String("uk_situacao_pc_codigo_pad"))) << plan.toStdString();
}

TEST_F(ServerOnly, ACodeDifferingOnlyInLeadingZerosIsRefused)
{
    // '1' differs from the existing '01' as text, so the primary key alone would accept it. Padded
    // to three places both become '001', and the index refuses it.
    const QString error = ErrorOf(
        [] { Insert(QStringLiteral("Data_Base"), QStringLiteral("1"), QStringLiteral("Um")); });
    // The first line has Oracle's form; the server's own wording follows in the rest of the
    // message, as checked below.
    EXPECT_EQ(error.section(u'\n', 0, 0),
              QStringLiteral("ORA-00001: unique constraint (VALMO_FIS.UK_SITUACAO_PC_CODIGO_PAD) "
                             "violated"));
    EXPECT_TRUE(error.contains(QLatin1String("duplicate key value"))) << error.toStdString();
}

TEST_F(ServerOnly, TheHostCreatesTheObjectsOnceAndLeavesAnErpDatabaseAlone)
{
    servertest::ServerConnection own(erp->server->name());
    QString password;
    // The test database already has its objects, so the call reports that it created nothing and
    // hands out no password.
    EXPECT_FALSE(erpdb::server::EnsureObjects(own.db(), &password));
    EXPECT_TRUE(password.isEmpty());
    // The 33 rows are the register's initial content, still complete and not doubled after the
    // call.
    EXPECT_EQ(
        own.value(QStringLiteral("SELECT count(*) FROM valmo_fis.situacao_tributaria_pis_cofins"))
            .toInt(),
        33);
}

} // namespace

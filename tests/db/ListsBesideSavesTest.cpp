// Lists left partly read beside the clerk's own saves, on each engine: a save, commit or rollback
// never reads them further, they keep the rows as of their open, and they read with the session
// of their connection (company, user) as it stands when they open.
#include "platform/core/Exception.h"
#include "platform/db/TransactionGuard.h"
#include "tests/support/ErpTestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The tests count on the seeded content of this register: 33 rows, code '01' sorting first, and no
// code '100'.
const QString kTable = QStringLiteral("VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS");

// Each test runs once per engine, against an ErpTestDatabase created in SetUp, so a row one test
// commits does not reach the next.
class ListsBesideSaves : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp with erp and db still null; gtest then leaves out the test
        // body, which uses db unchecked.
        if (GetParam() == Engine::Server && !servertest::Available())
            GTEST_SKIP() << servertest::SkipReason();
        erp = std::make_unique<ErpTestDatabase>(GetParam());
        db = erp->Connect();
    }

    static std::unique_ptr<TQuery> query(const QString& sql)
    {
        // No DatabaseName is set, so the tests count on these queries running on the connection
        // that SetUp opened. A test that needs another connection names it.
        auto q = std::make_unique<TQuery>();
        q->SQL().Add(sql);
        return q;
    }

    // The register's list, 5 rows read as a screen shows them.
    static std::unique_ptr<TQuery> openList()
    {
        auto list = query(QStringLiteral("SELECT CODIGO_SITUACAO_PIS_COFINS, DESCRICAO FROM ") +
                          kTable + QStringLiteral(" ORDER BY CODIGO_SITUACAO_PIS_COFINS"));
        list->Open();
        // Open() has already read the first row, so four more make the 5 that the tests later
        // expect to find unchanged.
        list->FetchMore(4);
        EXPECT_EQ(list->FetchedCount(), 5);
        return list;
    }

    static void exec(const QString& sql, const QString& value = {})
    {
        auto q = query(sql);
        // A null value means the statement has no parameter V. An empty but non-null string would
        // still be bound.
        if (!value.isNull())
            q->ParamByName(QStringLiteral("V")).SetAsString(value);
        q->ExecSQL();
    }

    // The code is unique in the table, so inserting one that exists throws EDatabaseError. A test
    // that inserts '100' twice must delete it in between.
    static void insert(const QString& codigo)
    {
        exec(QStringLiteral("INSERT INTO ") + kTable +
                 QStringLiteral("(CODIGO_SITUACAO_PIS_COFINS, DESCRICAO) VALUES (:V, 'Nova')"),
             codigo);
    }

    // Row '01' comes first in openList(), so its new text can be checked in Fields(1) of a list
    // just opened, without moving the cursor.
    static void describeFirst(const QString& text)
    {
        exec(QStringLiteral("UPDATE ") + kTable +
                 QStringLiteral(" SET DESCRICAO = :V WHERE CODIGO_SITUACAO_PIS_COFINS = '01'"),
             text);
    }

    // Members are destroyed in reverse order, so the connection goes before the test database it
    // belongs to. Keep erp declared first.
    std::unique_ptr<ErpTestDatabase> erp;
    std::unique_ptr<TDatabase> db;
};

TEST_P(ListsBesideSaves, ASaveCommitOrRollbackReadsNoFurtherAndTheListKeepsItsView)
{
    struct Case
    {
        const char* name;
        std::function<void(TDatabase&)> save;
    };
    const QList<Case> cases = {
        {"statement outside a transaction",
         [](TDatabase&) {
             insert(QStringLiteral("100"));
             describeFirst(QStringLiteral("Alterada"));
         }},
        {"transaction with a refused statement, committed",
         [](TDatabase& db) {
             TransactionGuard transaction(db);
             insert(QStringLiteral("100"));
             // PostgreSQL by itself refuses every further statement of a transaction once one has
             // failed. The update that follows and the commit therefore need the refused insert to
             // be undone alone, with the transaction still usable.
             EXPECT_THROW(insert(QStringLiteral("01")), EDatabaseError);
             describeFirst(QStringLiteral("Alterada"));
             transaction.commit();
         }},
        {"transaction rolled back",
         [](TDatabase& db) {
             TransactionGuard transaction(db);
             insert(QStringLiteral("100"));
             describeFirst(QStringLiteral("Alterada"));
             // The guard is still in scope, so its destructor runs after the transaction has
             // already ended.
             db.Rollback();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases commit row '100'. Left there, it would make the next insert fail as
        // a duplicate and the next list count 34 rows.
        exec(QStringLiteral("DELETE FROM ") + kTable +
             QStringLiteral(" WHERE CODIGO_SITUACAO_PIS_COFINS = '100'"));
        auto list = openList();
        // Taken before the save, both to compare with the list afterwards and to restore the row
        // at the end of the round.
        const QString first = list->Fields(1).AsString();
        c.save(*db);
        // Still the 5 rows of openList(): a higher count would mean that the save read the list on
        // to get it out of the way.
        EXPECT_EQ(list->FetchedCount(), 5);
        EXPECT_FALSE(db->InTransaction());

        // Read on: the rows as they were at the open, none added or changed since.
        QStringList codes;
        for (list->First(); !list->Eof(); list->Next())
            codes << list->Fields(0).AsString();
        // After the two committing cases the table itself holds 34 rows, so 33 shows that the rows
        // past the fifth also come from the time of the open.
        EXPECT_EQ(codes.size(), 33);
        EXPECT_FALSE(codes.contains(QStringLiteral("100")));
        list->First();
        EXPECT_EQ(list->Fields(1).AsString(), first);
        // Puts the original text back, so the next case again starts from an unchanged first row.
        describeFirst(first);
    }
}

TEST_P(ListsBesideSaves, AListOpenedAfterASaveShowsIt)
{
    auto before = openList();
    insert(QStringLiteral("100"));
    {
        TransactionGuard transaction(*db);
        describeFirst(QStringLiteral("Salva na transação"));
        transaction.commit();
    }
    auto after = openList();
    EXPECT_EQ(after->Fields(1).AsString(), QStringLiteral("Salva na transação"));
    QStringList codes;
    // The cursor is still on the first row, because FetchMore() reads ahead without moving it, so
    // the loop needs no First().
    for (; !after->Eof(); after->Next())
        codes << after->Fields(0).AsString();
    EXPECT_TRUE(codes.contains(QStringLiteral("100")));
    // RecordCount() reads the older list to its end: 33 rows, while the table now has 34.
    EXPECT_EQ(before->RecordCount(), 33);
}

TEST_P(ListsBesideSaves, InsideATransactionAListSeesTheTransactionsOwnChanges)
{
    TransactionGuard transaction(*db);
    describeFirst(QStringLiteral("Ainda não gravada"));
    auto list = openList();
    EXPECT_EQ(list->Fields(1).AsString(), QStringLiteral("Ainda não gravada"));
    db->Rollback();
    // Only 5 rows were read before the rollback; the other 28 must still be readable after it.
    EXPECT_EQ(list->RecordCount(), 33);
    auto after = openList();
    EXPECT_NE(after->Fields(1).AsString(), QStringLiteral("Ainda não gravada"));
}

// The module works on the host's connection: a transaction the host began is the module's too.
TEST_P(ListsBesideSaves, AListOnAnAdoptedConnectionSeesItsOwnersTransaction)
{
    TDatabase module(QStringLiteral("Module_Base"));
    // Both objects now share one handle, so the transaction begun below through db has to show in
    // module as well.
    module.SetHandle(db->Handle());
    TransactionGuard transaction(*db);
    insert(QStringLiteral("100"));
    EXPECT_TRUE(module.InTransaction());
    TQuery list;
    list.DatabaseName = QStringLiteral("Module_Base");
    list.SQL().Add(QStringLiteral("SELECT DESCRICAO FROM ") + kTable +
                   QStringLiteral(" WHERE CODIGO_SITUACAO_PIS_COFINS = '100'"));
    list.Open();
    // The insert is not committed, so a list read on any separate connection would find no row
    // here. The guard undoes the insert when the test ends.
    EXPECT_EQ(list.Fields(0).AsString(), QStringLiteral("Nova"));
}

TEST_P(ListsBesideSaves, ListsReadWithTheSessionAsItIsAtTheirOpen)
{
    const QString setCompany = QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(:V); END;");
    const QString company = QStringLiteral("select VALMO.PKG_VALMO.Get_Empresa EMPRESA from dual");
    exec(setCompany, QStringLiteral("7"));
    auto open = openList(); // keeps its connection busy: the next lists read elsewhere
    EXPECT_EQ(RunSql(company).toInt(), 7);
    // The previous query ran with company 7. Whichever connection serves the next one must be
    // given 8 before it reads.
    exec(setCompany, QStringLiteral("8"));
    EXPECT_EQ(RunSql(company).toInt(), 8);
    // This frees the connection that was busy since company 7 was set. The next query may take it
    // and must still answer 9.
    open->Close();
    exec(setCompany, QStringLiteral("9"));
    EXPECT_EQ(RunSql(company).toInt(), 9);

    // The rights of the session's user.
    const std::unique_ptr<TDatabase> look =
        erp->Connect(QStringLiteral("Look_Base"), QStringLiteral("CONSULTA"));
    const QString noInsert =
        QStringLiteral("select VALMO.PKG_VALMO.GET_NO_INSERT NO_INSERT from dual");
    // The same query on two connections: each answer must follow the user of its own connection, 0
    // for the default one and 1 for CONSULTA.
    EXPECT_EQ(RunSql(noInsert).toInt(), 0);
    EXPECT_EQ(RunSql(noInsert, QStringLiteral("Look_Base")).toInt(), 1);
}

// One query opened again and again with values of other types each time.
TEST_P(ListsBesideSaves, OneQueryRunsWithValuesOfChangingTypes)
{
    // The parameter stands alone in the select list, with no column to lend it a type, so its type
    // can come only from the value bound.
    auto q = query(QStringLiteral("SELECT :V VALOR FROM DUAL"));
    // TDateTime counts days from 30/12/1899: 43831 is 01/01/2020, and 74 days later is 15/03/2020.
    constexpr TDateTime kDay = 43905.0; // 15/03/2020
    // Neighbouring values differ in type on purpose, so a type kept from the previous run would
    // show. Text and whole numbers come twice, to return to a type after others.
    const QList<Variant> values = {
        Variant(),    Variant(QStringLiteral("abc")),       Variant(7),
        Variant(2.5), Variant(datetime::ToQDateTime(kDay)), Variant(QStringLiteral("xyz")),
        Variant(-3)};
    for (const Variant& value : values) {
        SCOPED_TRACE(value.toString().toStdString());
        q->Close();
        q->ParamByName(QStringLiteral("V")).SetValue(value);
        q->Open();
        const TField& field = q->Fields(0);
        if (!value.isValid())
            EXPECT_TRUE(field.IsNull());
        else if (value.typeId() == QMetaType::QString)
            EXPECT_EQ(field.AsString(), value.toString());
        else if (value.typeId() == QMetaType::QDateTime)
            EXPECT_EQ(field.AsDateTime(), kDay);
        else
            EXPECT_DOUBLE_EQ(field.AsFloat(), value.toDouble());
    }
}

// The server keeps a statement prepared per connection: one prepared before its table changed
// shape is prepared again, on a reader outside a transaction and on the connection inside one.
TEST(ServerStatements, AQueryPreparedBeforeItsTableChangedRunsAfter)
{
    if (!servertest::Available())
        GTEST_SKIP() << servertest::SkipReason();
    const ErpTestDatabase erp(Engine::Server);
    const std::unique_ptr<TDatabase> db = erp.Connect();
    TQuery outside;
    TQuery inside;
    for (TQuery* q : {&outside, &inside})
        q->SQL().Add(QStringLiteral("SELECT * FROM ") + kTable +
                     QStringLiteral(" WHERE CODIGO_SITUACAO_PIS_COFINS = '01'"));
    // The order decides where each query runs: outside opens before the guard starts its
    // transaction, inside while it is active.
    const auto openBoth = [&] {
        outside.Close();
        outside.Open();
        TransactionGuard transaction(*db);
        inside.Close();
        inside.Open();
        transaction.commit();
    };
    openBoth();
    const int columns = outside.FieldCount();
    // SELECT * now yields one more column. PostgreSQL refuses to run a prepared statement whose
    // result shape has changed, so the second openBoth() passes only if both queries are prepared
    // anew.
    db->ExecDirect(QStringLiteral(
        "ALTER TABLE valmo_fis.situacao_tributaria_pis_cofins ADD COLUMN observacao varchar(10)"));
    ASSERT_NO_THROW(openBoth());
    EXPECT_EQ(outside.FieldCount(), columns + 1);
    EXPECT_EQ(inside.FieldCount(), columns + 1);
    EXPECT_EQ(inside.Fields(0).AsString(), QStringLiteral("01"));
}

INSTANTIATE_TEST_SUITE_P(Erp, ListsBesideSaves, ::testing::Values(Engine::Embedded, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // so EngineName() has to keep to them.
                             return std::string(EngineName(info.param));
                         });

} // namespace

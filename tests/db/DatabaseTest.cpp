/*
 * Exercises the database layer from outside through TDatabase, TQuery and TransactionGuard:
 * finding connections, sharing handles, committing, rolling back and failing. The fixture gives
 * each test a fresh database and a closed connection `db`; a query that names no connection is
 * expected to run on `db` and open it when needed. Rows come from fillItems, which writes over a
 * separate connection, so `db` can still be closed afterwards. DatabaseTest cases run once per
 * engine, FileDatabaseTest cases on the embedded file alone.
 */
#include "DbFixture.h"

#include <QFile>
#include <QSqlDatabase>

namespace {

using DatabaseTest = OnEachEngine<DbFixture>;
using FileDatabaseTest = DbFixture; // what only an embedded file has

TEST_P(DatabaseTest, ConnectionIsFoundByNameWithoutRegardToCase)
{
    for (const char* name : {"Data_Base", "data_base", "Data_base", "DATA_BASE"})
        EXPECT_EQ(TDatabase::Find(QString::fromLatin1(name)), db.get()) << name;
    // Names are looked up within a session, so a name known in the default one finds nothing under
    // "Other".
    EXPECT_EQ(TDatabase::Find(QStringLiteral("Data_Base"), QStringLiteral("Other")), nullptr);
    // A name differing only in case counts as taken; otherwise a lookup without regard to case
    // could match two connections.
    EXPECT_THROW(TDatabase(QStringLiteral("DATA_BASE")), EDatabaseError);

    auto q = query({QStringLiteral("SELECT DUMMY FROM DUAL")});
    q->DatabaseName = QStringLiteral("data_base");
    q->Open(); // connects by itself
    EXPECT_TRUE(db->Connected());
    EXPECT_EQ(q->Fields(0).AsString(), QStringLiteral("X"));
}

TEST_P(DatabaseTest, ParametersAreReplaceableOnlyWhileClosed)
{
    db->Open();
    EXPECT_THROW(db->SetParams({QStringLiteral("LANGUAGE=2")}), EDatabaseError);
    db->Close();
    // The text form takes one NAME=value pair per line. Names may contain spaces and are matched
    // without regard to case, as the lower-case lookup below shows.
    db->SetParamsText(QStringLiteral("SERVER NAME=%1\nDEFAULT COMPANY=5\n").arg(path));
    EXPECT_EQ(db->Params().Values(QStringLiteral("default company")), QStringLiteral("5"));
}

TEST_P(DatabaseTest, AfterConnectRunsOnOwnOpenOnlyAndAFailureLeavesTheConnectionOpen)
{
    int calls = 0;
    // The handler throws after the connection is made, so the error reaches the caller of Open()
    // although the connection itself is up.
    db->AfterConnect = [&](TDatabase& sender) {
        ++calls;
        EXPECT_EQ(&sender, db.get());
        throw EDatabaseError(
            QStringLiteral("ORA-01979: missing or invalid password for role 'VALMO_USER'"));
    };
    EXPECT_THROW(db->Open(), EDatabaseError);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(db->Connected());

    // A module-side connection adopting the handle never runs its after-connect.
    TDatabase module(QStringLiteral("Module_Base"));
    int moduleCalls = 0;
    module.AfterConnect = [&](TDatabase&) { ++moduleCalls; };
    module.SetHandle(db->Handle());
    EXPECT_TRUE(module.Connected());
    EXPECT_TRUE(module.Adopted());
    EXPECT_EQ(moduleCalls, 0);
}

TEST_P(DatabaseTest, AdoptionSharesTheSessionAndDetachingLeavesTheOwnerOpen)
{
    db->Open();
    TDatabase module(QStringLiteral("Module_Base"));
    module.SetHandle(db->Handle());
    // The adopted connection is the same session: temporary tables are shared.
    db->ExecDirect(QStringLiteral("CREATE TEMP TABLE SHARED_T(X TEXT)"));
    module.ExecDirect(QStringLiteral("INSERT INTO SHARED_T VALUES('seen')"));

    auto q = query({QStringLiteral("SELECT X FROM SHARED_T")});
    // Binding the query to the adopting connection, not to the owner, is what makes the detach
    // below close it.
    q->DatabaseName = QStringLiteral("module_base");
    q->Open();
    EXPECT_EQ(q->Fields(0).AsString(), QStringLiteral("seen"));

    module.SetHandle(nullptr); // detach: closes the datasets, not the connection
    EXPECT_FALSE(q->Active());
    EXPECT_FALSE(module.Connected());
    EXPECT_TRUE(db->Connected());
    // The temporary table belongs to the session, so this insert also shows that the owner still
    // has the same session and not a new one.
    EXPECT_NO_THROW(db->ExecDirect(QStringLiteral("INSERT INTO SHARED_T VALUES('still open')")));

    // Second way to let go: Close() on an adopted connection must spare the owner just as
    // detaching does.
    module.SetHandle(db->Handle());
    module.Close();
    EXPECT_TRUE(db->Connected());
}

TEST_P(DatabaseTest, HandleOfAnotherSessionIsRefused)
{
    db->Open();
    // The constructor accepts "Data_Base" a second time because names need to be unique only
    // within one session.
    TDatabase other(QStringLiteral("Data_Base"), QStringLiteral("Other"));
    EXPECT_THROW(other.SetHandle(db->Handle()), EDatabaseError);
    EXPECT_FALSE(other.Connected());
}

TEST_P(DatabaseTest, StatementsCommitAsTheyRunOutsideATransactionAndRollbackUndoes)
{
    // With a single row, the UPDATE without WHERE and the reads of the first record below all
    // concern the same item.
    fillItems(1);
    auto exec = query({QStringLiteral("UPDATE ITEM SET DESCRICAO = :d")});
    exec->ParamByName(QStringLiteral("d")).SetAsString(QStringLiteral("autocommitted"));
    exec->ExecSQL();
    EXPECT_FALSE(db->InTransaction());

    // A second connection is needed as witness: `db` would see its own change even if it were not
    // committed.
    const auto observer = connection(QStringLiteral("Observer"));
    auto seen = std::make_unique<TQuery>();
    seen->DatabaseName = QStringLiteral("Observer");
    seen->SQL().Add(QStringLiteral("SELECT DESCRICAO FROM ITEM"));
    seen->Open();
    EXPECT_EQ(seen->Fields(0).AsString(), QStringLiteral("autocommitted"));
    // Ends the observer's read, so that none is open beside the transaction that follows.
    seen->Close();

    db->StartTransaction();
    EXPECT_TRUE(db->InTransaction());
    // Transactions do not nest. The refused second start leaves the first one running, and
    // Rollback() below ends that one.
    EXPECT_THROW(db->StartTransaction(), EDatabaseError);
    exec->ParamByName(QStringLiteral("d")).SetAsString(QStringLiteral("rolled back"));
    exec->ExecSQL();
    db->Rollback();
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM ITEM")).toString(),
              QStringLiteral("autocommitted"));
}

TEST_P(DatabaseTest, FailuresCarryTheServerTextAndLeaveTheDataAsBefore)
{
    fillItems(1);
    struct Case
    {
        QString sql;
        // An empty prefix matches every message; for such a case only the check for a non-empty
        // text counts.
        QString prefix;
    };
    // The first case collides with item 001 from fillItems(1).
    const QList<Case> cases = {
        {QStringLiteral("INSERT INTO ITEM(CODIGO) VALUES('001')"), QStringLiteral("ORA-00001")},
        {QStringLiteral("SELECT * FROM NO_SUCH_TABLE"), QStringLiteral("ORA-00942")},
        {QStringLiteral("SELECT NO_SUCH_COLUMN FROM ITEM"), QStringLiteral("ORA-00904")},
        {QStringLiteral(
             "MERGE INTO ITEM USING DUAL ON (1=1) WHEN MATCHED THEN UPDATE SET VALOR = 1"),
         QStringLiteral("")},
    };
    for (const Case& c : cases) {
        auto q = query({c.sql});
        try {
            q->ExecSQL();
            ADD_FAILURE() << "no failure for " << c.sql.toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().startsWith(c.prefix)) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().isEmpty());
        }
    }
    // Still one row: the refused INSERT added nothing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITEM")).toInt(), 1);
}

TEST_F(FileDatabaseTest, UnreadableOrMissingFileFailsClearly)
{
    QFile garbage(dir->filePath(QStringLiteral("garbage.db")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 bytes without the SQLite header make a file that exists and can be opened but is no
    // database. SQLite itself notices this only on first access, so Open() has to read from the
    // file to fail here.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    for (const QString& file : {garbage.fileName(), dir->filePath(QStringLiteral("missing.db"))}) {
        TDatabase other(QStringLiteral("Other"));
        other.DriverName = QStringLiteral("SQLITE");
        other.SetParams({QStringLiteral("SERVER NAME=") + file});
        try {
            other.Open();
            ADD_FAILURE() << "opened " << file.toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-")))
                << e.Message().toStdString();
        }
        EXPECT_FALSE(other.Connected());
    }
    // SQLite's plain open creates a missing file. A mistyped path must give an error and not leave
    // an empty database behind.
    EXPECT_FALSE(QFile::exists(dir->filePath(QStringLiteral("missing.db"))));
}

TEST_F(FileDatabaseTest, BusyDatabaseWaitsABoundedTimeThenFails)
{
    fillItems(1);
    // The new list replaces the fixture's, so the server name is given again. This is allowed
    // because `db` has not been opened yet: fillItems used its own connection.
    db->SetParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("BUSY TIMEOUT=200")});
    TDatabase locker(QStringLiteral("Locker"));
    locker.DriverName = QStringLiteral("SQLITE");
    locker.SetParams({QStringLiteral("SERVER NAME=") + path});
    locker.Open();
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the other connection can't write until
    // the ROLLBACK below.
    locker.ExecDirect(QStringLiteral("BEGIN IMMEDIATE"));
    locker.ExecDirect(QStringLiteral("UPDATE ITEM SET DESCRICAO = 'locked'"));

    auto q = query({QStringLiteral("UPDATE ITEM SET DESCRICAO = 'mine'")});
    try {
        q->ExecSQL();
        ADD_FAILURE() << "a locked database must fail";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-00054")))
            << e.Message().toStdString();
    }
    locker.ExecDirect(QStringLiteral("ROLLBACK"));
    // The same query object succeeds once the lock is gone, so the timeout spoiled neither the
    // query nor its connection.
    EXPECT_NO_THROW(q->ExecSQL());
}

} // namespace

namespace {

// A list partly read (its cursor open) while another connection commits: this connection's writes
// still go through, and the list keeps showing the rows as they were when it was opened.
TEST_P(DatabaseTest, WritesSucceedBesideAPartlyReadCursorAfterAnotherCommit)
{
    fillItems(300);
    auto list = query({QStringLiteral("SELECT CODIGO, DESCRICAO FROM ITEM ORDER BY CODIGO")});
    list->Open();
    for (int i = 0; i < 20; ++i)
        list->Next();
    // Precondition of the whole test: after 20 of 300 rows the cursor must still have rows to
    // fetch. Had the list been read to its end, the writes below would not run beside an open
    // cursor.
    ASSERT_TRUE(list->CanFetchMore());

    elsewhere(QStringLiteral("INSERT INTO ITEM(CODIGO, DESCRICAO) VALUES('900', 'colleague')"));
    auto update = query({QStringLiteral("UPDATE ITEM SET DESCRICAO = 'saved' WHERE CODIGO = :c")});
    update->ParamByName(QStringLiteral("c")).SetAsString(QStringLiteral("250"));
    EXPECT_NO_THROW(update->ExecSQL());

    elsewhere(QStringLiteral("INSERT INTO ITEM(CODIGO, DESCRICAO) VALUES('901', 'colleague')"));
    // The same write once more, now in an explicit transaction and after a further foreign commit;
    // the first ran in autocommit.
    db->StartTransaction();
    update->ParamByName(QStringLiteral("c")).SetAsString(QStringLiteral("260"));
    EXPECT_NO_THROW(update->ExecSQL());
    db->Commit();

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITEM WHERE DESCRICAO = 'saved'")).toInt(),
              2);
    // The table holds 302 rows by now, 300 plus the two from elsewhere, but the list keeps its own
    // 300.
    EXPECT_EQ(list->RecordCount(), 300);
    // Codes are padded to three digits, so text order equals number order and record 250 is item
    // 250. That row lies beyond the part read before the update and must still show its old text,
    // not 'saved'.
    list->SetRecNo(250);
    EXPECT_EQ(list->Fields(0).AsString(), QStringLiteral("250"));
    EXPECT_EQ(list->Fields(1).AsString(), QStringLiteral("Item 250"));
}

// Each statement and each anonymous block is atomic: a failure inside undoes the whole of it,
// inside a transaction or not, and leaves what ran before it.
TEST_P(DatabaseTest, AFailedBlockLeavesNothing)
{
    fillItems(1);
    // The first two statements succeed and the third hits the existing key 001, so there is
    // finished work to undo when the block fails.
    auto block = query(
        {QStringLiteral("BEGIN"), QStringLiteral("  INSERT INTO ITEM(CODIGO) VALUES(:novo);"),
         QStringLiteral("  UPDATE ITEM SET DESCRICAO = 'touched';"),
         QStringLiteral("  INSERT INTO ITEM(CODIGO) VALUES('001');"), QStringLiteral("END;")});
    // Set once for both passes: the value must survive the failed first run.
    block->ParamByName(QStringLiteral("novo")).SetAsString(QStringLiteral("900"));
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "autocommit");
        if (inTransaction) {
            db->StartTransaction();
            // Work done before the block in the same transaction. It must outlive the block's
            // failure and be kept by the commit below.
            query({QStringLiteral("INSERT INTO ITEM(CODIGO) VALUES('800')")})->ExecSQL();
        }
        try {
            block->ExecSQL();
            ADD_FAILURE() << "the duplicate key must fail";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-00001")))
                << e.Message().toStdString();
        }
        // The failure neither ends an open transaction nor leaves one behind in autocommit.
        EXPECT_EQ(db->InTransaction(), inTransaction);
        if (inTransaction)
            db->Commit();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITEM WHERE CODIGO = '900' OR "
                                        "DESCRICAO = 'touched'"))
                      .toInt(),
                  0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITEM")).toInt(), 2); // 001 and 800
}

} // namespace

namespace {

// The guard commits what reached commit() and undoes every other way out of its scope.
TEST_P(DatabaseTest, TransactionGuardRollsBackUnlessCommitted)
{
    fillItems(1);
    db->Open();
    const auto setDescricao = [&](const QString& text) {
        auto q = query({QStringLiteral("UPDATE ITEM SET DESCRICAO = :d")});
        q->ParamByName(QStringLiteral("d")).SetAsString(text);
        q->ExecSQL();
    };
    // Unwinding destroys the guard before the handler is entered, so the rollback has already
    // happened when the checks below run.
    try {
        TransactionGuard transaction(*db);
        setDescricao(QStringLiteral("lost"));
        throw EAbort();
    } catch (const EAbort&) {
    }
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM ITEM")).toString(),
              QStringLiteral("Item 1"));
    {
        TransactionGuard transaction(*db);
        // The refused second guard must not disturb the first, whose commit below still has to
        // work.
        EXPECT_THROW(TransactionGuard{*db}, EDatabaseError); // one at a time
        setDescricao(QStringLiteral("kept"));
        transaction.commit();
        // After commit() the guard is inactive, so leaving the scope undoes nothing.
        EXPECT_FALSE(transaction.isActive());
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM ITEM")).toString(),
              QStringLiteral("kept"));
}

} // namespace

namespace {
// GoogleTest runs TEST_P cases only where they are instantiated. The FileDatabaseTest cases are
// plain TEST_F and need no entry here.
INSTANTIATE_ON_EACH_ENGINE(DatabaseTest);
} // namespace

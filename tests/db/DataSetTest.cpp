/*
 * Tests the dataset from parameters, fetching and navigation through editing to writing its
 * changes back, with every test run on each engine. Most editing tests follow one path: Post holds
 * a change in the dataset, ApplyUpdates writes the held changes through the statements of a
 * TUpdateSQL, and CommitUpdates empties the cache or CancelUpdates undoes it. Results are read
 * back with separate queries, so they show what the database holds and not what the dataset
 * remembers. Changes by another user are made with `elsewhere` between the read and the save, to
 * check that a save which no longer matches its row fails.
 */
#include "DbFixture.h"

#include "platform/db/TDataSource.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/db/TransactionGuard.h"

#include <QSignalSpy>

namespace {

class DataSetFixture : public DbFixture
{
protected:
    // The order by CODIGO gives the tests fixed positions: after fillItems, record 1 is 001. The
    // query has no update statements until makeEditable adds them, so without that it can be
    // edited but not written.
    std::unique_ptr<TQuery> items()
    {
        auto q = query({QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR, DATA, FOTO"),
                        QStringLiteral("  FROM ITEM"), QStringLiteral(" ORDER BY CODIGO")});
        q->Name = QStringLiteral("MainTable");
        return q;
    }

    // A cached-updates dataset with its update statements, as the browse screens use.
    void makeEditable(TQuery& q, TUpdateSQL& upd)
    {
        // :CODIGO binds the new value and :OLD_CODIGO the value as read, so a row is still found
        // when its key is what changed.
        upd.ModifySQL.Assign(
            {QStringLiteral(
                 "UPDATE ITEM SET CODIGO = :CODIGO, DESCRICAO = :DESCRICAO, VALOR = :VALOR"),
             QStringLiteral(" WHERE CODIGO = :OLD_CODIGO")});
        upd.InsertSQL.Assign({QStringLiteral(
            "INSERT INTO ITEM(CODIGO, DESCRICAO, VALOR) VALUES (:CODIGO, :DESCRICAO, :VALOR)")});
        upd.DeleteSQL.Assign({QStringLiteral("DELETE ITEM WHERE CODIGO = :OLD_CODIGO")});
        q.CachedUpdates = true;
        // The query is given only the address of `upd`, which therefore has to stay alive while
        // the query posts or applies.
        q.UpdateObject = &upd;
    }

    // Uses a query of its own, so changes still held by the dataset under test do not show here.
    QStringList storedCodes()
    {
        QStringList codes;
        auto q = query({QStringLiteral("SELECT CODIGO FROM ITEM ORDER BY CODIGO")});
        for (q->Open(); !q->Eof(); q->Next())
            codes << q->Fields(0).AsString();
        return codes;
    }
};

using DataSetTest = OnEachEngine<DataSetFixture>;

TEST_P(DataSetTest, ParametersAreRebuiltWhenTheTextChangesAndFoundWithoutRegardToCase)
{
    auto q = query(
        {QStringLiteral(
             "SELECT * FROM ITEM WHERE CODIGO = :codigo AND VALOR > :1 AND DESCRICAO <> ':fake'"),
         QStringLiteral("/* :notParam */ AND VALOR < :codigo_2 -- :neither")});
    // Six names follow a colon, but only three count: :fake stands in a quoted text, :notParam in
    // a block comment and :neither in a line comment. The rest keep the order of the text.
    ASSERT_EQ(q->ParamCount(), 3);
    EXPECT_EQ(q->Params(0).Name(), QStringLiteral("codigo"));
    EXPECT_EQ(q->Params(1).Name(), QStringLiteral("1"));
    EXPECT_EQ(q->Params(2).Name(), QStringLiteral("codigo_2"));
    EXPECT_NO_THROW(q->ParamByName(QStringLiteral("CODIGO")));
    EXPECT_THROW(q->ParamByName(QStringLiteral("fake")), EDatabaseError);

    // A new text drops the old parameters, so `codigo` can no longer be found and values have to
    // be set again after any change of the text.
    q->SQL().Clear();
    q->SQL().Add(QStringLiteral("SELECT * FROM ITEM WHERE CODIGO = :other"));
    ASSERT_EQ(q->ParamCount(), 1);
    EXPECT_THROW(q->ParamByName(QStringLiteral("codigo")), EDatabaseError);
}

TEST_P(DataSetTest, ValuesBindAndReadInEveryType)
{
    fillItems(3);
    auto q = query({QStringLiteral(
        "SELECT CODIGO, VALOR, DATA, DESCRICAO FROM ITEM WHERE CODIGO = :1 OR VALOR = :v")});
    // Each half of the OR finds a row of its own: the key finds 002, whose VALOR is 3.0, and 4.5
    // finds another. Two records therefore prove that both the text and the number were bound.
    q->ParamByName(QStringLiteral("1")).SetAsString(QStringLiteral("002"));
    q->ParamByName(QStringLiteral("v")).SetAsFloat(4.5);
    q->Open();
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName(QStringLiteral("codigo")).AsString(), QStringLiteral("002"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR")).DataType(), TFieldType::ftFloat);
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("VALOR")).AsFloat(), 3.0);
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR")).AsInteger(), 3);
    EXPECT_EQ(q->FieldByName(QStringLiteral("DATA")).DataType(), TFieldType::ftDateTime);
    // Day-based: 2026-12-14 10:30 is day 46370 plus 10.5 hours.
    EXPECT_NEAR(q->FieldByName(QStringLiteral("DATA")).AsDateTime(), 46370 + 10.5 / 24, 1e-9);
    // An unknown column raises an exception; it does not read as null.
    EXPECT_THROW(q->FieldByName(QStringLiteral("MISSING")), EDatabaseError);

    auto byDate = query({QStringLiteral("SELECT COUNT(*) N FROM ITEM WHERE DATA < :d")});
    // Noon of day 46370, an hour and a half after the 10:30 checked above. All three rows count,
    // so the time of day takes part in the comparison.
    byDate->ParamByName(QStringLiteral("d")).SetAsDateTime(46370 + 0.5);
    byDate->Open();
    EXPECT_EQ(byDate->FieldByName(QStringLiteral("N")).AsInteger(), 3);
}

TEST_P(DataSetTest, RowsAreFetchedAsNavigationNeedsThem)
{
    fillItems(500);
    auto q = items();
    q->Open();
    // Opening reads at most one row ahead, yet that is enough to know that the dataset is not at
    // its end.
    EXPECT_LE(q->FetchedCount(), 1);
    EXPECT_FALSE(q->Eof());
    // Nine steps from record 1 lead to record 10, and exactly those ten rows have been fetched.
    for (int i = 0; i < 9; ++i)
        q->Next();
    EXPECT_EQ(q->FetchedCount(), 10);
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("010"));
    // The count is known only once all rows are in, so asking for it fetches the remaining 490 and
    // leaves nothing to fetch.
    EXPECT_EQ(q->RecordCount(), 500);
    EXPECT_FALSE(q->CanFetchMore());
}

TEST_P(DataSetTest, NavigationEofBofAndBookmarks)
{
    fillItems(3);
    auto q = items();
    q->Open();
    EXPECT_TRUE(q->Bof());
    // Moving back from the first record neither fails nor leaves it.
    q->Prior();
    EXPECT_TRUE(q->Bof());
    q->Next();
    const TBookmark second = q->GetBookmark();
    // The first step goes from 002 to 003, the second finds no further row. Only that one sets
    // Eof, and 003 stays the current record, so its fields can still be read.
    q->Next();
    q->Next();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("003"));
    q->GotoBookmark(second);
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("002"));
    EXPECT_EQ(q->RecNo(), 2);
    q->First();
    EXPECT_EQ(q->RecNo(), 1);
    // Unlike stepping onto the last record with Next, Last sets Eof at once.
    q->Last();
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_TRUE(q->Eof());

    auto empty = query({QStringLiteral("SELECT * FROM ITEM WHERE 1 = 0")});
    empty->Open();
    EXPECT_TRUE(empty->IsEmpty());
    // With no rows, both ends are reported together, so a loop that runs until Eof never enters
    // its body.
    EXPECT_TRUE(empty->Eof() && empty->Bof());
}

TEST_P(DataSetTest, EditingKeepsOldAndNewValuesAndCancelRestores)
{
    fillItems(2);
    auto q = items();
    q->CachedUpdates = true;
    q->Open();
    EXPECT_EQ(q->State(), TDataSetState::dsBrowse);
    // A field can be assigned only after Edit, Insert or Append; while browsing it raises an
    // exception.
    EXPECT_THROW(q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("x")),
                 EDatabaseError);

    q->Edit();
    EXPECT_EQ(q->State(), TDataSetState::dsEdit);
    // The reference is taken once and used again after Cancel: the field object stays the same and
    // shows the value of the current record.
    TField& descricao = q->FieldByName(QStringLiteral("DESCRICAO"));
    descricao.SetAsString(QStringLiteral("Changed"));
    EXPECT_EQ(descricao.NewValue().toString(), QStringLiteral("Changed"));
    EXPECT_EQ(descricao.OldValue().toString(), QStringLiteral("Item 1"));
    q->Cancel();
    EXPECT_EQ(descricao.AsString(), QStringLiteral("Item 1"));
    EXPECT_FALSE(q->UpdatesPending());

    // An inserted record has no earlier state, so its old value is null. Cancelling removes the
    // record altogether and returns to the one that was current before, 001.
    q->Insert();
    EXPECT_EQ(q->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(q->FieldByName(QStringLiteral("CODIGO")).IsNull());
    EXPECT_TRUE(q->FieldByName(QStringLiteral("CODIGO")).OldValue().isNull());
    q->Cancel();
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("001"));
}

TEST_P(DataSetTest, BlobFieldReportsItsModification)
{
    fillItems(1);
    auto q = items();
    q->CachedUpdates = true;
    q->Open();
    TField& foto = q->FieldByName(QStringLiteral("FOTO"));
    EXPECT_EQ(foto.DataType(), TFieldType::ftBlob);
    EXPECT_FALSE(foto.Modified());
    q->Edit();
    // The length is given explicitly because the first byte is zero; read as a C string, the data
    // would be empty.
    foto.SetAsBytes(QByteArray("\x00\x01\x02", 3));
    EXPECT_TRUE(foto.Modified());
    EXPECT_FALSE(q->FieldByName(QStringLiteral("DESCRICAO")).Modified());
    q->Post();
    // The flag describes the editing in progress, not the cache: Post clears it although the new
    // bytes are still held and not yet written.
    EXPECT_FALSE(foto.Modified());
    EXPECT_EQ(foto.AsBytes().size(), 3);
}

TEST_P(DataSetTest, CachedUpdatesApplyBindNewAndOldValuesThenCommitEmptiesTheCache)
{
    fillItems(3);
    auto q = items();
    TUpdateSQL upd;
    makeEditable(*q, upd);
    q->Open();

    q->Edit(); // the key itself changes: OLD_CODIGO finds the row
    q->FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("101"));
    q->Post();
    q->Next();
    q->Delete();
    // With this, one change of each kind is held: 001 re-keyed to 101, 002 deleted and 900
    // inserted.
    q->Append();
    q->FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("900"));
    q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Novo"));
    q->Post();
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(storedCodes(), (QStringList{"001", "002", "003"})); // nothing written before apply

    q->ApplyUpdates();
    // Applying writes the changes but keeps them in the cache, so that they are not lost if the
    // surrounding transaction is rolled back. Only CommitUpdates gives them up.
    EXPECT_TRUE(q->UpdatesPending());
    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(storedCodes(), (QStringList{"003", "101", "900"}));
}

// Holds a change, a deletion and an insertion, and expects one call to undo all three: the old
// text returns, 002 is back in its place and 900 is gone.
TEST_P(DataSetTest, CancelUpdatesRestoresEveryHeldChange)
{
    fillItems(3);
    auto q = items();
    TUpdateSQL upd;
    makeEditable(*q, upd);
    q->Open();
    q->Edit();
    q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Changed"));
    q->Post();
    q->Next();
    q->Delete();
    q->Append();
    q->FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("900"));
    q->Post();

    q->CancelUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    QStringList seen;
    // First is needed because the test left the dataset on its last records; the loop then reads
    // the rows from the dataset itself, not from the table.
    for (q->First(); !q->Eof(); q->Next())
        seen << q->FieldByName(QStringLiteral("CODIGO")).AsString() + QLatin1Char(':') +
                    q->FieldByName(QStringLiteral("DESCRICAO")).AsString();
    EXPECT_EQ(seen, (QStringList{"001:Item 1", "002:Item 2", "003:Item 3"}));
}

// Each row's key moves to the key of the row before it was changed (002 -> 001 after 001 went to
// 901, and so on): applied in any order but the one they were made in, an update meets a
// duplicate key. An inserted row deleted again in between leaves nothing to apply.
TEST_P(DataSetTest, CachedChangesApplyInTheOrderTheyWereMadeAndCancelBackToTheRowsAsRead)
{
    fillItems(150);
    auto q = items();
    TUpdateSQL upd;
    makeEditable(*q, upd);
    q->Open();
    // Moves 001 out of the way, which frees the key that row 002 takes next.
    q->Edit();
    q->FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("901"));
    q->Post();
    for (int i = 2; i <= 150; ++i) {
        q->Next();
        // Halfway through, a row is inserted and deleted again. Append moved the dataset to the
        // end, so SetRecNo brings it back to record 75 before the chain goes on.
        if (i == 75) {
            q->Append();
            q->FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("999"));
            q->Post();
            q->Delete();
            q->SetRecNo(i);
        }
        q->Edit();
        // The key is padded to three digits: for i = 2 the row 002 becomes "001", and for i = 150
        // the last row becomes "149".
        q->FieldByName(QStringLiteral("CODIGO"))
            .SetAsString(QStringLiteral("%1").arg(i - 1, 3, 10, QLatin1Char('0')));
        q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Moved"));
        q->Post();
    }
    // Key 150 is free only because the last turn of the loop re-keyed its row to 149, so this
    // insertion too depends on the order.
    q->Append();
    q->FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("150"));
    q->Post();
    q->First();
    q->Delete(); // the row now keyed 901

    // All the changes go into one transaction, so the table never keeps a half-moved chain of
    // keys.
    TransactionGuard transaction(*db);
    q->ApplyUpdates();
    transaction.commit();
    // 150 rows read, one deleted and one inserted make 150. The rows 002 to 150 were marked as
    // moved, which makes 149; the inserted row has no description.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITEM")).toInt(), 150);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITEM WHERE DESCRICAO = 'Moved'")).toInt(),
              149);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT MIN(CODIGO) || '-' || MAX(CODIGO) FROM ITEM")).toString(),
        QStringLiteral("001-150"));

    // Cancelling (before a commit of the cache) gives back every row as it was read.
    q->CancelUpdates();
    // The transaction is committed, but without CommitUpdates the dataset still held its changes.
    // Cancelling takes back its own rows only, which then show what was first read and no longer
    // what the table holds.
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->RecordCount(), 150);
    q->First();
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("001"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Item 1"));
    q->Last();
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("150"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Item 150"));
}

TEST_P(DataSetTest, AnInsertedRowDeletedAgainLeavesNothingPending)
{
    auto q = items();
    TUpdateSQL upd;
    makeEditable(*q, upd);
    q->Open();
    q->Append();
    q->FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("001"));
    q->Post();
    EXPECT_TRUE(q->UpdatesPending());
    // The two changes cancel out, and the row leaves the cache. A deletion kept for it would look
    // for a row that was never stored.
    q->Delete();
    EXPECT_FALSE(q->UpdatesPending());
}

// The first held change is valid and the second breaks the key, so the update of 001 has already
// been written when the insertion fails. Only the rollback takes it out again, which the check of
// the stored text confirms.
TEST_P(DataSetTest, FailedApplyInATransactionRollsBackAndKeepsTheCache)
{
    fillItems(2);
    auto q = items();
    TUpdateSQL upd;
    makeEditable(*q, upd);
    q->Open();
    q->Edit();
    q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Changed first"));
    q->Post();
    q->Append();
    q->FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("002")); // duplicate key
    q->Post();

    db->StartTransaction();
    try {
        q->ApplyUpdates();
        FAIL() << "the duplicate key must fail";
    } catch (const EDatabaseError& e) {
        // Both engines have to report a duplicate key with the same Oracle error code at the start
        // of the message.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ORA-00001")))
            << e.Message().toStdString();
        db->Rollback();
    }
    EXPECT_FALSE(db->InTransaction());
    // The rollback affects the database alone: the dataset keeps its changes, so the user can
    // correct the key and save again.
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM ITEM WHERE CODIGO = '001'")).toString(),
              QStringLiteral("Item 1"));
    // The dataset still reads and keeps the user's values.
    q->First();
    EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO")).AsString(),
              QStringLiteral("Changed first"));
}

TEST_P(DataSetTest, CommentOnlyUpdateStatementIsAllowed)
{
    fillItems(1);
    auto q = items();
    TUpdateSQL upd;
    makeEditable(*q, upd);
    // A statement with nothing but a comment writes nothing on purpose. It must not be taken for
    // an update that missed its row, which fails in UpdateThatTouchesNoRowFails.
    upd.ModifySQL.Assign({QStringLiteral("/* nothing to write */")});
    q->Open();
    q->Edit();
    q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Changed"));
    q->Post();
    EXPECT_NO_THROW(q->ApplyUpdates());
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM ITEM")).toString(),
              QStringLiteral("Item 1"));
}

TEST_P(DataSetTest, BeforePostFailureKeepsTheRecordInEditingWithTheUserValues)
{
    fillItems(1);
    auto q = items();
    q->CachedUpdates = true;
    QStringList events;
    // Raising an exception here stops the post. It reaches the caller of Post, and the record
    // stays in insertion with everything entered so far.
    q->BeforePost = [&](TDataSet& ds) {
        events << QStringLiteral("BeforePost");
        if (ds.FieldByName(QStringLiteral("DESCRICAO")).AsString().isEmpty())
            throw EAbort();
    };
    q->AfterPost = [&](TDataSet&) { events << QStringLiteral("AfterPost"); };
    // The new record already accepts values when this runs, so defaults can be set here; the 7 is
    // still there after the refused post.
    q->AfterInsert = [&](TDataSet& ds) {
        events << QStringLiteral("AfterInsert");
        ds.FieldByName(QStringLiteral("VALOR")).SetAsFloat(7);
    };
    q->AfterOpen = [&](TDataSet&) { events << QStringLiteral("AfterOpen"); };
    q->AfterDelete = [&](TDataSet&) { events << QStringLiteral("AfterDelete"); };
    // The handlers are assigned before this call, or AfterOpen would be missing from the list.
    q->Open();
    q->Insert();
    q->FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("777"));
    EXPECT_THROW(q->Post(), EAbort);
    EXPECT_EQ(q->State(), TDataSetState::dsInsert);
    EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("777"));
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("VALOR")).AsFloat(), 7);
    q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("ok"));
    q->Post();
    q->Delete();
    // BeforePost appears twice, for the refused post and for the repeated one, while AfterPost
    // follows only the one that succeeded.
    EXPECT_EQ(events, (QStringList{"AfterOpen", "AfterInsert", "BeforePost", "BeforePost",
                                   "AfterPost", "AfterDelete"}));
}

TEST_P(DataSetTest, WithoutCachedUpdatesAPostWritesAtOnceAndAReadOnlyQueryRefuses)
{
    fillItems(1);
    auto q = items();
    TUpdateSQL upd;
    makeEditable(*q, upd);
    // Set after makeEditable, which switches cached updates on. The update statement now runs
    // inside Post, with no ApplyUpdates.
    q->CachedUpdates = false;
    q->Open();
    q->Edit();
    q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Direct"));
    q->Post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM ITEM")).toString(),
              QStringLiteral("Direct"));

    // This query has no update object and therefore no statement to write with. Editing is allowed
    // and only Post fails, leaving the record in editing.
    auto readOnly = items();
    readOnly->Open();
    readOnly->Edit();
    readOnly->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("x"));
    EXPECT_THROW(readOnly->Post(), EDatabaseError);
    EXPECT_EQ(readOnly->State(), TDataSetState::dsEdit);
}

TEST_P(DataSetTest, DataSourceTellsAboutStateRecordAndData)
{
    fillItems(2);
    auto q = items();
    q->CachedUpdates = true;
    TDataSource source;
    source.SetDataSet(q.get());
    QSignalSpy state(&source, &TDataSource::StateChanged);
    QSignalSpy record(&source, &TDataSource::RecordChanged);
    QSignalSpy data(&source, &TDataSource::DataChanged);
    q->Open();
    EXPECT_GE(state.count(), 1);
    q->Next();
    EXPECT_EQ(record.count(), 1);
    q->Edit();
    // Clears what Open, Next and Edit may have signalled, so that the count covers the one
    // assignment below.
    data.clear();
    q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("x"));
    ASSERT_EQ(data.count(), 1);
    // The signal carries the address of the changed field, the same object that FieldByName
    // returns.
    EXPECT_EQ(data.first().first().value<TField*>(), &q->FieldByName(QStringLiteral("DESCRICAO")));
    q.reset(); // a dataset going away leaves the source empty, not dangling
    EXPECT_EQ(source.DataSet(), nullptr);
}

} // namespace

namespace {

// A modify or delete whose row another session deleted or re-keyed writes nothing: it fails, the
// transaction is rolled back and the change stays held (or the record stays in editing).
TEST_P(DataSetTest, UpdateThatTouchesNoRowFails)
{
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "modify");
        // Each pass needs an empty table: the one before leaves 002 and 501 behind, and filling
        // again would repeat the key 002.
        elsewhere(QStringLiteral("DELETE FROM ITEM"));
        fillItems(2);
        auto q = items();
        TUpdateSQL upd;
        makeEditable(*q, upd);
        q->Open();
        if (deleting) {
            q->Delete();
        } else {
            q->Edit();
            q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Mine"));
            q->Post();
        }
        // The held change still looks for 001, which no longer exists. To the database, a
        // statement that matches no row is a success, so the dataset has to check the number of
        // rows itself.
        elsewhere(QStringLiteral("UPDATE ITEM SET CODIGO = '501' WHERE CODIGO = '001'"));
        db->StartTransaction();
        try {
            q->ApplyUpdates();
            ADD_FAILURE() << "a lost update was reported as saved";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Update failed")))
                << e.Message().toStdString();
            db->Rollback();
        }
        EXPECT_FALSE(db->InTransaction());
        EXPECT_TRUE(q->UpdatesPending());
        // The other session's new key is still there after the rollback, and neither row was
        // deleted.
        EXPECT_EQ(storedCodes(), (QStringList{"002", "501"}));
    }

    // The same conflict without a cache: the statement runs within Post, so the failure comes from
    // there. The loop left 002 and 501, which makes 002 the current record.
    auto direct = items();
    TUpdateSQL upd;
    makeEditable(*direct, upd);
    direct->CachedUpdates = false;
    direct->Open();
    elsewhere(QStringLiteral("DELETE FROM ITEM WHERE CODIGO = '002'"));
    direct->Edit();
    direct->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Mine"));
    EXPECT_THROW(direct->Post(), EDatabaseError);
    EXPECT_EQ(direct->State(), TDataSetState::dsEdit);
    EXPECT_EQ(direct->FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Mine"));
}

} // namespace

// upWhereAll: a modify or delete applies only to the row as read; a null read equals a null
// stored. Another connection's change in between fails the save and leaves its change.
TEST_P(DataSetTest, WhereAllAppliesOnlyToTheRowAsRead)
{
    struct Case
    {
        const char* name;
        // The one statement with a parameter sets FOTO, whose value is bound when the statement
        // runs.
        const char* other;  // what another connection commits after the read; null: nothing
        bool remove;        // this dataset deletes instead of changing VALOR
        const char* stored; // DESCRICAO:VALOR of row 001 afterwards ("" when gone)
    };
    // VALOR starts at 1.5 and this dataset sets it to 9, so "Item 1:9" means the save went
    // through, while ":1.5" means the other connection's row was left alone.
    const Case cases[] = {
        {"nothing in between", nullptr, false, "Item 1:9"},
        {"nothing in between, delete", nullptr, true, ""},
        {"a column changed", "UPDATE ITEM SET DESCRICAO = 'Other' WHERE CODIGO = '001'", false,
         "Other:1.5"},
        {"a column changed, delete", "UPDATE ITEM SET DESCRICAO = 'Other' WHERE CODIGO = '001'",
         true, "Other:1.5"},
        {"a null read, set since", "UPDATE ITEM SET FOTO = :FOTO WHERE CODIGO = '001'", false,
         "Item 1:1.5"},
        {"the row deleted", "DELETE FROM ITEM WHERE CODIGO = '001'", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        elsewhere(QStringLiteral("DELETE FROM ITEM"));
        fillItems(1);
        // In SQL a comparison with null is never true, so a plain DATA = :value would miss this
        // row even when nobody touched it.
        elsewhere(QStringLiteral("UPDATE ITEM SET DATA = NULL")); // a null equal to itself
        auto q = items();
        TUpdateSQL upd;
        makeEditable(*q, upd);
        upd.UpdateMode = TUpdateMode::upWhereAll;
        // The update statement looks only for CODIGO, so changes to other columns are noticed
        // through this list. FOTO is not written by the statement and still has to be compared.
        upd.WhereColumns = {{QStringLiteral("DESCRICAO"), {}},
                            {QStringLiteral("VALOR"), {}},
                            {QStringLiteral("DATA"), {}},
                            {QStringLiteral("FOTO"), {}}};
        q->Open();
        if (c.other)
            elsewhere(QString::fromLatin1(c.other), [](TQuery& other) {
                // A blob of one zero byte is a value and not null, so the null this dataset read
                // no longer matches.
                if (other.ParamCount() > 0)
                    other.ParamByName(QStringLiteral("FOTO")).SetValue(QByteArray(1, '\0'));
            });
        if (c.remove) {
            q->Delete();
        } else {
            q->Edit();
            q->FieldByName(QStringLiteral("VALOR")).SetAsFloat(9);
            q->Post();
        }
        const bool conflict = c.other != nullptr;
        if (conflict) {
            try {
                q->ApplyUpdates();
                ADD_FAILURE() << "the save must fail";
            } catch (const EDatabaseError& e) {
                EXPECT_TRUE(e.Message().contains(
                    QStringLiteral("Update failed: another user changed or deleted the record")))
                    << e.Message().toStdString();
            }
        } else {
            q->ApplyUpdates();
            q->CommitUpdates();
        }
        q->Close();
        auto check = query({QStringLiteral("SELECT DESCRICAO, VALOR FROM ITEM")});
        check->Open();
        // A missing row gives a null QString, which compares equal to the empty text expected for
        // it.
        EXPECT_EQ(check->IsEmpty() ? QString()
                                   : check->Fields(0).AsString() + u':' +
                                         QString::number(check->Fields(1).AsFloat()),
                  QString::fromLatin1(c.stored));
    }
}

// RefreshRecord reads the current row again; a row gone leaves the list, with nothing cached.
TEST_P(DataSetTest, RefreshRecordReadsTheStoredRowOrDropsAGoneOne)
{
    fillItems(3);
    auto q = items();
    TUpdateSQL upd;
    makeEditable(*q, upd);
    // Selects the same columns as items() and looks the row up by the key as read.
    upd.RefreshSQL.Assign({QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR, DATA, FOTO FROM ITEM "
                                          "WHERE CODIGO = :OLD_CODIGO")});
    q->Open();
    q->Next(); // 002
    elsewhere(
        QStringLiteral("UPDATE ITEM SET DESCRICAO = 'Other', VALOR = 7 WHERE CODIGO = '002'"));
    // The dataset does not notice this deletion: it was opened earlier and still shows 003 when it
    // gets there.
    elsewhere(QStringLiteral("DELETE FROM ITEM WHERE CODIGO = '003'"));
    EXPECT_TRUE(q->RefreshRecord());
    EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("Other"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR")).AsFloat(), 7.0);
    q->Edit(); // the refreshed row counts as read
    q->FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QStringLiteral("Mine"));
    q->Post();
    // The save works because the refreshed values have replaced the ones first read, and only
    // DESCRICAO is changed on top of them.
    q->ApplyUpdates();
    q->CommitUpdates();

    q->Next(); // 003, deleted by the other connection
    // False tells that the row is gone. It leaves the list without becoming a held deletion, so
    // there is nothing to apply for it.
    EXPECT_FALSE(q->RefreshRecord());
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(storedCodes(), (QStringList{"001", "002"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM ITEM WHERE CODIGO = '002'")).toString(),
              QStringLiteral("Mine"));
}

namespace {
// Tests written with TEST_P run only once their suite is instantiated; this one line covers all
// the tests above, inside and outside the unnamed namespaces.
INSTANTIATE_ON_EACH_ENGINE(DataSetTest);
} // namespace

#include "DbFixture.h"
#include "platform/db/ReaderPool.h"

#include <QProcess>
#include <functional>

namespace {

// Lists left partly read while this connection and other processes write: they hold nothing that
// a write must end, are never read further than asked, and keep the rows as of their open.
class OpenListFixture : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        if (IsSkipped())
            return;
        fillItems(300);
        db->Open();
    }

    // A clerk in another process commits `sql` with the engine's own shell.
    void commitElsewhere(const QString& sql)
    {
        QProcess other;
        if (onServer())
            other.start(QStringLiteral("psql"),
                        {QStringLiteral("-X"), QStringLiteral("-q"),
                         QStringLiteral("--set=ON_ERROR_STOP=1"), QStringLiteral("-d"), path,
                         QStringLiteral("-c"), sql});
        else
            other.start(QStringLiteral("sqlite3"), {path, sql});
        ASSERT_TRUE(other.waitForFinished(10000));
        ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    }

    // The list of every item, 20 rows read as a screen shows them.
    std::unique_ptr<TQuery> openList()
    {
        auto list = query({QStringLiteral("SELECT CODIGO, DESCRICAO FROM ITEM ORDER BY CODIGO")});
        list->Open();
        list->FetchMore(19);
        EXPECT_EQ(list->FetchedCount(), 20);
        return list;
    }

    void setDescricao(const QString& codigo, const QString& text)
    {
        auto update = query({QStringLiteral("UPDATE ITEM SET DESCRICAO = :d WHERE CODIGO = :c")});
        update->ParamByName(QStringLiteral("d")).SetAsString(text);
        update->ParamByName(QStringLiteral("c")).SetAsString(codigo);
        update->ExecSQL();
    }


    // Skips a list opened inside a transaction on the server, which loses its unread rows there.

    // A save refused by the database, done as a screen saves: the transaction is rolled back.
    void failedSave()
    {
        TransactionGuard transaction(*db);
        setDescricao(QStringLiteral("250"), QStringLiteral("lost"));
        EXPECT_THROW(query({QStringLiteral("INSERT INTO ITEM(CODIGO) VALUES('001')")})->ExecSQL(),
                     EDatabaseError);
    }

    void savedInTransaction(const QString& codigo)
    {
        TransactionGuard transaction(*db);
        setDescricao(codigo, QStringLiteral("saved"));
        transaction.commit();
    }
};

using OpenListTest = OnEachEngine<OpenListFixture>;
using FileOpenListTest = OpenListFixture; // the embedded file's reader connections

TEST_P(OpenListTest, SavesBesideAPartlyReadListReadNoFurtherRowsAndTheListKeepsItsView)
{
    struct Case
    {
        const char* name;
        std::function<void()> save;
        QString savedRow250; // as the database holds item 250 afterwards
    };
    const QString item250 = QStringLiteral("Item 250");
    const QString saved = QStringLiteral("saved");
    const QList<Case> cases = {
        {"failed save", [&] { failedSave(); }, item250},
        {"failed save after another process's commit",
         [&] {
             commitElsewhere(QStringLiteral("INSERT INTO ITEM(CODIGO) VALUES('900')"));
             failedSave();
         },
         item250},
        {"statement after another process's commit",
         [&] {
             commitElsewhere(QStringLiteral("INSERT INTO ITEM(CODIGO) VALUES('900')"));
             setDescricao(QStringLiteral("250"), saved);
         },
         saved},
        {"transaction after another process's commit",
         [&] {
             commitElsewhere(QStringLiteral("INSERT INTO ITEM(CODIGO) VALUES('900')"));
             savedInTransaction(QStringLiteral("250"));
         },
         saved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        elsewhere(QStringLiteral("DELETE FROM ITEM WHERE CODIGO = '900'"));
        elsewhere(QStringLiteral("UPDATE ITEM SET DESCRICAO = 'Item 250' WHERE CODIGO = '250'"));
        auto list = openList();
        auto second = openList(); // each list its own reader
        EXPECT_NO_THROW(c.save());
        EXPECT_FALSE(db->InTransaction());
        EXPECT_EQ(list->FetchedCount(), 20);
        EXPECT_EQ(second->FetchedCount(), 20);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT DESCRICAO FROM ITEM WHERE CODIGO = '250'")).toString(),
            c.savedRow250);

        // Read on: the rows as they were when the list was opened.
        EXPECT_EQ(list->RecordCount(), 300);
        list->SetRecNo(250);
        EXPECT_EQ(list->Fields(1).AsString(), item250);
        list->Last();
        EXPECT_EQ(list->Fields(0).AsString(), QStringLiteral("300"));
        EXPECT_EQ(second->RecordCount(), 300);
    }
}

TEST_P(OpenListTest, AListOpenedAfterASaveShowsItWhileOneOpenedBeforeDoesNot)
{
    auto before = openList();
    setDescricao(QStringLiteral("001"), QStringLiteral("own autocommitted save"));
    savedInTransaction(QStringLiteral("002"));
    commitElsewhere(QStringLiteral("UPDATE ITEM SET DESCRICAO = 'colleague' WHERE CODIGO = '003'"));

    auto after = openList();
    EXPECT_EQ(after->Fields(1).AsString(), QStringLiteral("own autocommitted save"));
    after->Next();
    EXPECT_EQ(after->Fields(1).AsString(), QStringLiteral("saved"));
    after->Next();
    EXPECT_EQ(after->Fields(1).AsString(), QStringLiteral("colleague"));

    // Rows already read were read before the saves; so are the ones read from now on.
    before->First();
    EXPECT_EQ(before->Fields(1).AsString(), QStringLiteral("Item 1"));
    elsewhere(QStringLiteral("UPDATE ITEM SET DESCRICAO = 'late' WHERE CODIGO = '290'"));
    before->SetRecNo(290);
    EXPECT_EQ(before->Fields(1).AsString(), QStringLiteral("Item 290"));

    // Reopened, the same query shows the data as of its new open.
    before->Close();
    before->Open();
    before->SetRecNo(290);
    EXPECT_EQ(before->Fields(1).AsString(), QStringLiteral("late"));
}

TEST_P(OpenListTest, InsideATransactionAListSeesTheTransactionsOwnChanges)
{
    if (IsSkipped())
        return;
    TransactionGuard transaction(*db);
    setDescricao(QStringLiteral("001"), QStringLiteral("uncommitted"));
    auto list = openList();
    EXPECT_EQ(list->Fields(1).AsString(), QStringLiteral("uncommitted"));
    db->Rollback();
    // The rollback undoes the transaction only: the list reads on from where it was.
    EXPECT_EQ(list->FetchedCount(), 20);
    EXPECT_EQ(list->RecordCount(), 300);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM ITEM WHERE CODIGO = '001'")).toString(),
              QStringLiteral("Item 1"));
}

// A list opened inside a transaction holds its snapshot on the connection itself after the
// commit; a write after another process's commit reads it to its end and goes through.
TEST_P(OpenListTest, AListLeftOpenFromATransactionGivesWayToALaterWrite)
{
    if (IsSkipped())
        return;
    db->StartTransaction();
    auto list = openList();
    db->Commit();
    commitElsewhere(QStringLiteral("INSERT INTO ITEM(CODIGO) VALUES('900')"));
    EXPECT_NO_THROW(setDescricao(QStringLiteral("250"), QStringLiteral("saved")));
    // The file's list is read to its end to give way; the server's result came whole at its
    // open and stays in the client.
    EXPECT_EQ(list->FetchedCount(), onServer() ? 20 : 300);
    list->SetRecNo(250);
    EXPECT_EQ(list->Fields(1).AsString(), QStringLiteral("Item 250"));
}

// Lists read where the session's temporary objects are seen as the connection sees them now:
// tables it made, rows it changed, and what functions read through them (the NLS settings).
TEST_F(FileOpenListTest, ListsSeeTheSessionsTemporaryObjectsAsTheyAreAtTheOpen)
{
    db->ExecDirect(QStringLiteral("CREATE TEMP TABLE SESSAO(NOME TEXT, VALOR TEXT)"));
    db->ExecDirect(QStringLiteral("INSERT INTO temp.SESSAO VALUES('EMPRESA', '1')"));
    auto list = openList(); // keeps a reader leased, so the next ones take others
    const QString company = QStringLiteral("SELECT VALOR FROM temp.SESSAO WHERE NOME = 'EMPRESA'");
    EXPECT_EQ(scalar(company).toString(), QStringLiteral("1"));
    db->ExecDirect(QStringLiteral("UPDATE temp.SESSAO SET VALOR = '2'"));
    EXPECT_EQ(scalar(company).toString(), QStringLiteral("2"));

    const QString number = QStringLiteral("SELECT TO_NUMBER('1234,5') FROM DUAL");
    db->ExecDirect(
        QStringLiteral("CREATE TEMP VIEW NLS_SESSION_PARAMETERS AS SELECT "
                       "'NLS_NUMERIC_CHARACTERS' AS PARAMETER, VALOR AS VALUE FROM temp.SESSAO "
                       "WHERE NOME = 'NLS'"));
    db->ExecDirect(QStringLiteral("INSERT INTO temp.SESSAO VALUES('NLS', ',.')"));
    EXPECT_DOUBLE_EQ(scalar(number).toDouble(), 1234.5);

    db->ExecDirect(QStringLiteral("DROP VIEW temp.NLS_SESSION_PARAMETERS"));
    db->ExecDirect(QStringLiteral("DROP TABLE temp.SESSAO"));
    EXPECT_THROW(scalar(company), EDatabaseError);
    EXPECT_EQ(list->FetchedCount(), 20);
    ASSERT_NE(db->Readers(), nullptr);
    EXPECT_EQ(db->Readers()->size(), 2);
}

} // namespace

namespace {
INSTANTIATE_ON_EACH_ENGINE(OpenListTest);
} // namespace

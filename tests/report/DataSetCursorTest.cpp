// The report's cursor over a dataset of the data layer, on the embedded database.
#include "../support/ErpTestDatabase.h"

#include "platform/db/TDataSource.h"
#include "platform/report/DataSetCursor.h"

#include <gtest/gtest.h>

namespace {

// The fixture opens a query over three rows with codes 01, 02 and 03 in that order, so record
// number n carries code 0n and the tests can check positions and codes against each other.
class DataSetCursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = erp.Connect();
        query.SQL().Add(QStringLiteral("select CODIGO_SITUACAO_PIS_COFINS CODIGO, DESCRICAO"));
        query.SQL().Add(QStringLiteral("  from VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"));
        query.SQL().Add(QStringLiteral(" where CODIGO_SITUACAO_PIS_COFINS in ('01', '02', '03')"));
        query.SQL().Add(QStringLiteral(" order by 1"));
        query.Open();
        source.SetDataSet(&query);
    }

    // Codes of a whole run, and the record the dataset is on afterwards.
    static QStringList Run(report::DataCursor& cursor)
    {
        QStringList codes;
        // The field is asked for in lower case though the query names it CODIGO, so each run also
        // relies on lookup ignoring case.
        for (cursor.First(); !cursor.Eof(); cursor.Next())
            codes << cursor.DisplayText(QStringLiteral("codigo"));
        return codes;
    }

    // Members are destroyed in reverse order, so the source and the query go before the connection
    // and the test database.
    ErpTestDatabase erp;
    std::unique_ptr<TDatabase> db;
    TQuery query;
    TDataSource source;
};

TEST_F(DataSetCursorTest, RunReadsEveryRowAndReturnsToTheRecordItStartedOn)
{
    for (int start : {1, 2, 3}) {
        SCOPED_TRACE(start);
        // The cursor is built before the record is moved, so the position to return to has to be
        // taken when the run starts, not at construction.
        report::DataSetCursor cursor(&source);
        query.SetRecNo(start);
        EXPECT_EQ(Run(cursor), QStringList({"01", "02", "03"}));
        EXPECT_EQ(query.RecNo(), start);
        // The query is back on a real record here, so the cursor's end is its own state and not
        // the dataset's.
        EXPECT_TRUE(cursor.Eof());
        EXPECT_FALSE(cursor.Value(QStringLiteral("CODIGO")).isValid()); // past the end
        // A second run reads the same rows again.
        EXPECT_EQ(Run(cursor), QStringList({"01", "02", "03"}));
    }
}

TEST_F(DataSetCursorTest, RowsAreTheDatasetsOwnWhileTheRunIsOnThem)
{
    report::DataSetCursor cursor(&query);
    cursor.First();
    cursor.Next();
    EXPECT_EQ(query.FieldByName(QStringLiteral("CODIGO")).AsString(), QStringLiteral("02"));
    EXPECT_EQ(cursor.Value(QStringLiteral("CODIGO")).toString(), QStringLiteral("02"));
    EXPECT_FALSE(cursor.Value(QStringLiteral("NAO_EXISTE")).isValid());
}

TEST_F(DataSetCursorTest, RunStoppedHalfWayIsPutBackOnRequestOrWhenTheCursorGoes)
{
    query.SetRecNo(3);
    {
        report::DataSetCursor cursor(&source);
        cursor.First();
        ASSERT_EQ(query.RecNo(), 1);
        cursor.RestorePosition();
        EXPECT_EQ(query.RecNo(), 3);
        cursor.First();
        cursor.Next();
        // The run is left on record 2 with no further request, so only the cursor's destruction at
        // the end of this block can bring back record 3.
        ASSERT_EQ(query.RecNo(), 2);
    }
    EXPECT_EQ(query.RecNo(), 3);
}

TEST_F(DataSetCursorTest, ClosedEmptyOrMissingDatasetHasNoRows)
{
    report::DataSetCursor none;
    EXPECT_TRUE(Run(none).isEmpty());

    TQuery empty;
    empty.SQL().Add(QStringLiteral("select * from VALMO_FIS.EMPRESA where 1 = 0"));
    empty.Open();
    report::DataSetCursor onEmpty(&empty);
    EXPECT_TRUE(Run(onEmpty).isEmpty());

    // The cursor is made while the query is still open, so whether there are rows must be decided
    // when a run starts.
    report::DataSetCursor onClosed(&source);
    query.Close();
    EXPECT_TRUE(Run(onClosed).isEmpty());

    // A data source that lost its dataset.
    source.SetDataSet(nullptr);
    EXPECT_TRUE(Run(onClosed).isEmpty());
}

} // namespace

// The profile's two targets behind its engine-neutral interface: a failure handed over as the
// engine's driver reports it reads as the same Oracle code on either engine.
#include "OracleTestDb.h"
#include "platform/db/oracle/PgProfile.h"

namespace {

// What SQLite reports for `sql`, with the code in decimal as its Qt driver gives it.
oracle::EngineFailure SqliteFailure(const oracletest::Connection& file, const char* sql)
{
    // The statement is really run. Code and message are read right afterwards, because the next
    // call on the connection replaces them.
    const int rc = sqlite3_exec(file.Db(), sql, nullptr, nullptr, nullptr);
    EXPECT_NE(rc, SQLITE_OK) << sql;
    // The extended code tells the kinds of constraint apart: a NOT NULL failure arrives as 1299,
    // which is the general constraint code 19 plus 5 times 256.
    return {QString::number(sqlite3_extended_errcode(file.Db())),
            QString::fromUtf8(sqlite3_errmsg(file.Db())), QString::fromUtf8(sql)};
}

// The embedded engine's constraint failures are produced live, while the server's are written out
// as its driver would report them, so no server is needed.
TEST(EngineTargets, FailuresOfEitherEngineReadAsTheSameOracleCode)
{
    oracletest::Connection file;
    // Company 1 with a branch that refers to it is enough for a duplicate key, a missing name, a
    // blocked deletion and a missing parent.
    file.Exec(
        QStringLiteral("CREATE TABLE EMPRESA(CODIGO INTEGER PRIMARY KEY, NOME TEXT NOT NULL);"
                       "CREATE TABLE FILIAL(CODIGO INTEGER PRIMARY KEY, EMPRESA INTEGER REFERENCES "
                       "EMPRESA(CODIGO));"
                       "INSERT INTO EMPRESA VALUES (1, 'A'); INSERT INTO FILIAL VALUES (1, 1);"));
    file.Install();
    oracle::PgCatalog catalog;
    // The server's messages name a table or constraint without its schema. This map supplies it,
    // so "pk_empresa" can become VALMO_FIS.PK_EMPRESA.
    catalog.relationSchema = {{QStringLiteral("pk_empresa"), QStringLiteral("VALMO_FIS")},
                              {QStringLiteral("empresa"), QStringLiteral("VALMO_FIS")},
                              {QStringLiteral("fk_filial_empresa"), QStringLiteral("VALMO_FIS")}};
    const oracle::PgProfile server(catalog);
    const oracle::Profile* embedded = &file.Profile();

    struct Case
    {
        // Not owned; both profiles are declared before the table and outlive it.
        const oracle::Profile* target;
        oracle::EngineFailure failure;
        const char* oracle;
    };
    // The embedded statements run while this table is being built, in the order written. Each one
    // fails and leaves the data as it was for the next. The codes agree between the engines, but
    // details may differ: the embedded one reports schema MAIN and gives no name for a foreign
    // key.
    const Case cases[] = {
        {embedded, SqliteFailure(file, "INSERT INTO EMPRESA VALUES (1, 'B')"),
         "ORA-00001: unique constraint (MAIN.PK_EMPRESA) violated"},
        {&server,
         {"23505", "duplicate key value violates unique constraint \"pk_empresa\"",
          "INSERT INTO valmo_fis.empresa VALUES (1, 'B')"},
         "ORA-00001: unique constraint (VALMO_FIS.PK_EMPRESA) violated"},
        {embedded, SqliteFailure(file, "INSERT INTO EMPRESA VALUES (2, NULL)"),
         "ORA-01400: cannot insert NULL into (\"MAIN\".\"EMPRESA\".\"NOME\")"},
        {&server,
         {"23502",
          "null value in column \"nome\" of relation \"empresa\" violates not-null constraint",
          "INSERT INTO valmo_fis.empresa VALUES (2, NULL)"},
         "ORA-01400: cannot insert NULL into (\"VALMO_FIS\".\"EMPRESA\".\"NOME\")"},
        // The failing statement travels with the failure: a DELETE finds child rows.
        {embedded, SqliteFailure(file, "DELETE FROM EMPRESA WHERE CODIGO = 1"),
         "ORA-02292: integrity constraint violated - child record found"},
        {&server,
         {"23503",
          "update or delete on table \"empresa\" violates foreign key constraint "
          "\"fk_filial_empresa\" on table \"filial\"",
          "DELETE FROM valmo_fis.empresa WHERE codigo = 1"},
         "ORA-02292: integrity constraint (VALMO_FIS.FK_FILIAL_EMPRESA) violated - child record "
         "found"},
        {embedded, SqliteFailure(file, "INSERT INTO FILIAL VALUES (2, 9)"),
         "ORA-02291: integrity constraint violated - parent key not found"},
        // Text the database's own objects raise in Oracle's form passes unchanged.
        {embedded,
         {QStringLiteral("1811"), QStringLiteral("ORA-20001: Registro já cadastrado"), {}},
         "ORA-20001: Registro já cadastrado"},
        {&server,
         {QStringLiteral("P0001"), QStringLiteral("ORA-20001: Registro já cadastrado"), {}},
         "ORA-20001: Registro já cadastrado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure.message.toStdString());
        // The whole text is compared, not just its beginning, so the names taken from the failure
        // are checked too.
        EXPECT_EQ(c.target->ErrorText(c.failure), QString::fromUtf8(c.oracle));
    }
}

} // namespace

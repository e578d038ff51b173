// Fuzz target: one Oracle statement through the profile (translation, then every engine statement
// prepared and stepped) on an in-memory database holding a small ERP catalog.
#include "platform/core/Exception.h"
#include "platform/db/oracle/SqliteProfile.h"

#include <QElapsedTimer>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Tables, a package function and procedures like the ERP's, so that names map and types flow.
constexpr const char* kSchema = R"(
CREATE TABLE ORA_CATALOG(OWNER TEXT NOT NULL, OBJECT_NAME TEXT NOT NULL, OBJECT_TYPE TEXT NOT NULL,
  TARGET TEXT, BODY TEXT, PRIMARY KEY(OWNER, OBJECT_NAME));
CREATE TABLE ORA_LOGON(SEQ INTEGER PRIMARY KEY, STATEMENT TEXT);
CREATE TABLE VALMO_FIS_EMPRESA(CODIGO_EMPRESA NUMBER(6) NOT NULL PRIMARY KEY,
  RAZAO_SOCIAL VARCHAR2(60) NOT NULL, LOGOTIPO BLOB, DEDUZ_ICMS_PIS NUMBER(1), DATA DATE);
CREATE TABLE VALMO_FIS_SITUACAO(CODIGO VARCHAR2(3) NOT NULL PRIMARY KEY, DESCRICAO VARCHAR2(250),
  OPERACAO VARCHAR2(1), TIPO NUMBER(1), REVERSA VARCHAR2(3), ALIQ NUMBER(9,4));
INSERT INTO VALMO_FIS_EMPRESA VALUES (1, 'Ação', X'0102', 1, '2024-03-01 10:00:00'),
  (2, 'Beta', NULL, NULL, NULL);
INSERT INTO VALMO_FIS_SITUACAO VALUES ('01', 'Tributável', 'S', 1, '50', 1.65),
  ('50', 'Crédito', 'E', NULL, '01', NULL), ('99', NULL, NULL, 3, NULL, 7.6);
INSERT INTO ORA_CATALOG VALUES
 ('VALMO_FIS','EMPRESA','TABLE','VALMO_FIS_EMPRESA',NULL),
 ('VALMO_FIS','SITUACAO_TRIBUTARIA_PIS_COFINS','TABLE','VALMO_FIS_SITUACAO',NULL),
 ('VALMO','VALMO_SESSION','TABLE','temp.VALMO_SESSION',NULL),
 ('VALMO','PKG_VALMO.GET_EMPRESA','FUNCTION',NULL,
  '(SELECT N_VALUE FROM temp.VALMO_SESSION WHERE NAME = ''EMPRESA'')'),
 ('VALMO','PKG_VALMO.SET_EMPRESA','PROCEDURE',NULL,
  'DELETE FROM temp.VALMO_SESSION WHERE NAME = ''EMPRESA''; INSERT INTO temp.VALMO_SESSION(NAME, N_VALUE) VALUES (''EMPRESA'', :1)'),
 ('VALMO','PKG_VALMO.SOMA','FUNCTION',NULL,':1 + :2'),
 ('VALMO','SET_NLS_PARAMETERS','PROCEDURE',NULL,'');
INSERT INTO ORA_LOGON VALUES (1,
  'CREATE TEMP TABLE IF NOT EXISTS VALMO_SESSION(NAME TEXT, C_VALUE TEXT, N_VALUE NUMBER)');
)";

// The engine's own work (a recursive WITH, a huge join) is bounded: the target looks for faults
// of the profile, not for statements that legitimately run long.
constexpr int kProgressSteps = 100000;
// Rows read per statement: `rows++` is tested against it, so at most 1000 calls to sqlite3_step
// are made.
constexpr int kMaxRows = 1000;

// Built once and used for every input, so what one input changes has to be undone before the next;
// Run does that with a savepoint.
struct Fixture
{
    sqlite3* db = nullptr;
    oracle::SqliteProfile* profile = nullptr;

    Fixture()
    {
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        oracle::SqliteProfile::InstallConnection(db);
        profile = new oracle::SqliteProfile(db);
        // Installed last, so the setup above is not cut short. A handler that returns non-zero
        // interrupts the running statement after about kProgressSteps virtual machine
        // instructions, and sqlite3_step then ends the row loop with an error.
        sqlite3_progress_handler(
            db, kProgressSteps, [](void*) { return 1; }, nullptr);
    }
};

void Run(const Fixture& f, const QString& text)
{
    // Translated before the savepoint opens, so a text that Translate rejects by throwing leaves
    // no savepoint behind.
    const oracle::Translation tr = f.profile->Translate(text);
    // Outside a transaction a savepoint also starts one, so the changes of all the statements
    // below can be undone together.
    sqlite3_exec(f.db, "SAVEPOINT FUZZ", nullptr, nullptr, nullptr);
    // One Oracle statement may become several, as the DELETE and INSERT in the body of
    // SET_EMPRESA. Each is prepared only after the previous one was stepped, so it can rely on its
    // effects.
    for (const oracle::Statement& st : tr.statements) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = st.sql.toUtf8();
        if (sqlite3_prepare_v2(f.db, sql.constData(), int(sql.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            // The text is discarded; the call is there to run the profile's error mapping on real
            // engine messages.
            oracle::SqliteProfile::ErrorText(sqlite3_extended_errcode(f.db),
                                             QString::fromUtf8(sqlite3_errmsg(f.db)), st.sql);
            sqlite3_finalize(stmt);
            // Statements after a refused one are not tried, but the rollback below still runs.
            break;
        }
        // Values alternate by position: index 0 offers 2.5, index 1 the text 7, index 2 again 2.5.
        // SQLite numbers its parameters from 1, hence `i + 1`.
        for (int i = 0; i < st.params.size(); ++i) {
            const QVariant v = oracle::SqliteProfile::ToEngine(i % 2 ? QVariant(QStringLiteral("7"))
                                                                     : QVariant(2.5));
            if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(stmt, i + 1, v.toDouble());
            else
                sqlite3_bind_text(stmt, i + 1, "7", 1, SQLITE_STATIC);
        }
        // Columns are described once before any row exists and again on each row; a statement
        // without result columns skips both loops.
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            f.profile->Describe(stmt, c, st);
        int rows = 0;
        while (rows++ < kMaxRows && sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // Comes before sqlite3_column_text, which may convert the value in place and so
                // leave its sqlite3_column_type undefined.
                const oracle::ColumnInfo info = f.profile->Describe(stmt, c, st);
                const unsigned char* t = sqlite3_column_text(stmt, c);
                // A null pointer stands for SQL NULL and becomes an empty QVariant, while an empty
                // string stays a string.
                oracle::SqliteProfile::FromEngine(
                    t ? QVariant(QString::fromUtf8(reinterpret_cast<const char*>(t))) : QVariant(),
                    info.type);
            }
        }
        // Reached after the last row, the row limit or an error alike, and before finalizing can
        // change the connection's error state.
        oracle::SqliteProfile::ErrorText(sqlite3_extended_errcode(f.db),
                                         QString::fromUtf8(sqlite3_errmsg(f.db)), st.sql);
        // A statement stopped by the row limit is still active, and that could make the RELEASE
        // below fail.
        sqlite3_finalize(stmt);
    }
    // Every input starts from the same data.
    sqlite3_exec(f.db, "ROLLBACK TO FUZZ; RELEASE FUZZ", nullptr, nullptr, nullptr);
}

// The slowest input so far, written to $FUZZ_SLOWEST (time in ms, then the statement).
void RecordSlowest(const QByteArray& input, qint64 nanoseconds)
{
    static qint64 slowest = 0;
    static const QByteArray path = qgetenv("FUZZ_SLOWEST");
    // A tie keeps the earlier input.
    if (nanoseconds <= slowest || path.isEmpty())
        return;
    slowest = nanoseconds;
    if (FILE* f = std::fopen(path.constData(), "wb")) {
        // Nanoseconds to milliseconds: 2500000 is written as 2.500 ms.
        std::fprintf(f, "%.3f ms\n", double(nanoseconds) / 1e6);
        std::fwrite(input.constData(), 1, size_t(input.size()), f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Constructed on the first call, before the timer starts, so the setup does not count in the
    // first input's time.
    static const Fixture fixture;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QElapsedTimer timer;
    timer.start();
    try {
        // A database error is an expected answer to a malformed statement; any other exception
        // leaves the function and counts as a finding.
        Run(fixture, QString::fromUtf8(input));
    } catch (const EDatabaseError&) {
    }
    RecordSlowest(input, timer.nsecsElapsed());
    return 0;
}

// The dataset layer against the raw SQLite C API on one table of N rows (default 1,000,000).
// Usage: db_bench [rows] [repeats] [case]; case is first, reopen, all, inserts, memory or posting
// (or inserts-plain, a reference figure that only runs when named).
//
// Fairness: both sides do the same work (the raw side reads every column through the C API with
// its type, and for the read cases once more building the QString the layer's callers receive;
// the layer's side includes everything the layer does, appending and posting rows included), they
// run one after the other within each repeat, the ratio is taken per repeat, and the minimum and
// median of the repeats are printed. Times are the thread's CPU time.
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/db/TransactionGuard.h"
#include "platform/db/oracle/SqliteProfile.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr const char* kSelect = "SELECT CODIGO, DESCRICAO, VALOR FROM ITEM ORDER BY CODIGO";

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Both sides of one case, alternating within each repeat; prints times and per-repeat ratios.
void compare(const char* name, int repeats, const char* goal, const std::function<void()>& prepare,
             const std::function<void()>& raw, const std::function<void()>& layer)
{
    bench::printPairs(name, "layer", "raw", bench::compareSides(repeats, prepare, layer, raw),
                      goal);
}

void createTable(const QString& path, int rows)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db,
                       "PRAGMA journal_mode=WAL; CREATE TABLE ITEM(CODIGO INTEGER PRIMARY KEY, "
                       "DESCRICAO TEXT, VALOR NUMBER); CREATE TABLE TARGET(CODIGO INTEGER, "
                       "DESCRICAO TEXT, VALOR NUMBER); BEGIN",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO ITEM VALUES(?,?,?)", -1, &insert, nullptr), db);
    for (int i = 1; i <= rows; ++i) {
        sqlite3_bind_int(insert, 1, i);
        const QByteArray text = QByteArray("Descrição do item ") + QByteArray::number(i);
        sqlite3_bind_text(insert, 2, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, i * 1.25);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
          db);
    sqlite3_close(db);
}

// Bytes the table ITEM takes in the database file, per row.
double fileBytesPerRow(sqlite3* db, int rows)
{
    sqlite3_stmt* stmt = nullptr;
    double bytes = 0;
    if (sqlite3_prepare_v2(db, "SELECT SUM(pgsize) FROM dbstat WHERE name = 'ITEM'", -1, &stmt,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        bytes = sqlite3_column_double(stmt, 0);
    sqlite3_finalize(stmt);
    return bytes / rows;
}

// The engine's text of kSelect, as the Oracle profile rewrites it: the raw side runs the very
// statement the layer runs, so the comparison measures the layer (the profile's rewriting of the
// ORDER BY has its own figures).
QByteArray g_engineSelect;

// How the raw side takes the text column: its bytes only, or the QString a caller receives.
enum class Text
{
    Bytes,
    QString
};

// Raw: steps `limit` rows (all when negative) of a prepared statement, reading every column with
// its type, then resets it.
long long rawSteps(sqlite3_stmt* stmt, int limit, Text text)
{
    long long sum = 0;
    for (int n = 0; (limit < 0 || n < limit) && sqlite3_step(stmt) == SQLITE_ROW; ++n) {
        sum += sqlite3_column_int64(stmt, 0);
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const int size = sqlite3_column_bytes(stmt, 1);
        if (text == Text::QString)
            sum += QString::fromUtf8(bytes, size).size();
        else
            sum += bytes ? size : 0;
        sum += static_cast<long long>(sqlite3_column_double(stmt, 2));
    }
    sqlite3_reset(stmt);
    return sum;
}

// Raw: prepares the statement and steps it.
long long rawRead(sqlite3* db, int limit, Text text = Text::Bytes)
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, g_engineSelect.constData(), -1, &stmt, nullptr), db);
    const long long sum = rawSteps(stmt, limit, text);
    sqlite3_finalize(stmt);
    return sum;
}

// Layer: the same through a query and its fields; a new query unless one is given.
long long layerRead(int limit, TQuery* kept = nullptr)
{
    TQuery fresh;
    TQuery& q = kept ? *kept : fresh;
    if (!kept)
        q.SQL().Add(QString::fromLatin1(kSelect));
    long long sum = 0;
    q.Close();
    q.Open();
    for (int n = 0; (limit < 0 || n < limit) && !q.Eof(); ++n) {
        sum += q.Fields(0).AsInteger();
        sum += q.Fields(1).AsString().size();
        sum += static_cast<long long>(q.Fields(2).AsFloat());
        q.Next();
    }
    return sum;
}

constexpr const char* kInsert =
    "INSERT INTO TARGET(CODIGO, DESCRICAO, VALOR) VALUES(:CODIGO, :DESCRICAO, :VALOR)";

// The engine's text of kInsert, as the profile rewrites it (its parameters in the same order):
// both sides make the engine do the same work for every row, the Oracle checks of the number
// columns included.
QByteArray g_engineInsert;

void rawInserts(sqlite3* db, int count, const char* sql)
{
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
    for (int i = 0; i < count; ++i) {
        sqlite3_bind_int(stmt, 1, i);
        const QByteArray text = QByteArray("Novo ") + QByteArray::number(i);
        sqlite3_bind_text(stmt, 2, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_double(stmt, 3, i * 0.5);
        check(sqlite3_step(stmt), db);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// Layer: from the first append to the commit, as a detail form saves cached inserts.
void layerInserts(TDatabase& database, int count, bool apply = true)
{
    TQuery q;
    TUpdateSQL upd;
    upd.InsertSQL.Add(QString::fromLatin1(kInsert));
    q.SQL().Add(QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR FROM TARGET WHERE 1 = 0"));
    q.CachedUpdates = true;
    q.UpdateObject = &upd;
    q.Open();
    for (int i = 0; i < count; ++i) {
        q.Append();
        q.Fields(0).SetAsInteger(i);
        q.Fields(1).SetAsString(QStringLiteral("Novo ") + QString::number(i));
        q.Fields(2).SetAsFloat(i * 0.5);
        q.Post();
    }
    if (!apply)
        return;
    TransactionGuard transaction(database);
    q.ApplyUpdates();
    transaction.commit();
    q.CommitUpdates();
}

// Heap in use plus the blocks the row stores map themselves.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + RowStore::mappedBytes();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int repeats = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);
    const QString only = argc > 3 ? QString::fromLatin1(argv[3]) : QString();
    const auto wanted = [&](const char* name) { return only.isEmpty() || only == name; };
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/db-bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    createTable(path, rows);
    std::printf("%d rows, %d repeats, sides alternating\n", rows, repeats);

    TDatabase database(QStringLiteral("Data_Base"));
    database.DriverName = QStringLiteral("SQLITE");
    database.SetParams({QStringLiteral("SERVER NAME=") + path});
    database.Open();
    // The raw side works on the layer's own connection: the same page cache, and the profile's
    // functions that the engine statements call.
    sqlite3* raw = database.EmbeddedHandle();
    g_engineSelect =
        database.Profile()->Translate(QString::fromLatin1(kSelect)).statements.first().sql.toUtf8();
    const oracle::Statement insert =
        database.Profile()->Translate(QString::fromLatin1(kInsert)).statements.first();
    if (insert.params != QStringList{"CODIGO", "DESCRICAO", "VALOR"}) {
        std::fprintf(stderr, "unexpected parameters of the engine's insert\n");
        return 1;
    }
    g_engineInsert = insert.sql.toUtf8();
    std::printf("engine statements of both sides:\n  %s\n  %s\n", g_engineSelect.constData(),
                g_engineInsert.constData());

    constexpr int kRuns = 200; // each open is short: time many in a row
    for (const Text text : {Text::Bytes, Text::QString}) {
        const bool strings = text == Text::QString;
        if (wanted("first"))
            compare(
                strings ? "open, first 50 rows (x200); raw QString" : "open, first 50 rows (x200)",
                repeats, "<= 2x", nullptr,
                [&] {
                    for (int i = 0; i < kRuns; ++i)
                        rawRead(raw, 50, text);
                },
                [&] {
                    for (int i = 0; i < kRuns; ++i)
                        layerRead(50);
                });
        if (wanted("reopen")) {
            // A screen reopening its list: the query and its statement kept, on both sides.
            TQuery kept;
            kept.SQL().Add(QString::fromLatin1(kSelect));
            sqlite3_stmt* stmt = nullptr;
            check(sqlite3_prepare_v2(raw, g_engineSelect.constData(), -1, &stmt, nullptr), raw);
            compare(
                strings ? "reopen kept, first 50 rows (x200); raw QString"
                        : "reopen kept, first 50 rows (x200)",
                repeats, "<= 2x", nullptr,
                [&] {
                    for (int i = 0; i < kRuns; ++i)
                        rawSteps(stmt, 50, text);
                },
                [&] {
                    for (int i = 0; i < kRuns; ++i)
                        layerRead(50, &kept);
                });
            kept.Close();
            sqlite3_finalize(stmt);
        }
        if (wanted("all"))
            compare(
                strings ? "step through every row; raw QString" : "step through every row", repeats,
                "<= 3x", nullptr, [&] { rawRead(raw, -1, text); }, [&] { layerRead(-1); });
    }
    if (wanted("inserts")) {
        constexpr int kInserts = 10000;
        compare(
            "10,000 cached inserts, append to commit", repeats, "<= 2x",
            [&] { database.ExecDirect(QStringLiteral("DELETE FROM TARGET")); },
            [&] { rawInserts(raw, kInserts, g_engineInsert.constData()); },
            [&] { layerInserts(database, kInserts); });
    }
    if (only == QLatin1String("inserts-plain")) {
        // For reference only: the raw side on SQLite's own insert text, without the profile's
        // checks of the number columns that the layer's statement makes.
        constexpr int kInserts = 10000;
        compare(
            "10,000 inserts, raw without the checks", repeats, "reference",
            [&] { database.ExecDirect(QStringLiteral("DELETE FROM TARGET")); },
            [&] {
                rawInserts(raw, kInserts,
                           "INSERT INTO TARGET(CODIGO, DESCRICAO, VALOR) VALUES(?, ?, ?)");
            },
            [&] { layerInserts(database, kInserts); });
    }
    if (wanted("memory")) {
        const double file = fileBytesPerRow(raw, rows);
        std::vector<double> ratios;
        double held = 0;
        for (int r = 0; r < repeats; ++r) {
            const size_t before = heapInUse();
            TQuery q;
            q.SQL().Add(QString::fromLatin1(kSelect));
            q.Open();
            q.FetchAll();
            held = double(heapInUse() - before) / rows;
            ratios.push_back(held / file);
        }
        const bench::Stats q = bench::statsOf(ratios);
        std::printf("%-40s layer %9.1f bytes/row  file %9.1f bytes/row  ratio %5.2f / %5.2f  "
                    "(min / median; goal <= 2.0x)\n",
                    "memory held per row read", held, file, q.min, q.median);
    }
    if (wanted("posting")) {
        // Cached posts only (no apply): the time per post stays flat as their number grows.
        std::printf("posting N cached rows (median of %d):\n", repeats);
        double first = 0;
        for (const int n : {10000, 20000, 40000, 80000, 160000}) {
            std::vector<double> times;
            for (int r = 0; r < repeats; ++r)
                times.push_back(bench::timeMs([&] { layerInserts(database, n, false); }));
            const double median = bench::statsOf(times).median;
            const double perPost = median * 1000 / n;
            if (first == 0)
                first = perPost;
            std::printf("  %7d posts %9.2f ms  %6.3f us/post  (x%.2f of the first)\n", n, median,
                        perPost, perPost / first);
        }
    }
    return 0;
}

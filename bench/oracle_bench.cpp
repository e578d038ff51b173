// Oracle profile against the raw SQLite C API: the cost of the profile's ORDER BY (the NULLS
// LAST that Oracle's order of nulls needs) and of its translation cache.
// Usage: oracle_bench [rows] [repeats]. Both sides read every column with its type; they run
// alternately within each repeat and the ratio is taken per repeat (min and median printed).
#include "platform/db/oracle/SqliteProfile.h"

#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// ITEM: a key, a code and a description that cannot be null, a value that is null in one row of
// ten; an index on the value as on the code.
void createTable(sqlite3* db, int rows)
{
    check(sqlite3_exec(db,
                       "CREATE TABLE ITEM(ID INTEGER PRIMARY KEY, CODIGO VARCHAR2(10) NOT NULL, "
                       "DESCRICAO VARCHAR2(60) NOT NULL, VALOR NUMBER(12,2));"
                       "BEGIN",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO ITEM VALUES(?,?,?,?)", -1, &insert, nullptr), db);
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 1; i <= rows; ++i) {
        const QByteArray code = QByteArray::number(next() % 1000000);
        const QByteArray text = QByteArray("Descrição ") + QByteArray::number(next() % 1000000);
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_text(insert, 2, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        if (i % 10 == 0)
            sqlite3_bind_null(insert, 4);
        else
            sqlite3_bind_double(insert, 4, (next() % 100000) / 100.0);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db,
                       "COMMIT; CREATE INDEX ITEM_CODIGO ON ITEM(CODIGO); "
                       "CREATE INDEX ITEM_VALOR ON ITEM(VALOR); ANALYZE",
                       nullptr, nullptr, nullptr),
          db);
}

// Steps every row, reading each column with its type, as a client does.
long long readAll(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr), db);
    long long sum = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        sum += sqlite3_column_int64(stmt, 0);
        sum += sqlite3_column_bytes(stmt, 1) + sqlite3_column_bytes(stmt, 2);
        sum += static_cast<long long>(sqlite3_column_double(stmt, 3));
    }
    check(rc, db);
    sqlite3_finalize(stmt);
    return sum;
}

// CPU time of this thread, user and system: on a shared machine the time spent waiting for a
// core is not either side's.
double ms(const std::function<void()>& run)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    run();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
}

struct Figures
{
    std::vector<double> layer, raw, ratio;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void print(const char* name, const Figures& f, const char* goal)
{
    std::printf("%-44s profile %9.1f ms  raw %9.1f ms  ratio min %.2fx median %.2fx  (goal %s)\n",
                name, median(f.layer), median(f.raw),
                *std::min_element(f.ratio.begin(), f.ratio.end()), median(f.ratio), goal);
}

// One ORDER BY: the profile's translation of the Oracle text, and the engine's own text.
void orderBy(sqlite3* db, const oracle::SqliteProfile& profile, int repeats, const char* name,
             const char* column, const char* goal)
{
    const QString oracleSql =
        QStringLiteral("SELECT ID, CODIGO, DESCRICAO, VALOR FROM ITEM ORDER BY %1").arg(column);
    const QByteArray rawSql = oracleSql.toUtf8();
    Figures f;
    long long layerSum = 0, rawSum = 0;
    for (int r = 0; r < repeats; ++r) {
        auto layer = [&] {
            const oracle::Translation tr = profile.Translate(oracleSql);
            layerSum = readAll(db, tr.statements[0].sql.toUtf8());
        };
        auto raw = [&] { rawSum = readAll(db, rawSql); };
        double l = 0, w = 0;
        if (r % 2 == 0) {
            l = ms(layer);
            w = ms(raw);
        } else {
            w = ms(raw);
            l = ms(layer);
        }
        f.layer.push_back(l);
        f.raw.push_back(w);
        f.ratio.push_back(l / w);
    }
    if (layerSum != rawSum)
        std::printf("  (sums differ: the sides read different rows)\n");
    std::printf("  profile: %s\n", qPrintable(profile.Translate(oracleSql).statements[0].sql));
    print(name, f, goal);
}

// The translation cache under a stream of statements seen once, with a few used all the time.
void cache(sqlite3* db, int repeats)
{
    constexpr int hot = 50, stream = 20000;
    std::vector<double> hitRates, hotUs;
    for (int r = 0; r < repeats; ++r) {
        const oracle::SqliteProfile profile(db);
        int hits = 0, lookups = 0;
        double hotMs = 0;
        for (int i = 0; i < stream; ++i) {
            profile.Translate(
                QStringLiteral("SELECT DESCRICAO FROM ITEM WHERE ID = %1 /*%2*/").arg(i).arg(r));
            if (i % 10 == 0) {
                const QString sql = QStringLiteral("SELECT CODIGO, VALOR FROM ITEM WHERE ID = "
                                                   ":ID AND CODIGO <> '%1' ORDER BY VALOR")
                                        .arg(i / 10 % hot);
                hits += profile.IsCached(sql) ? 1 : 0;
                ++lookups;
                hotMs += ms([&] { profile.Translate(sql); });
            }
        }
        hitRates.push_back(100.0 * hits / lookups);
        hotUs.push_back(hotMs * 1000 / lookups);
    }
    std::printf("%-44s hot statements found cached %.1f%% (min %.1f%%), %.1f us a hot translate "
                "(goal: the most used stay)\n",
                "translation cache, 50 hot among 20,000", median(hitRates),
                *std::min_element(hitRates.begin(), hitRates.end()), median(hotUs));
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int repeats = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    check(sqlite3_open((dir.path() + QStringLiteral("/bench.db")).toUtf8().constData(), &db), db);
    createTable(db, rows);
    oracle::SqliteProfile::InstallConnection(db);
    const oracle::SqliteProfile profile(db);
    std::printf("%d rows, %d repeats\n", rows, repeats);
    orderBy(db, profile, repeats, "ORDER BY a NOT NULL column (no index)", "DESCRICAO", "<= 1.1x");
    orderBy(db, profile, repeats, "ORDER BY a NOT NULL column (indexed)", "CODIGO", "<= 1.1x");
    orderBy(db, profile, repeats, "ORDER BY a nullable column (indexed)", "VALOR", "<= 1.3x");
    orderBy(db, profile, repeats, "ORDER BY a nullable column DESC (indexed)", "VALOR DESC",
            "<= 1.3x");
    cache(db, repeats);
    sqlite3_close(db);
    return 0;
}

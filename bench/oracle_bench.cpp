// Oracle's ORDER BY through the dataset layer against the raw SQLite C API, and the Oracle
// profile's translation cache.
// Usage: oracle_bench [rows] [repeats].
//
// ORDER BY: the layer opens a query of the Oracle text (the profile adds the NULLS LAST / NULLS
// FIRST that Oracle's order of nulls needs, unless the column cannot be null) and steps every row,
// taking each field's value as callers receive it (numbers, QString for text). The raw side
// prepares the SQLite text a hand-written program needs for the same order (NULLS LAST on an
// ascending nullable column, NULLS FIRST on a descending one) on the layer's own connection, steps
// every row and reads every column by its type, text into QString. Both sides fold the sort
// column's values in the order read; the run stops when the two orders differ. The sides run
// alternately within each repeat, the ratio is taken per repeat (min and median printed); times
// are the thread's CPU time.
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/oracle/SqliteProfile.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
void createTable(const QString& path, int rows)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db,
                       "PRAGMA journal_mode=WAL; CREATE TABLE ITEM(ID INTEGER PRIMARY KEY, CODIGO "
                       "VARCHAR2(10) NOT NULL, "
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
                       "CREATE INDEX ITEM_VALOR ON ITEM(VALOR); ANALYZE; "
                       "PRAGMA wal_checkpoint(TRUNCATE)",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_close(db);
}

// The sort column's values folded in the order read: equal for two reads in the same order,
// whatever order rows of equal keys come in.
struct Order
{
    quint64 hash = 14695981039346656037u;
    long long rows = 0;
    void add(quint64 key)
    {
        hash = (hash ^ key) * 1099511628211u;
        ++rows;
    }
    void add(const QString& key) { add(qHash(key)); }
    void add(double key, bool null) { add(null ? 0x9e3779b97f4a7c15u : qHash(key)); }
    // One row's value of the sort column.
    void add(int sortColumn, qint64 id, const QString& codigo, const QString& descricao,
             double valor, bool valorNull);
    bool operator==(const Order&) const = default;
};

// The columns of ITEM in the select.
enum Column
{
    kId,
    kCodigo,
    kDescricao,
    kValor
};

void Order::add(int sortColumn, qint64 id, const QString& codigo, const QString& descricao,
                double valor, bool valorNull)
{
    switch (sortColumn) {
    case kCodigo:
        return add(codigo);
    case kDescricao:
        return add(descricao);
    case kValor:
        return add(valor, valorNull);
    default:
        return add(static_cast<quint64>(id));
    }
}

// Raw: prepares the statement, steps every row reading each column by its type (text into the
// QString a caller receives) and folds the sort column.
Order rawReadAll(sqlite3* db, const QByteArray& sql, Column sortColumn, long long& sum)
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr), db);
    Order order;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(stmt, kId);
        const QString codigo =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, kCodigo)),
                              sqlite3_column_bytes(stmt, kCodigo));
        const QString descricao =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, kDescricao)),
                              sqlite3_column_bytes(stmt, kDescricao));
        const bool valorNull = sqlite3_column_type(stmt, kValor) == SQLITE_NULL;
        const double valor = valorNull ? 0 : sqlite3_column_double(stmt, kValor);
        sum += id + codigo.size() + descricao.size() + static_cast<long long>(valor);
        order.add(sortColumn, id, codigo, descricao, valor, valorNull);
    }
    check(rc, db);
    sqlite3_finalize(stmt);
    return order;
}

// Layer: a query of the Oracle text opened and stepped to its end, every field's value taken.
Order layerReadAll(const QString& oracleSql, Column sortColumn, long long& sum)
{
    TQuery query;
    query.SQL().Add(oracleSql);
    query.Open();
    Order order;
    for (; !query.Eof(); query.Next()) {
        const qint64 id = query.Fields(kId).AsInteger();
        const QString codigo = query.Fields(kCodigo).AsString();
        const QString descricao = query.Fields(kDescricao).AsString();
        const TField& valorField = query.Fields(kValor);
        const bool valorNull = valorField.IsNull();
        const double valor = valorNull ? 0 : valorField.AsFloat();
        sum += id + codigo.size() + descricao.size() + static_cast<long long>(valor);
        order.add(sortColumn, id, codigo, descricao, valor, valorNull);
    }
    return order;
}

// One ORDER BY: the Oracle text through a query, and the SQLite text of the same order raw.
void orderBy(sqlite3* db, const oracle::SqliteProfile& profile, int repeats, const char* name,
             const char* oracleOrder, const char* sqliteOrder, Column sortColumn, const char* goal)
{
    const QString select =
        QStringLiteral("SELECT ID, CODIGO, DESCRICAO, VALOR FROM ITEM ORDER BY ");
    const QString oracleSql = select + QLatin1String(oracleOrder);
    const QByteArray rawSql = (select + QLatin1String(sqliteOrder)).toUtf8();
    Order layerOrder, rawOrder;
    long long layerSum = 0, rawSum = 0;
    const bench::Pairs pairs = bench::compareSides(
        repeats, nullptr,
        [&] {
            layerSum = 0;
            layerOrder = layerReadAll(oracleSql, sortColumn, layerSum);
        },
        [&] {
            rawSum = 0;
            rawOrder = rawReadAll(db, rawSql, sortColumn, rawSum);
        });
    std::printf("  engine: %s\n  raw:    %s\n",
                qPrintable(profile.Translate(oracleSql).statements[0].sql), rawSql.constData());
    if (!(layerOrder == rawOrder) || layerSum != rawSum) {
        std::fprintf(stderr,
                     "%s: the two sides read different rows or orders (%lld and %lld rows)\n", name,
                     layerOrder.rows, rawOrder.rows);
        std::exit(1);
    }
    bench::printPairs(name, "layer", "raw", pairs, goal);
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
                hotMs += bench::timeMs([&] { profile.Translate(sql); });
            }
        }
        hitRates.push_back(100.0 * hits / lookups);
        hotUs.push_back(hotMs * 1000 / lookups);
    }
    const bench::Stats hitRate = bench::statsOf(hitRates);
    std::printf("%-44s hot statements found cached %.1f%% (min %.1f%%), %.1f us a hot translate "
                "(goal: the most used stay)\n",
                "translation cache, 50 hot among 20,000", hitRate.median, hitRate.min,
                bench::statsOf(hotUs).median);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int repeats = std::max(5, argc > 2 ? std::atoi(argv[2]) : 7);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/oracle-bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    createTable(path, rows);
    TDatabase database(QStringLiteral("Data_Base"));
    database.SetParams({QStringLiteral("SERVER NAME=") + path});
    database.Open();
    // The raw side steps on the layer's own connection; the layer reads on one of its readers.
    sqlite3* db = database.EmbeddedHandle();
    const oracle::SqliteProfile& profile = *database.Profile();
    std::printf("%d rows, %d repeats, sides alternating, thread CPU time\n", rows, repeats);
    orderBy(db, profile, repeats, "ORDER BY a NOT NULL column (no index)", "DESCRICAO", "DESCRICAO",
            kDescricao, "<= 3x");
    orderBy(db, profile, repeats, "ORDER BY a NOT NULL column (indexed)", "CODIGO", "CODIGO",
            kCodigo, "<= 3x");
    orderBy(db, profile, repeats, "ORDER BY a nullable column (indexed)", "VALOR",
            "VALOR NULLS LAST", kValor, "<= 3x");
    orderBy(db, profile, repeats, "ORDER BY a nullable column DESC (indexed)", "VALOR DESC",
            "VALOR DESC NULLS FIRST", kValor, "<= 3x");
    cache(db, repeats);
    return 0;
}

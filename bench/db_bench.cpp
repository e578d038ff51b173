// Dataset layer against the raw SQLite C API on one table of N rows (default 1,000,000).
// Usage: db_bench [rows] [repeats]. Prints the median time of each case and the ratio.
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

double medianMs(int repeats, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void createTable(const QString& path, int rows)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db,
                       "PRAGMA journal_mode=WAL; CREATE TABLE ITEM(CODIGO INTEGER PRIMARY KEY, "
                       "DESCRICAO TEXT, VALOR NUMBER); CREATE TABLE TARGET(CODIGO INTEGER, "
                       "DESCRICAO TEXT, VALOR NUMBER);"
                       "BEGIN",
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
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Raw: step rows, reading every column, as a client reads them.
long long rawRead(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    long long sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        sum += sqlite3_column_int(stmt, 0);
        sum += sqlite3_column_bytes(stmt, 1) > 0 ? 1 : 0;
        sum += static_cast<long long>(sqlite3_column_double(stmt, 2));
    }
    sqlite3_finalize(stmt);
    return sum;
}

void report(const char* name, double layer, double raw, double limit)
{
    std::printf("%-44s layer %9.2f ms  raw %9.2f ms  ratio %5.2f  (target <= %.0fx)\n", name, layer,
                raw, layer / raw, limit);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;
    const QString only = argc > 3 ? QString::fromLatin1(argv[3]) : QString(); // first, all or apply
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/db-bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    createTable(path, rows);
    std::printf("%d rows, median of %d runs\n", rows, repeats);

    sqlite3* raw = nullptr;
    sqlite3_open(path.toUtf8().constData(), &raw);
    TDatabase database(QStringLiteral("Data_Base"));
    database.DriverName = QStringLiteral("SQLITE");
    database.SetParams({QStringLiteral("SERVER NAME=") + path});
    database.Open();

    if (only.isEmpty() || only == QLatin1String("first")) {
        const int firstRepeats = std::max(repeats, 200); // each run is short: take many
        const double firstRaw = medianMs(firstRepeats, [&] {
            rawRead(raw, "SELECT CODIGO, DESCRICAO, VALOR FROM ITEM ORDER BY CODIGO LIMIT 50");
        });
        const double firstLayer = medianMs(firstRepeats, [&] {
            TQuery q;
            q.SQL().Add(
                QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR FROM ITEM ORDER BY CODIGO"));
            q.Open();
            for (int i = 0; i < 50 && !q.Eof(); ++i) {
                (void)q.Fields(0).AsInteger();
                (void)q.Fields(1).AsString();
                (void)q.Fields(2).AsFloat();
                q.Next();
            }
        });
        report("open and read the first 50 rows", firstLayer, firstRaw, 2);
    }
    if (only.isEmpty() || only == QLatin1String("all")) {

        const double allRaw = medianMs(repeats, [&] {
            rawRead(raw, "SELECT CODIGO, DESCRICAO, VALOR FROM ITEM ORDER BY CODIGO");
        });
        const double allLayer = medianMs(repeats, [&] {
            TQuery q;
            q.SQL().Add(
                QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR FROM ITEM ORDER BY CODIGO"));
            long long sum = 0;
            for (q.Open(); !q.Eof(); q.Next()) {
                sum += q.Fields(0).AsInteger();
                sum += q.Fields(1).IsNull() ? 0 : 1;
                sum += static_cast<long long>(q.Fields(2).AsFloat());
            }
        });
        report("step through every row", allLayer, allRaw, 3);
    }
    if (only.isEmpty() || only == QLatin1String("apply")) {

        constexpr int inserts = 10000;
        const double insertRaw = medianMs(repeats, [&] {
            sqlite3_exec(raw, "DELETE FROM TARGET; BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(raw, "INSERT INTO TARGET(CODIGO, DESCRICAO, VALOR) VALUES(?,?,?)",
                               -1, &stmt, nullptr);
            for (int i = 0; i < inserts; ++i) {
                sqlite3_bind_int(stmt, 1, i);
                const QByteArray text = QByteArray("Novo ") + QByteArray::number(i);
                sqlite3_bind_text(stmt, 2, text.constData(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_double(stmt, 3, i * 0.5);
                sqlite3_step(stmt);
                sqlite3_reset(stmt);
            }
            sqlite3_finalize(stmt);
            sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        });
        double applyLayer = 0;
        {
            std::vector<double> times;
            for (int r = 0; r < repeats; ++r) {
                database.ExecDirect(QStringLiteral("DELETE FROM TARGET"));
                TQuery q;
                TUpdateSQL upd;
                upd.InsertSQL.Add(QStringLiteral("INSERT INTO TARGET(CODIGO, DESCRICAO, VALOR) "
                                                 "VALUES(:CODIGO, :DESCRICAO, :VALOR)"));
                q.SQL().Add(QStringLiteral("SELECT CODIGO, DESCRICAO, VALOR FROM TARGET"));
                q.CachedUpdates = true;
                q.UpdateObject = &upd;
                q.Open();
                for (int i = 0; i < inserts; ++i) {
                    q.Append();
                    q.Fields(0).SetAsInteger(i);
                    q.Fields(1).SetAsString(QStringLiteral("Novo %1").arg(i));
                    q.Fields(2).SetAsFloat(i * 0.5);
                    q.Post();
                }
                QElapsedTimer timer;
                timer.start();
                database.StartTransaction();
                q.ApplyUpdates();
                database.Commit();
                q.CommitUpdates();
                times.push_back(timer.nsecsElapsed() / 1e6);
            }
            std::sort(times.begin(), times.end());
            applyLayer = times[times.size() / 2];
        }
        report("apply 10,000 cached inserts in a transaction", applyLayer, insertRaw, 2);
    }
    sqlite3_close(raw);
    return 0;
}

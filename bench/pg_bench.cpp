// The dataset layer on a PostgreSQL server against libpq on the same server and the same rows.
// Run it under a server: scripts/pg-cluster build/bench/pg_bench [rows] [repeats] [case]
// (ERP_PG_URI and PGPASSFILE come from there); case is first, all or inserts.
//
// Fairness: both sides read every column of every row they step through and convert it to its
// type (libpq in single-row mode, as the layer's forward-only reading is), write the same rows in
// one transaction, run one after the other within each repeat (alternating which goes first) and
// the ratio is taken per repeat; the minimum and median of the repeats are printed. Times are
// wall-clock: the server's share of the work is in another process, the same for both sides.
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/db/TransactionGuard.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <libpq-fe.h>
#include <vector>

namespace {

constexpr const char* kSelect = "SELECT CODIGO, DESCRICAO, VALOR FROM ITEM ORDER BY CODIGO";

// Both sides of one case, alternating within each repeat, timed on the wall clock (the server's
// share of the work is in another process).
void compare(const char* name, int repeats, double goal, const std::function<void()>& prepare,
             const std::function<void()>& raw, const std::function<void()>& layer)
{
    char goalText[32];
    std::snprintf(goalText, sizeof goalText, "<= %.1fx", goal);
    bench::printPairs(name, "layer", "libpq",
                      bench::compareSides(repeats, prepare, layer, raw, bench::wallMs), goalText);
}

void check(PGconn* conn, PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE) {
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(conn));
        std::exit(1);
    }
}

void run(PGconn* conn, const char* sql)
{
    PGresult* result = PQexec(conn, sql);
    check(conn, result);
    PQclear(result);
}

long long rawRead(PGconn* conn, const char* sql, int limit)
{
    if (!PQsendQuery(conn, sql) || !PQsetSingleRowMode(conn)) {
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(conn));
        std::exit(1);
    }
    long long sum = 0;
    int n = 0;
    while (PGresult* result = PQgetResult(conn)) {
        check(conn, result);
        if (PQresultStatus(result) == PGRES_SINGLE_TUPLE && (limit < 0 || n < limit)) {
            sum += std::atoll(PQgetvalue(result, 0, 0));
            sum += QString::fromUtf8(PQgetvalue(result, 0, 1), PQgetlength(result, 0, 1)).size();
            sum += static_cast<long long>(std::strtod(PQgetvalue(result, 0, 2), nullptr));
            ++n;
        }
        PQclear(result);
    }
    return sum;
}

long long layerRead(int limit)
{
    TQuery q;
    q.SQL().Add(QString::fromLatin1(kSelect));
    long long sum = 0;
    q.Open();
    for (int n = 0; (limit < 0 || n < limit) && !q.Eof(); ++n) {
        sum += q.Fields(0).AsInteger();
        sum += q.Fields(1).AsString().size();
        sum += static_cast<long long>(q.Fields(2).AsFloat());
        q.Next();
    }
    q.Close();
    return sum;
}

// One row's insert inside a pipeline with a savepoint around it (one round trip), as the layer
// sends each statement inside a transaction, so a refused row would leave the transaction usable.
void guardedInsert(PGconn* conn, const char* const* values)
{
    PQenterPipelineMode(conn);
    PQsendQueryParams(conn, "SAVEPOINT s", 0, nullptr, nullptr, nullptr, nullptr, 0);
    PQsendQueryPrepared(conn, "ins", 3, values, nullptr, nullptr, 0);
    PQsendQueryParams(conn, "RELEASE SAVEPOINT s", 0, nullptr, nullptr, nullptr, nullptr, 0);
    PQpipelineSync(conn);
    for (;;) {
        PGresult* result = PQgetResult(conn);
        if (!result)
            continue;
        const bool end = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
        if (!end)
            check(conn, result);
        PQclear(result);
        if (end)
            break;
    }
    PQexitPipelineMode(conn);
}

// Prepared inserts between BEGIN and COMMIT; `guarded`: each with the layer's savepoint.
void rawInserts(PGconn* conn, int count, bool guarded = false)
{
    run(conn, "BEGIN");
    PGresult* prepared =
        PQprepare(conn, "ins", "INSERT INTO target(codigo, descricao, valor) VALUES ($1, $2, $3)",
                  3, nullptr);
    check(conn, prepared);
    PQclear(prepared);
    for (int i = 0; i < count; ++i) {
        const QByteArray codigo = QByteArray::number(i);
        const QByteArray descricao = QByteArray("Novo ") + QByteArray::number(i);
        const QByteArray valor = QByteArray::number(i * 0.5);
        const char* values[] = {codigo.constData(), descricao.constData(), valor.constData()};
        if (guarded) {
            guardedInsert(conn, values);
            continue;
        }
        PGresult* result = PQexecPrepared(conn, "ins", 3, values, nullptr, nullptr, 0);
        check(conn, result);
        PQclear(result);
    }
    run(conn, "DEALLOCATE ins");
    run(conn, "COMMIT");
}

void layerInserts(TDatabase& database, int count)
{
    TQuery q;
    TUpdateSQL upd;
    upd.InsertSQL.Add(QStringLiteral(
        "INSERT INTO TARGET(CODIGO, DESCRICAO, VALOR) VALUES(:CODIGO, :DESCRICAO, :VALOR)"));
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
    TransactionGuard transaction(database);
    q.ApplyUpdates();
    transaction.commit();
    q.CommitUpdates();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString admin = qEnvironmentVariable("ERP_PG_URI");
    if (admin.isEmpty()) {
        std::fprintf(stderr, "ERP_PG_URI is not set: run under scripts/pg-cluster\n");
        return 1;
    }
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int repeats = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);
    const QString only = argc > 3 ? QString::fromLatin1(argv[3]) : QString();
    const auto wanted = [&](const char* name) { return only.isEmpty() || only == name; };

    PGconn* setup = PQconnectdb(admin.toUtf8().constData());
    if (PQstatus(setup) != CONNECTION_OK) {
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(setup));
        return 1;
    }
    run(setup, "DROP DATABASE IF EXISTS erp_pg_bench");
    run(setup, "CREATE DATABASE erp_pg_bench");
    PQfinish(setup);
    QUrl url(admin);
    url.setPath(QStringLiteral("/erp_pg_bench"));
    const QByteArray uri = url.toString().toUtf8();
    PGconn* conn = PQconnectdb(uri.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(conn));
        return 1;
    }
    run(conn, "CREATE TABLE item(codigo integer PRIMARY KEY, descricao varchar(60), valor "
              "numeric)");
    run(conn, "CREATE TABLE target(codigo integer, descricao varchar(60), valor numeric)");
    run(conn, QByteArray("INSERT INTO item SELECT i, 'Descrição do item ' || i, i * 1.25 FROM "
                         "generate_series(1, " +
                         QByteArray::number(rows) + ") i")
                  .constData());
    run(conn, "VACUUM ANALYZE item");
    std::printf("%d rows, %d repeats, sides alternating, wall-clock\n", rows, repeats);

    TDatabase database(QStringLiteral("Data_Base"));
    database.SetParams({QStringLiteral("SERVER NAME=") + QString::fromUtf8(uri),
                        QStringLiteral("USER NAME=DEMO")});
    database.Open();
    const QByteArray serverSelect = "SELECT CODIGO, DESCRICAO, VALOR FROM ITEM ORDER BY CODIGO";

    if (wanted("first")) {
        constexpr int kRuns = 50;
        compare(
            "open and read the first 50 rows (x50)", repeats, 2, nullptr,
            [&] {
                for (int i = 0; i < kRuns; ++i)
                    rawRead(conn, serverSelect.constData(), 50);
            },
            [&] {
                for (int i = 0; i < kRuns; ++i)
                    layerRead(50);
            });
    }
    if (wanted("all"))
        compare(
            "step through every row", repeats, 3, nullptr,
            [&] { rawRead(conn, serverSelect.constData(), -1); }, [&] { layerRead(-1); });
    if (wanted("inserts")) {
        compare(
            "10,000 cached inserts, append to commit", repeats, 2,
            [&] { run(conn, "TRUNCATE target"); }, [&] { rawInserts(conn, 10000); },
            [&] { layerInserts(database, 10000); });
        compare(
            "the same, libpq with a savepoint per row", repeats, 2,
            [&] { run(conn, "TRUNCATE target"); }, [&] { rawInserts(conn, 10000, true); },
            [&] { layerInserts(database, 10000); });
    }
    database.Close();
    PQfinish(conn);
    return 0;
}

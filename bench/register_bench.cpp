// The register of tax situations over a table of N situations (default 100,000) beside its own
// statement run raw through SQLite (as the Oracle profile hands it to the engine) and stepped to
// its first 50 rows, every column read. The register's side creates and shows the list screen
// (rights, open, buttons; its detail screen is created with it) up to its first painted rows.
// Each repeat runs both sides, alternating which goes first; prints the medians and the min and
// median of the per-repeat ratios.
// Usage: register_bench [situations] [repeats]
#include "erpdb/ErpDatabase.h"
#include "fiscal/TF_SituacaoTributariaPisCofins.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/oracle/Functions.h"
#include "platform/db/oracle/OracleProfile.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/grid/TcxGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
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

// Three-character codes over digits and letters; every situation has a reverse of another
// operation, and the rows are inserted out of key order.
QByteArray code(int n)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QByteArray text(3, '0');
    for (int i = 2; i >= 0; --i, n /= 62)
        text[i] = digits[n % 62];
    return text;
}

void fillSituations(const QString& path, int count)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    oracle::functions::Register(db); // the padded code's unique index evaluates LPAD
    check(
        sqlite3_exec(
            db,
            "PRAGMA synchronous = OFF; DELETE FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS; BEGIN",
            nullptr, nullptr, nullptr),
        db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "INSERT INTO VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS(CODIGO_SITUACAO_PIS_COFINS, "
              "DESCRICAO, CODIGO_TIPO_TRIBUTACAO, OPERACAO, TRIBUTADO_ALIQUOTA_ZERO, "
              "VINCULAR_RECEITA_TR, VINCULAR_RECEITA_NT, VINCULAR_RECEITA_EX, "
              "CODIGO_SIT_PIS_COFINS_REVERSA, PERMITE_PESSOA_FISICA, INCIDE_CUSTO_MEDIO, "
              "ALIQ_PIS_NAO_CUMULATIVO, ALIQ_COFINS_NAO_CUMULATIVO, ALIQ_PIS_CUMULATIVO, "
              "ALIQ_COFINS_CUMULATIVO, POSSUI_EXCECAO_BASE_PIS_COFINS, DEDUZ_ICMS_BASE_PIS, "
              "DEDUZ_ICMS_BASE_COFINS, DEDUZ_FECP_BASE_PIS, DEDUZ_FECP_BASE_COFINS) "
              "VALUES (?1, ?2, ?3, ?4, 0, 1, 0, 0, ?5, 0, 0, 1.65, 7.6, 0.65, 3, 0, 0, 0, 0, 0)",
              -1, &insert, nullptr),
          db);
    for (int i = 0; i < count; ++i) {
        const int n =
            static_cast<int>(static_cast<quint64>(i) * 2654435761u % static_cast<quint64>(count));
        const QByteArray key = code(n);
        const QByteArray reverse = code(n % 2 == 0 ? (n + 1) % count : n - 1);
        const QByteArray text = QByteArray("Situação de teste ") + QByteArray::number(n);
        sqlite3_bind_text(insert, 1, key.constData(), 3, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, 1 + n % 3);
        sqlite3_bind_text(insert, 4, n % 2 == 0 ? "E" : "S", 1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, reverse.constData(), 3, SQLITE_TRANSIENT);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Raw: prepares the statement and steps its first 50 rows, reading every column by its type.
void rawFirst50(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr),
          db);
    long long sum = 0;
    const int columns = sqlite3_column_count(stmt);
    for (int i = 0; i < 50 && sqlite3_step(stmt) == SQLITE_ROW; ++i)
        for (int c = 0; c < columns; ++c)
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                sum += sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                sum += static_cast<long long>(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT:
                sum +=
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                      sqlite3_column_bytes(stmt, c))
                        .size();
                break;
            default:
                break;
            }
    sqlite3_finalize(stmt);
    if (sum == 0)
        std::fprintf(stderr, "no rows\n");
}

double ms(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int count = std::min(argc > 1 ? std::atoi(argv[1]) : 100000, 62 * 62 * 62);
    const int repeats = std::max(5, argc > 2 ? std::atoi(argv[2]) : 7);

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/register-bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    erpdb::CreateDatabase(path);
    fillSituations(path, count);
    std::printf("%d situations, %d repeats\n", count, repeats);

    TApplication app;
    TDatabase database(QStringLiteral("Data_Base"));
    database.SetParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=DEMO")});
    database.Open();
    // The raw side steps the engine directly on the same connection (the profile's functions,
    // NVL and DECODE among them, are registered there).
    sqlite3* raw = database.EmbeddedHandle();

    QByteArray engineText;
    {
        auto* probe = app.CreateForm<TF_SituacaoTributariaPisCofins>();
        engineText = database.Profile()
                         ->Translate(probe->MainTable->SQL().Lines().join(QLatin1Char('\n')))
                         .statements.first()
                         .sql.toUtf8();
        probe->Free();
    }

    // Creating and showing the register, then showing a created one again; each against raw.
    std::vector<double> open, reopen, rawOpen, rawReopen, ratio, reratio, data, rawData, dataratio;
    int fetched = 0;
    auto* kept = app.CreateForm<TF_SituacaoTributariaPisCofins>();
    for (int i = 0; i < repeats; ++i) {
        const auto screen = [&] {
            QElapsedTimer timer;
            timer.start();
            auto* form = app.CreateForm<TF_SituacaoTributariaPisCofins>();
            form->show();
            QApplication::processEvents();
            form->cxGrid1DBTableView1->viewport()->repaint();
            const double t = ms(timer);
            fetched = form->MainTable->FetchedCount();
            form->Free();
            return t;
        };
        const auto again = [&] {
            QElapsedTimer timer;
            timer.start();
            kept->show();
            QApplication::processEvents();
            kept->cxGrid1DBTableView1->viewport()->repaint();
            const double t = ms(timer);
            kept->hide();
            kept->MainTable->Close();
            return t;
        };
        const auto rawSide = [&] {
            QElapsedTimer timer;
            timer.start();
            rawFirst50(raw, engineText);
            return ms(timer);
        };
        double s, r, a, r2;
        if (i % 2 == 0) {
            s = screen();
            r = rawSide();
            a = again();
            r2 = rawSide();
        } else {
            r = rawSide();
            s = screen();
            r2 = rawSide();
            a = again();
        }
        // The data path alone: the register's MainTable opened and read to 50 rows.
        const auto dataSide = [&] {
            QElapsedTimer timer;
            timer.start();
            kept->MainTable->Open();
            kept->MainTable->FetchMore(50);
            const double t = ms(timer);
            kept->MainTable->Close();
            return t;
        };
        double d, r3;
        if (i % 2 == 0) {
            d = dataSide();
            r3 = rawSide();
        } else {
            r3 = rawSide();
            d = dataSide();
        }
        data.push_back(d);
        rawData.push_back(r3);
        dataratio.push_back(d / r3);
        open.push_back(s);
        rawOpen.push_back(r);
        ratio.push_back(s / r);
        reopen.push_back(a);
        rawReopen.push_back(r2);
        reratio.push_back(a / r2);
    }
    std::printf("create and show the register to its first painted rows: %8.2f ms; raw %6.2f "
                "ms; ratio min %6.2f median %6.2f\n",
                median(open), median(rawOpen), *std::min_element(ratio.begin(), ratio.end()),
                median(ratio));
    std::printf("show the created register again (MainTable reopened):  %8.2f ms; raw %6.2f ms; "
                "ratio min %6.2f median %6.2f\n",
                median(reopen), median(rawReopen),
                *std::min_element(reratio.begin(), reratio.end()), median(reratio));
    std::printf("MainTable alone opened and read to 50 rows:           %8.2f ms; raw %6.2f ms; "
                "ratio min %6.2f median %6.2f\n",
                median(data), median(rawData),
                *std::min_element(dataratio.begin(), dataratio.end()), median(dataratio));
    std::printf("rows read at open: %d of %d\n", fetched, count);
    kept->Free();
    return 0;
}

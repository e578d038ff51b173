// The register of tax situations over a table of N situations (default 100,000) beside its own
// statement run raw through SQLite (as the Oracle profile hands it to the engine) and stepped to
// its first 50 rows, every column read. The register's side creates and shows the list screen
// (rights, open, buttons; its detail screen is created with it) up to its first painted rows.
// Each repeat runs both sides, alternating which goes first; prints the medians and the min and
// median of the per-repeat ratios.
//
// The save cases time a save of one situation (an update of its description inside a
// TransactionGuard, as the detail screen saves) with the register's list open and read to its
// first 65 rows, as the screen shows it, against the same save with no list open: a save the
// database refuses (a description too long) and a save right after another connection committed.
// Both sides run alternately in each repeat; times are the thread's CPU time. The duplicate check
// runs the detail screen's own statement text for a code that exists.
// The MainTable case reopens the register's dataset, kept, against its statement kept prepared and
// stepped raw, both decoding every column of the first 50 rows (thread CPU time). The dataset is
// timed alone: its grid, controls and the screen's after-open rules do not react, as the raw side
// has no screen; the screen's reaction is in the "show the created register again" case.
// Usage: register_bench [situations] [repeats] [screen|save|maintable]
#include "erpdb/ErpDatabase.h"
#include "fiscal/TF_SituacaoTributariaPisCofins.h"
#include "platform/core/Exception.h"
#include "platform/db/RowStore.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/TransactionGuard.h"
#include "platform/db/oracle/Functions.h"
#include "platform/db/oracle/SqliteProfile.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/grid/TcxGrid.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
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

// Three-character codes over 100 characters (digits, letters, accented letters), UTF-8; every
// situation has a reverse of another operation, and the rows are inserted out of key order.
constexpr int kCodeCharacters = 100;
constexpr int kMaxSituations = kCodeCharacters * kCodeCharacters * kCodeCharacters;

QByteArray code(int n)
{
    static const QString characters =
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") +
        QString::fromUtf8("ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞßàáâãäåæ");
    Q_ASSERT(characters.size() == kCodeCharacters);
    QString text(3, QLatin1Char('0'));
    for (int i = 2; i >= 0; --i, n /= kCodeCharacters)
        text[i] = characters[n % kCodeCharacters];
    return text.toUtf8();
}

void fillSituations(const QString& path, int count)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    oracle::functions::Register(db); // the padded code's unique index evaluates LPAD
    check(sqlite3_exec(db,
                       "PRAGMA synchronous = OFF; PRAGMA cache_size = -262144; "
                       "UPDATE VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS "
                       "SET CODIGO_SIT_PIS_COFINS_REVERSA = NULL; DELETE FROM "
                       "VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS; BEGIN",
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
        sqlite3_bind_text(insert, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, 1 + n % 3);
        sqlite3_bind_text(insert, 4, n % 2 == 0 ? "E" : "S", 1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, reverse.constData(), int(reverse.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Raw: steps the first 50 rows of a prepared statement, reading every column by its type (text
// into the QString a caller receives), then resets it.
long long rawSteps50(sqlite3_stmt* stmt)
{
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
    sqlite3_reset(stmt);
    if (sum == 0)
        std::fprintf(stderr, "no rows\n");
    return sum;
}

// Raw: prepares the statement and steps its first 50 rows.
void rawFirst50(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr),
          db);
    rawSteps50(stmt);
    sqlite3_finalize(stmt);
}

// The layer: a kept query reopened and its first 50 rows read, every field's value taken.
long long layerFirst50(TDataSet& dataSet)
{
    long long sum = 0;
    dataSet.Close();
    dataSet.Open();
    for (int i = 0; i < 50 && !dataSet.Eof(); ++i, dataSet.Next())
        for (int c = 0; c < dataSet.FieldCount(); ++c) {
            const Variant value = dataSet.Fields(c).Value();
            sum += value.typeId() == QMetaType::QString ? value.toString().size()
                                                        : static_cast<long long>(value.toDouble());
        }
    if (sum == 0)
        std::fprintf(stderr, "no rows\n");
    return sum;
}

// Heap in use plus the blocks the row stores map themselves.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + RowStore::mappedBytes();
}

double ms(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

double median(const std::vector<double>& v)
{
    return bench::statsOf(v).median;
}

double minimum(const std::vector<double>& v)
{
    return bench::statsOf(v).min;
}

// A situation's description saved as the detail screen saves it; false when the database refused.
class Save
{
public:
    explicit Save(TDatabase& database) : m_database(database)
    {
        m_update.SQL().Add(QStringLiteral(
            "UPDATE VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET DESCRICAO = :DESCRICAO "
            "WHERE CODIGO_SITUACAO_PIS_COFINS = :CODIGO"));
    }
    bool operator()(const QString& codigo, const QString& descricao)
    {
        try {
            TransactionGuard transaction(m_database);
            m_update.ParamByName(QStringLiteral("CODIGO")).SetAsString(codigo);
            m_update.ParamByName(QStringLiteral("DESCRICAO")).SetAsString(descricao);
            m_update.ExecSQL();
            transaction.commit();
            return true;
        } catch (const EDatabaseError&) {
            return false;
        }
    }

private:
    TDatabase& m_database;
    TQuery m_update;
};

// Times `runs` saves with the list closed and with it open (65 rows read), alternately, each save
// after `before` (not timed); prints min / median of each side and of the per-repeat ratio.
void compareSaves(const char* name, int repeats, TQuery& list, const std::function<void()>& before,
                  const std::function<void()>& save)
{
    constexpr int kRuns = 20;
    std::vector<double> closed, open, ratio;
    int fetched = 0;
    for (int r = 0; r < repeats; ++r) {
        double times[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            const bool withList = (side == 0) == (r % 2 == 0);
            if (withList) {
                list.Open();
                list.FetchMore(64);
            }
            for (int i = 0; i < kRuns; ++i) {
                if (before)
                    before();
                const double start = bench::threadCpuMs();
                save();
                times[withList] += bench::threadCpuMs() - start;
            }
            if (withList) {
                fetched = list.FetchedCount();
                list.Close();
            }
        }
        closed.push_back(times[0] / kRuns);
        open.push_back(times[1] / kRuns);
        ratio.push_back(times[1] / times[0]);
    }
    std::printf("%-52s list open %7.3f / %7.3f ms  no list %7.3f / %7.3f ms  ratio %5.2f / %5.2f  "
                "rows read %d (min / median; goal <= 2x)\n",
                name, minimum(open), median(open), minimum(closed), median(closed), minimum(ratio),
                median(ratio), fetched);
}

void saveCases(TDatabase& database, const QString& path, const QString& listText, int repeats)
{
    Save save(database);
    TQuery list;
    list.SQL().Add(listText);
    const QString codigo = QString::fromUtf8(code(1));
    const QString tooLong(300, QLatin1Char('x'));
    compareSaves("failed save (description too long)", repeats, list, nullptr, [&] {
        if (save(codigo, tooLong))
            std::fprintf(stderr, "the too long description was saved\n");
    });

    sqlite3* other = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &other), other);
    sqlite3_busy_timeout(other, 5000);
    int commits = 0;
    const QByteArray otherUpdate =
        "UPDATE VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS SET DESCRICAO = "
        "'Outro ' || ?1 WHERE CODIGO_SITUACAO_PIS_COFINS = ?2";
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(other, otherUpdate.constData(), -1, &stmt, nullptr), other);
    const QByteArray otherCode = code(2);
    compareSaves(
        "save after another connection's commit", repeats, list,
        [&] {
            sqlite3_bind_int(stmt, 1, ++commits);
            sqlite3_bind_text(stmt, 2, otherCode.constData(), int(otherCode.size()), SQLITE_STATIC);
            check(sqlite3_step(stmt), other);
            sqlite3_reset(stmt);
        },
        [&] {
            if (!save(codigo, QStringLiteral("Salva %1").arg(commits)))
                std::fprintf(stderr, "the save failed\n");
        });
    sqlite3_finalize(stmt);
    sqlite3_close(other);

    // Memory: a failed save beside the open list, after one to warm up.
    std::vector<double> growth;
    list.Open();
    list.FetchMore(64);
    save(codigo, tooLong);
    for (int r = 0; r < repeats; ++r) {
        const size_t before = heapInUse();
        save(codigo, tooLong);
        growth.push_back((double(heapInUse()) - double(before)) / 1024);
    }
    std::printf("%-52s %.1f / %.1f kB (min / median; goal < 1 MB), rows read %d\n",
                "memory growth of a failed save beside the list", minimum(growth), median(growth),
                list.FetchedCount());
    list.Close();

    // The detail screen's duplicate check for a new situation, per check.
    std::vector<double> checks;
    for (int r = 0; r < repeats; ++r) {
        constexpr int kChecks = 200;
        const double start = bench::threadCpuMs();
        for (int i = 0; i < kChecks; ++i) {
            TQuery query;
            query.SQL().Add(QStringLiteral("select a.codigo_situacao_pis_cofins"));
            query.SQL().Add(QStringLiteral("from valmo_fis.situacao_tributaria_pis_cofins a"));
            query.SQL().Add(
                QStringLiteral("where lpad(a.codigo_situacao_pis_cofins,3, 0) = :CodCST"));
            query.ParamByName(QStringLiteral("CodCST")).SetAsString(QString::fromUtf8(code(i)));
            query.Open();
            if (query.IsEmpty())
                std::fprintf(stderr, "a code was not found\n");
        }
        checks.push_back((bench::threadCpuMs() - start) / kChecks);
    }
    std::printf("%-52s %.3f / %.3f ms (min / median; goal <= 1 ms)\n",
                "duplicate check of a new code", minimum(checks), median(checks));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int count = std::min(argc > 1 ? std::atoi(argv[1]) : 100000, kMaxSituations);
    const int repeats = std::max(5, argc > 2 ? std::atoi(argv[2]) : 7);
    const QString only = argc > 3 ? QString::fromLatin1(argv[3]) : QString();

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
    if (only.isEmpty() || only == QLatin1String("save")) {
        auto* probe = app.CreateForm<TF_SituacaoTributariaPisCofins>();
        const QString listText = probe->MainTable->SQL().Lines().join(QLatin1Char('\n'));
        probe->Free();
        saveCases(database, path, listText, repeats);
        if (only == QLatin1String("save"))
            return 0;
    }

    if (only.isEmpty() || only == QLatin1String("maintable")) {
        // The data path alone, both sides keeping their statement: the register's MainTable
        // reopened and its first 50 rows read, every field's value taken; raw, the same statement
        // kept prepared, the same rows and columns, text into QString. 50 reopens a side.
        constexpr int kReopens = 50;
        auto* form = app.CreateForm<TF_SituacaoTributariaPisCofins>();
        // The dataset alone: neither the grid and controls (its data source disabled) nor the
        // screen's after-open rules react to the reopen; the raw side has no screen either.
        form->DS_MainTable->Enabled = false;
        form->MainTable->AfterOpen = nullptr;
        sqlite3_stmt* keptStatement = nullptr;
        check(sqlite3_prepare_v2(raw, engineText.constData(), -1, &keptStatement, nullptr), raw);
        const bench::Pairs pairs = bench::compareSides(
            repeats, nullptr,
            [&] {
                for (int i = 0; i < kReopens; ++i)
                    layerFirst50(*form->MainTable);
            },
            [&] {
                for (int i = 0; i < kReopens; ++i)
                    rawSteps50(keptStatement);
            });
        bench::printPairs("MainTable reopened, 50 rows' values (x50)", "layer", "raw", pairs,
                          "<= 2x");
        form->MainTable->Close();
        sqlite3_finalize(keptStatement);
        form->Free();
        if (only == QLatin1String("maintable"))
            return 0;
    }

    // Creating and showing the register, then showing a created one again; each against raw.
    std::vector<double> open, reopen, rawOpen, rawReopen, ratio, reratio;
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
    std::printf("rows read at open: %d of %d\n", fetched, count);
    kept->Free();
    return 0;
}

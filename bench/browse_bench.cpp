// The browse form over a table of N rows (default 1,000,000) beside the same statement run raw
// through SQLite and stepped to its first 50 rows: opening the form to its first painted rows, a
// title-click sort, applying a criteria filter. Each repeat runs both sides one after the other
// (alternating which goes first); prints the median times and the min and median of the ratios.
// Usage: browse_bench [rows] [repeats]
#include "erpdb/ErpDatabase.h"
#include "framework/C_EntryGrid5.h"
#include "framework/Clausulas.h"
#include "framework/TF_FiltroGlobal2.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/db/oracle/SqliteProfile.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/TcxGrid.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

const QString kStatement = QStringLiteral("SELECT CODIGO, DESCRICAO, OPERACAO, VALOR\n"
                                          "  FROM BENCH_ITEM");

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Descriptions in an order unlike the key's, so that a sort has real work to do.
void createTable(const QString& path, int rows)
{
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db,
                       "CREATE TABLE BENCH_ITEM(CODIGO INTEGER PRIMARY KEY, DESCRICAO TEXT, "
                       "OPERACAO TEXT, VALOR NUMBER); BEGIN",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO BENCH_ITEM VALUES(?,?,?,?)", -1, &insert, nullptr),
          db);
    static const char* operations[] = {"E", "S", "O"};
    for (int i = 1; i <= rows; ++i) {
        const quint32 scrambled = static_cast<quint32>(i) * 2654435761u % 1000003u;
        const QByteArray text = QByteArray("Situação ") + QByteArray::number(scrambled);
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_text(insert, 2, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, operations[i % 3], 1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 4, i * 0.25);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Raw: prepares the statement and steps its first 50 rows, reading every column as the form's
// callers receive it (texts into QString).
void rawFirst50(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    check(sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr),
          db);
    long long sum = 0;
    for (int i = 0; i < 50 && sqlite3_step(stmt) == SQLITE_ROW; ++i) {
        sum += sqlite3_column_int(stmt, 0);
        for (int column : {1, 2})
            sum +=
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                  sqlite3_column_bytes(stmt, column))
                    .size();
        sum += static_cast<long long>(sqlite3_column_double(stmt, 3));
    }
    sqlite3_finalize(stmt);
    if (sum == 0)
        std::fprintf(stderr, "no rows\n");
}

class BenchLista : public TF_EntryGrid5
{
public:
    BenchLista()
    {
        MainTable->SQL().SetText(kStatement);
        grid = new TcxGrid(this);
        grid->View()->SetDataSource(DS_MainTable);
        ClientLayout()->addWidget(grid);
        cxGridTV = grid->View();
        ConnectTitleClicks(grid->View());
        SetCaption(QStringLiteral("Itens"));
    }
    // Lets the view lay out and fetch what it shows, then paints it.
    void paintRows()
    {
        QApplication::processEvents();
        grid->View()->viewport()->repaint();
    }
    TcxGrid* grid;
};

double ms(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The form against raw: medians, the per-repeat ratio's min and median, and what the form adds.
void print(const char* name, const bench::Pairs& pairs, double limit)
{
    const bench::Stats form = pairs.oursStats(), raw = pairs.theirsStats(),
                       ratio = pairs.ratioStats();
    std::printf("%-32s form %8.2f ms  raw %8.2f ms  ratio min %6.2f median %6.2f  (target <= "
                "%.1fx)  form - raw %.1f ms\n",
                name, form.median, raw.median, ratio.min, ratio.median, limit,
                form.median - raw.median);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int repeats = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/browse-bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    erpdb::CreateDatabase(path);
    createTable(path, rows);
    std::printf("%d rows, %d repeats\n", rows, repeats);

    sqlite3* raw = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &raw), raw);
    TApplication app;
    TDatabase database(QStringLiteral("Data_Base"));
    database.SetParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=DEMO")});
    database.Open();
    ui::testing::ScriptedDialogs person; // drives the filter dialog
    // A statement as the Oracle profile hands it to SQLite (an ascending sort gets NULLS LAST, as
    // Oracle orders nulls): the raw side runs exactly what the engine runs.
    auto engineText = [&](const QString& oracleText) {
        return database.Profile()->Translate(oracleText).statements.first().sql;
    };

    // Opening: creating and showing the form (rights, open, buttons) to its first painted rows.
    bench::Pairs open;
    int fetched = 0;
    for (int i = 0; i < repeats; ++i)
        bench::sideBySide(
            i, open,
            [&] {
                QElapsedTimer timer;
                timer.start();
                auto* form = app.CreateForm<BenchLista>();
                form->show();
                form->paintRows();
                const double t = ms(timer);
                fetched = form->MainTable->FetchedCount();
                form->Free();
                return t;
            },
            [&] {
                QElapsedTimer timer;
                timer.start();
                rawFirst50(raw, kStatement);
                return ms(timer);
            });
    print("open to the first painted rows", open, 2);
    std::printf("%34s rows read at open: %d of %d\n", "", fetched, rows);

    // Title-click sort by the description, the direction alternating with each click.
    auto* form = app.CreateForm<BenchLista>();
    form->show();
    form->paintRows();
    bench::Pairs sort;
    for (int i = 0; i < repeats; ++i) {
        const QString direction = i % 2 == 0 ? QStringLiteral("ASC") : QStringLiteral("DESC");
        const QString sorted =
            framework::OrderedStatement(form->MainTable->SQL().Lines(), QStringLiteral("DESCRICAO"),
                                        direction, framework::WhereMarkerRule::WhenTextHasNone)
                .join(QLatin1Char('\n'));
        const QString rawSorted = engineText(sorted);
        bench::sideBySide(
            i, sort,
            [&] {
                QElapsedTimer timer;
                timer.start();
                form->CliqueTituloCxGrid(form->grid->View(), 1);
                form->paintRows();
                const double t = ms(timer);
                if (form->MainTable->SQL().Lines().join(QLatin1Char('\n')) != sorted)
                    std::fprintf(stderr, "the form ran another statement\n");
                return t;
            },
            [&] {
                QElapsedTimer timer;
                timer.start();
                rawFirst50(raw, rawSorted);
                return ms(timer);
            });
    }
    print("title-click sort", sort, 1.3);
    form->Free();

    // Criteria filter on the unsorted list: the dialog, its trial, the reopened list painted.
    form = app.CreateForm<BenchLista>();
    form->show();
    form->paintRows();
    bench::Pairs filter;
    for (int i = 0; i < repeats; ++i) {
        const QString value = i % 2 == 0 ? QStringLiteral("E") : QStringLiteral("S");
        const QString filtered = kStatement + QStringLiteral("\n/* Clausula WHERE */\nWHERE \n  "
                                                             "\"OPERACAO\" = '%1'")
                                                  .arg(value);
        const QString rawFiltered = engineText(filtered);
        bench::sideBySide(
            i, filter,
            [&] {
                person.OnModal([&](TForm& shown) {
                    auto& dialog = static_cast<TF_FiltroGlobal2&>(shown);
                    TQuery& criteria = *dialog.Q_Criterio;
                    criteria.First();
                    if (criteria.IsEmpty())
                        criteria.Append();
                    else
                        criteria.Edit();
                    criteria.FieldByName(QStringLiteral("CAMPO"))
                        .SetAsString(QStringLiteral("OPERACAO"));
                    criteria.FieldByName(QStringLiteral("OPERADOR"))
                        .SetAsString(QStringLiteral("IGUAL"));
                    criteria.FieldByName(QStringLiteral("VALOR1")).SetAsString(value);
                    criteria.Post();
                    dialog.B_OK->click();
                    return mrNone;
                });
                QElapsedTimer timer;
                timer.start();
                form->B_Filtro->click();
                form->paintRows();
                const double t = ms(timer);
                if (form->MainTable->SQL().Lines().join(QLatin1Char('\n')) != filtered)
                    std::fprintf(stderr, "the form ran another statement:\n%s\n",
                                 qPrintable(form->MainTable->SQL().Lines().join('\n')));
                return t;
            },
            [&] {
                QElapsedTimer timer;
                timer.start();
                rawFirst50(raw, rawFiltered);
                return ms(timer);
            });
    }
    print("criteria filter", filter, 1.3);
    form->Free();
    sqlite3_close(raw);
    return 0;
}

// The word-search lookup TF_PesquisaGlobal5 against raw SQLite on a result of N rows (default
// 1,000,000): open up to the first painted rows, a word search, a title click. The raw side
// prepares the same SELECT (same WHERE / ORDER BY) on its own connection and steps its first 50
// rows. Both run alternately within each repeat; the ratio is taken per repeat. The lookup's search
// also folds accents on both sides (UNACCENT of the profile, so "aliquota" finds "Alíquota"); the
// raw side runs the plain search, Upper alone, which is the figure the folding is held to.
// Usage: lookup_bench [rows] [repeats]
#include "erpdb/ErpDatabase.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "platform/core/Exception.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/grid/DataGridView.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

const char* kSelect = "select CODIGO \"Código\", DESCRICAO \"Descrição\" from BIG_ITEM";
const char* kWord = "99999";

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
    check(sqlite3_exec(db, "CREATE TABLE BIG_ITEM(CODIGO NUMBER, DESCRICAO VARCHAR2(60)); BEGIN",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO BIG_ITEM VALUES(?,?)", -1, &insert, nullptr), db);
    // Descriptions in a scrambled order, so that sorting them is real work.
    for (int i = 1; i <= rows; ++i) {
        const QByteArray text = QByteArray("Situação ") +
                                QByteArray::number((i * 7919LL) % 1000003).rightJustified(7, '0');
        sqlite3_bind_int(insert, 1, i);
        sqlite3_bind_text(insert, 2, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Times on the thread's CPU clock: the machine is shared, so wall time would count the other
// processes' work as well.
class CpuTimer
{
public:
    void start() { m_start = bench::threadCpuMs(); }
    void restart() { start(); }
    double elapsedMs() const { return bench::threadCpuMs() - m_start; }

private:
    double m_start = 0;
};

// Prepares `sql` and steps its first 50 rows, reading both columns as the lookup's callers
// receive them (the description into a QString); milliseconds.
double raw(sqlite3* db, const QByteArray& sql)
{
    CpuTimer timer;
    timer.start();
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr), db);
    qsizetype characters = 0;
    for (int row = 0; row < 50 && sqlite3_step(statement) == SQLITE_ROW; ++row) {
        (void)sqlite3_column_double(statement, 0);
        characters +=
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                              sqlite3_column_bytes(statement, 1))
                .size();
    }
    sqlite3_finalize(statement);
    if (characters == 0)
        std::fprintf(stderr, "no rows\n");
    return timer.elapsedMs();
}

// Paints the grid, as the screen does once the event loop runs.
void paint(TF_PesquisaGlobal5* form)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    (void)form->DBGrid1->viewport()->grab();
}

void print(const char* name, const bench::Pairs& pairs)
{
    const bench::Stats ours = pairs.oursStats(), raw = pairs.theirsStats(),
                       ratio = pairs.ratioStats();
    std::printf("%-34s lookup %9.2f ms  raw %9.2f ms  ratio min %.2f median %.2f\n", name,
                ours.median, raw.median, ratio.min, ratio.median);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int repeats = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lookup-bench-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    erpdb::CreateDatabase(path);
    createTable(path, rows);

    TDatabase database(QStringLiteral("Data_Base"));
    database.SetParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=DEMO")});
    database.Open();
    sqlite3* rawDb = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &rawDb), rawDb);

    TApplication app;
    app.OnException = [](const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        std::exit(1);
    };
    ui::testing::ScriptedDialogs dialogs;
    auto* form = app.CreateForm<TF_PesquisaGlobal5>();
    form->RadioMaiuscula->setChecked(true);

    const QByteArray wrapped = QByteArray("SELECT * FROM (") + kSelect + ")";
    const QByteArray where = wrapped + "\nWHERE Upper(\"Descrição\") LIKE '%" + kWord + "%' ";
    const QByteArray ordered = where + "\nORDER BY \"Descrição\"";

    const QByteArray sorted = wrapped + "\nORDER BY \"Descrição\"";
    // Oracle sorts nulls last; the profile says so to the engine. The same order, raw:
    const QByteArray sortedNulls = sorted + " NULLS LAST";
    const QByteArray orderedNulls = ordered + " NULLS LAST";
    bench::Pairs open, openSorted, openSortedNulls, search, title, titleNulls;
    int fetched = 0;
    for (int r = 0; r < repeats; ++r) {
        const bool rawFirst = r % 2 == 0;
        double rawOpen = rawFirst ? raw(rawDb, wrapped) : 0;
        double oursOpen = 0;
        CpuTimer timer;
        dialogs.OnModal([&](TForm&) {
            paint(form);
            oursOpen = timer.elapsedMs();
            fetched = form->Query->FetchedCount();

            double rawSearch = rawFirst ? raw(rawDb, where) : 0;
            form->Word_Search->setText(QString::fromLatin1(kWord));
            CpuTimer t;
            t.start();
            ui::runGuarded([&] { form->B_LocalizaClick(); });
            paint(form);
            const double oursSearch = t.elapsedMs();
            if (!rawFirst)
                rawSearch = raw(rawDb, where);
            search.add(oursSearch, rawSearch);

            double rawTitle = rawFirst ? raw(rawDb, ordered) : 0;
            double rawTitleNulls = rawFirst ? raw(rawDb, orderedNulls) : 0;
            t.restart();
            ui::runGuarded([&] { form->DBGrid1TitleClick(1); });
            paint(form);
            const double oursTitle = t.elapsedMs();
            if (!rawFirst) {
                rawTitle = raw(rawDb, ordered);
                rawTitleNulls = raw(rawDb, orderedNulls);
            }
            title.add(oursTitle, rawTitle);
            titleNulls.add(oursTitle, rawTitleNulls);
            return int(mrCancel);
        });
        timer.start();
        form->Open(QString::fromUtf8(kSelect), 1, 2, 3, pgWordSearch);
        if (!rawFirst)
            rawOpen = raw(rawDb, wrapped);
        open.add(oursOpen, rawOpen);

        double rawSorted = rawFirst ? raw(rawDb, sorted) : 0;
        double rawSortedNulls = rawFirst ? raw(rawDb, sortedNulls) : 0;
        dialogs.OnModal([&](TForm&) {
            paint(form);
            oursOpen = timer.elapsedMs();
            return int(mrCancel);
        });
        timer.start();
        form->Open(QString::fromUtf8(kSelect), 1, 2, 3, pgWordSearch, QStringLiteral("Descrição"));
        if (!rawFirst) {
            rawSorted = raw(rawDb, sorted);
            rawSortedNulls = raw(rawDb, sortedNulls);
        }
        openSorted.add(oursOpen, rawSorted);
        openSortedNulls.add(oursOpen, rawSortedNulls);
    }
    std::printf("%d rows, %d repeats; rows read by the grid at open: %d\n", rows, repeats, fetched);
    print("open to the first painted rows", open);
    print("open sorted (OrderField Descrição)", openSorted);
    print("  raw with NULLS LAST", openSortedNulls);
    print("word search (Contendo, 99999, folded)", search);
    print("title click (ORDER BY Descrição)", title);
    print("  raw with NULLS LAST", titleNulls);
    sqlite3_close(rawDb);
    return 0;
}

// Printing a grid listing of N rows (default 10,000) to PDF: the listing report over the grid's
// dataset, side by side with the same report reading the same rows from memory, run alternately.
// Usage: listing_bench [rows] [repeats]. Prints seconds, pages and pages per second of each side
// (min and median) and the ratio per repeat.
#include "erpdb/ErpDatabase.h"
#include "framework/U_Listagem5.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/report/MemoryCursor.h"
#include "platform/ui/grid/TcxGrid.h"

#include "BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One field name serves as both the column's Name and its FieldName, so it must match a column of
// the select. It is read as Latin-1, while the caption is read as UTF-8 because captions such as
// "Descrição" carry accents.
GridColumn column(const char* field, const char* caption, int width)
{
    GridColumn c;
    c.Name = c.FieldName = QString::fromLatin1(field);
    c.Caption = QString::fromUtf8(caption);
    c.Width = width;
    return c;
}

// Loads the table with keys 1 to `rows` in one transaction. The database is looked up by name and
// used at once, so the caller must already have created and opened "Data_Base".
void fill(int rows)
{
    TDatabase& db = *TDatabase::Find(QStringLiteral("Data_Base"));
    db.StartTransaction();
    TQuery insert;
    insert.SQL().Add(QStringLiteral(
        "INSERT INTO VALMO_FIS.CTB_ONLINE_INCONSISTENCIA (CHAVE, DATA, ESPECIE, DOCUMENTO, "
        "DESCRICAO_ERRO) VALUES (:CHAVE, TO_DATE(:DATA, 'DD/MM/YYYY'), :ESPECIE, :DOCUMENTO, "
        ":DESCRICAO)"));
    for (int i = 1; i <= rows; ++i) {
        insert.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(i);
        // Stopping at day 28 keeps the date valid in every month: i = 27 gives 28/4/2026 and i =
        // 28 gives 1/5/2026.
        insert.ParamByName(QStringLiteral("DATA"))
            .SetAsString(QStringLiteral("%1/%2/2026").arg(1 + i % 28).arg(1 + i % 12));
        insert.ParamByName(QStringLiteral("ESPECIE")).SetAsString(QStringLiteral("NF-e"));
        insert.ParamByName(QStringLiteral("DOCUMENTO"))
            .SetAsString(QStringLiteral("%1").arg(100000 + i));
        insert.ParamByName(QStringLiteral("DESCRICAO"))
            .SetAsString(QStringLiteral("Conta contábil não informada no lançamento %1").arg(i));
        insert.ExecSQL();
    }
    db.Commit();
}

struct Run
{
    double seconds;
    int pages;
};

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, since that is when Qt picks its platform plugin. A
    // value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    // At least five repeats are run, so asking for 2 still gives 5.
    const int repeats = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);

    // Holds both the database and the PDF. Being declared first, it is destroyed last, after the
    // objects that use those files.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    erpdb::CreateDatabase(path);
    TDatabase db(QStringLiteral("Data_Base"));
    db.SetParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=DEMO")});
    db.Open();
    fill(rows);

    TQuery query;
    query.SQL().Add(QStringLiteral("select CHAVE, DATA, ESPECIE, DOCUMENTO, DESCRICAO_ERRO"));
    query.SQL().Add(QStringLiteral("  from VALMO_FIS.CTB_ONLINE_INCONSISTENCIA order by CHAVE"));
    // Opened before any timer starts, so the cost of this call is in neither side's figures.
    query.Open();
    TDataSource source;
    source.SetDataSet(&query);
    TcxGrid grid;
    grid.View()->SetDataSource(&source);
    grid.View()->SetColumns({column("CHAVE", "Chave", 60), column("DATA", "Data", 80),
                             column("ESPECIE", "Espécie", 120),
                             column("DOCUMENTO", "Documento", 120),
                             column("DESCRICAO_ERRO", "Descrição", 280)});

    // The same rows in memory, as the dataset shows them.
    report::MemoryCursor memory;
    for (query.First(); !query.Eof(); query.Next()) {
        QVariantMap row;
        // Values are stored as display text, so the memory side pays for that formatting here,
        // outside its timing.
        for (int i = 0; i < query.FieldCount(); ++i)
            row.insert(query.Fields(i).FieldName(), query.Fields(i).DisplayText());
        memory.Append(row);
    }

    const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
    // Each call builds a new listing from the same grid view, so the two sides differ only in
    // where the rows come from.
    auto print = [&](bool fromMemory) {
        TF_Listagem5 listing;
        listing.CriaRelatorio(grid.View());
        listing.QRLabel1->SetText(QStringLiteral("Listagem Inconsistências"));
        if (fromMemory)
            listing.SetCursor(&memory);
        // Started after the report is built and its cursor chosen, so only the export is measured.
        QElapsedTimer timer;
        timer.start();
        listing.ExportPdf(pdf);
        // Braced initialisers are evaluated left to right, so the clock is read before PageCount
        // runs.
        return Run{timer.nsecsElapsed() / 1e9, listing.PageCount()};
    };

    bench::Pairs times; // seconds: the dataset's listing, the same from memory
    // Set by the dataset side alone, yet used below for the page rates of both sides.
    int pages = 0;
    for (int r = 0; r < repeats; ++r) {
        bench::sideBySide(
            r, times,
            [&] {
                const Run run = print(false);
                pages = run.pages;
                return run.seconds;
            },
            [&] { return print(true).seconds; });
        // back() is the entry this repeat has just added, so the line must follow sideBySide.
        std::printf("repeat %d: dataset %.3f s, memory %.3f s, ratio %.2f\n", r + 1,
                    times.ours.back(), times.theirs.back(), times.ratios.back());
    }
    const bench::Stats a = times.oursStats(), b = times.theirsStats(), q = times.ratioStats();
    std::printf("%d rows, %d pages\n", rows, pages);
    // The shortest time gives the highest rate: 200 pages in 0.5 s print as 400 pages/s.
    std::printf(
        "listing over the dataset: min %.3f s (%.0f pages/s), median %.3f s (%.0f pages/s)\n",
        a.min, pages / a.min, a.median, pages / a.median);
    std::printf(
        "same report from memory: min %.3f s (%.0f pages/s), median %.3f s (%.0f pages/s)\n", b.min,
        pages / b.min, b.median, pages / b.median);
    std::printf("ratio dataset/memory: min %.2f, median %.2f\n", q.min, q.median);
    return 0;
}

// The grid listing: columns laid out from the three kinds of grid, the landscape switch, and the
// listing printed to real PDF files read back with poppler-utils.
#include "../report/PdfProbe.h"
#include "../report/QtPrinters.h"
#include "../support/EachEngine.h"
#include "../support/ErpTestDatabase.h"
#include "platform/ui/ScriptedDialogs.h"

#include "framework/U_Listagem5.h"
#include "platform/db/TDataSource.h"
#include "platform/report/Units.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/grid/DataGridView.h"
#include "platform/ui/grid/TcxGrid.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using report::units::MmToPx;

namespace {

// Rounds to the nearest whole pixel, so positions stored in millimetres compare exactly against
// the integers the tests expect instead of failing on conversion residue.
int Px(double mm)
{
    return static_cast<int>(std::lround(MmToPx(mm)));
}

// Left, width and alignment of each item of a band, in pixels.
struct Placed
{
    // The caption for a header item, the field name for a detail item, and empty when the item is
    // of another kind than the band's helper looks for.
    QString text;
    int left;
    int width;
    Qt::Alignment alignment;
    // Member-wise equality lets a whole band be compared as one QList, so order, count, text,
    // position and alignment are checked together.
    bool operator==(const Placed&) const = default;
};

// Gives googletest a readable form when a comparison fails. Only the right flag is tested, so an
// item with no alignment at all also prints as "left".
std::ostream& operator<<(std::ostream& os, const Placed& p)
{
    return os << p.text.toStdString() << " @" << p.left << " w" << p.width
              << (p.alignment & Qt::AlignRight ? " right" : " left");
}

// Reads the header band in item order. An item that is not a Label still gets an entry, with empty
// text and no alignment, so an unexpected item shows up in the comparison instead of vanishing
// from it.
QList<Placed> HeaderItems(const TF_Listagem5& listing)
{
    QList<Placed> items;
    for (const auto& item : listing.ColumnHeaderBand1->Items()) {
        const auto* label = dynamic_cast<const report::Label*>(item.get());
        items.append({label ? label->Text() : QString(), Px(item->Left()), Px(item->Width()),
                      label ? label->Alignment() : Qt::Alignment()});
    }
    return items;
}

// The detail counterpart of HeaderItems: it reports the bound field instead of a caption, so a
// test can check that both bands share the same lefts, widths and alignments.
QList<Placed> DetailItems(const TF_Listagem5& listing)
{
    QList<Placed> items;
    for (const auto& item : listing.DetailBand1->Items()) {
        const auto* text = dynamic_cast<const report::DataText*>(item.get());
        items.append({text ? text->Field() : QString(), Px(item->Left()), Px(item->Width()),
                      text ? text->Alignment() : Qt::Alignment()});
    }
    return items;
}

// Name repeats the field name, so two columns on the same field, as in the landscape test, also
// share their Name.
GridColumn Column(const QString& field, const QString& caption, int width, bool visible = true)
{
    GridColumn column;
    column.Name = field;
    column.FieldName = field;
    column.Caption = caption;
    column.Width = width;
    column.Visible = visible;
    return column;
}

// Each test starts with an open query on the tax situation table and a data source pointing at it;
// a test then attaches that source to the grid it needs. The layout tests use this class directly
// and so stay on the embedded engine, while ListingReportTest overrides the engine through
// OnEachEngine.
class ListingReportFixture : public ::testing::Test
{
protected:
    // The engine the test runs on; fixtures run on both through OnEachEngine.
    virtual Engine engine() const { return Engine::Embedded; }

    void SetUp() override
    {
        // The skip returns from SetUp at once, leaving erp and db null, and googletest then does
        // not run the test body.
        if (engine() == Engine::Server && !servertest::Available())
            GTEST_SKIP() << servertest::SkipReason();
        erp = std::make_unique<ErpTestDatabase>(engine());
        db = erp->Connect();
        // Selects company 1 for the session. The logo printed later depends on this choice, and
        // the test without a logo switches to another company.
        RunSql(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(1); END;"));
        query.Name = QStringLiteral("MainTable");
        query.SQL().Add(QStringLiteral("select CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, "
                                       "CODIGO_TIPO_TRIBUTACAO, ALIQ_PIS_NAO_CUMULATIVO"));
        query.SQL().Add(QStringLiteral("  from VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"));
        query.SQL().Add(QStringLiteral(" order by CODIGO_SITUACAO_PIS_COFINS"));
        query.Open();
        source.SetDataSet(&query);
    }

    // Members are destroyed from the last to the first: the source goes before the query it points
    // at, the query before the connection, and the connection before the database. Keep this order
    // when adding members.
    std::unique_ptr<ErpTestDatabase> erp;
    std::unique_ptr<TDatabase> db;
    TQuery query;
    TDataSource source;
    pdfprobe::ScratchDir scratch;
};

using ListingReportTest = OnEachEngine<ListingReportFixture>;
using ListingLayoutTest = ListingReportFixture; // the page layout alone: run once

// Each left is the previous left plus its width plus 10: 1, then 1+60+10 = 71, 71+300+10 = 381 and
// 381+80+10 = 471.
TEST_F(ListingLayoutTest, ColumnsThatFitPrintInPortraitOneAfterTheOtherTenPixelsApart)
{
    TDBGrid grid;
    grid.SetDataSource(&source);
    grid.SetColumns({Column("CODIGO_SITUACAO_PIS_COFINS", "Código", 60),
                     Column("DESCRICAO", "Descrição", 300),
                     Column("CODIGO_TIPO_TRIBUTACAO", "Tipo", 80),
                     Column("ALIQ_PIS_NAO_CUMULATIVO", "Alíquota", 246)});
    TF_Listagem5 listing;
    listing.CriaRelatorio(&grid);

    EXPECT_EQ(listing.DataSet(), &query);
    EXPECT_EQ(listing.Orientation(), QPageLayout::Portrait);
    // The last column ends at 718 pixels, the band's width.
    EXPECT_EQ(HeaderItems(listing), QList<Placed>({{"Código", 1, 60, Qt::AlignLeft},
                                                   {"Descrição", 71, 300, Qt::AlignLeft},
                                                   {"Tipo", 381, 80, Qt::AlignRight},
                                                   {"Alíquota", 471, 246, Qt::AlignRight}}));
    EXPECT_EQ(DetailItems(listing),
              QList<Placed>({{"CODIGO_SITUACAO_PIS_COFINS", 1, 60, Qt::AlignLeft},
                             {"DESCRICAO", 71, 300, Qt::AlignLeft},
                             {"CODIGO_TIPO_TRIBUTACAO", 381, 80, Qt::AlignRight},
                             {"ALIQ_PIS_NAO_CUMULATIVO", 471, 246, Qt::AlignRight}}));
    EXPECT_TRUE(listing.ColumnHeaderBand1->Items().front()->Enabled());
    // The static_cast relies on the first header item being a Label. HeaderItems yields empty text
    // for any other kind, so the caption comparison above covers that assumption.
    EXPECT_TRUE(
        static_cast<report::Label&>(*listing.ColumnHeaderBand1->Items().front()).Font().bold());
    EXPECT_TRUE(
        static_cast<report::Label&>(*listing.ColumnHeaderBand1->Items().front()).Transparent());
    // Portrait positions of the items at the right of the page; the landscape test expects these
    // same numbers plus its shift.
    EXPECT_EQ(Px(listing.QRLabel5->Left()), 393);
    EXPECT_EQ(Px(listing.QRSysData1->Left()), 451);
    EXPECT_EQ(Px(listing.QRLabel6->Left()), 624);
    EXPECT_EQ(Px(listing.QRSysData2->Left()), 672);
}

// A column left out does not advance the position. A, B and C take 1..301, 311..611 and 621..921;
// D would need 931..1131 and is dropped, so E starts at the same 931 and fits, ending at 1031.
// Fitting is therefore decided column by column, and one failure does not end the listing.
TEST_F(ListingLayoutTest, TheFirstColumnThatDoesNotFitTurnsThePageOnceAndOnesThatNeverFitAreLeftOut)
{
    TDBGrid grid;
    grid.SetDataSource(&source);
    grid.SetColumns({Column("CODIGO_SITUACAO_PIS_COFINS", "A", 300), Column("DESCRICAO", "B", 300),
                     Column("CODIGO_TIPO_TRIBUTACAO", "C", 300),  // 621..921: landscape
                     Column("ALIQ_PIS_NAO_CUMULATIVO", "D", 200), // 931..1131: left out
                     Column("DESCRICAO", "E", 100)});             // 931..1031: printed
    TF_Listagem5 listing;
    listing.CriaRelatorio(&grid);

    EXPECT_TRUE(listing.Landscape());
    EXPECT_EQ(listing.Orientation(), QPageLayout::Landscape);
    QStringList captions;
    QList<int> lefts;
    for (const Placed& p : HeaderItems(listing)) {
        captions << p.text;
        lefts << p.left;
    }
    EXPECT_EQ(captions, QStringList({"A", "B", "C", "E"}));
    EXPECT_EQ(lefts, QList<int>({1, 311, 621, 931}));
    // D has to be missing from the detail band too, otherwise its values would print without a
    // header.
    EXPECT_EQ(DetailItems(listing).size(), 4);
    // Moved 328 pixels once, though two columns did not fit in portrait.
    EXPECT_EQ(Px(listing.QRLabel5->Left()), 393 + 328);
    EXPECT_EQ(Px(listing.QRSysData1->Left()), 451 + 328);
    EXPECT_EQ(Px(listing.QRLabel6->Left()), 624 + 328);
    EXPECT_EQ(Px(listing.QRSysData2->Left()), 672 + 328);
    // Only the right-hand items move with the wider page; this one keeps its left edge at 0.
    EXPECT_EQ(Px(listing.QRLabel4->Left()), 0);
}

// The same three columns go through each kind of grid. TDBGrid and the plain table view print the
// hidden column, while the banded view leaves it out. TDBGrid aligns column by column, and the two
// cx views align everything to the right.
TEST_F(ListingLayoutTest, HiddenColumnsAndAlignmentByKindOfGrid)
{
    const QList<GridColumn> columns = {Column("CODIGO_SITUACAO_PIS_COFINS", "Código", 50),
                                       Column("DESCRICAO", "Descrição", 200, false),
                                       Column("CODIGO_TIPO_TRIBUTACAO", "Tipo", 40)};
    // Shortens a header to its captions, each followed by ">" for right-aligned or "<" for
    // anything else.
    auto summary = [](const TF_Listagem5& listing) {
        QStringList out;
        for (const Placed& p : HeaderItems(listing))
            out << p.text + (p.alignment & Qt::AlignRight ? ">" : "<");
        return out;
    };
    {
        TDBGrid grid;
        grid.SetDataSource(&source);
        grid.SetColumns(columns);
        TF_Listagem5 listing;
        listing.CriaRelatorio(&grid);
        EXPECT_EQ(summary(listing), QStringList({"Código<", "Descrição<", "Tipo>"}));
    }
    {
        TcxGridDBTableView view;
        view.SetDataSource(&source);
        view.SetColumns(columns);
        TF_Listagem5 listing;
        listing.CriaRelatorio(&view);
        EXPECT_EQ(summary(listing), QStringList({"Código>", "Descrição>", "Tipo>"}));
    }
    {
        TcxGridDBBandedTableView view;
        view.SetDataSource(&source);
        view.SetColumns(columns);
        TF_Listagem5 listing;
        listing.CriaRelatorio(&view);
        EXPECT_EQ(summary(listing), QStringList({"Código>", "Tipo>"}));
        // The hidden column takes no room: "Tipo" follows "Código" directly, at 1+50+10 = 61.
        EXPECT_EQ(HeaderItems(listing)[1].left, 61);
    }
}

// The grid is never given the fixture's source, so there are no columns to lay out, yet the export
// must still produce a page with its title and footer.
TEST_F(ListingLayoutTest, AGridWithoutDatasetGivesHeaderAndFooterOnly)
{
    TDBGrid grid;
    TF_Listagem5 listing;
    listing.CriaRelatorio(&grid);
    EXPECT_EQ(listing.DataSet(), nullptr);
    EXPECT_TRUE(listing.ColumnHeaderBand1->Items().empty());
    listing.QRLabel1->SetText(QStringLiteral("Listagem Vazia"));
    const QString path = scratch.File(QStringLiteral("sem-dados.pdf"));
    ASSERT_TRUE(listing.ExportPdf(path));
    EXPECT_EQ(pdfprobe::ReadInfo(path).pages, 1);
    const QString text = pdfprobe::Text(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Listagem Vazia")));
    EXPECT_TRUE(text.contains(QStringLiteral("VALMO - Sistemas Corporativos")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página:")));
}

TEST_P(ListingReportTest, AListingPrintsTheGridsRowsOnA4WithHeadersFootersAndTheLogo)
{
    TcxGrid cxGrid;
    TcxGridDBTableView* view = cxGrid.View();
    view->SetDataSource(&source);
    // These columns end at 61, 571 and 641 pixels, within the 718 of the portrait band, so all
    // three print without turning the page.
    view->SetColumns({Column("CODIGO_SITUACAO_PIS_COFINS", "Código", 60),
                      Column("DESCRICAO", "Descrição", 500),
                      Column("CODIGO_TIPO_TRIBUTACAO", "Tipo", 60)});
    TF_Listagem5 listing;
    listing.CriaRelatorio(view);
    listing.QRLabel1->SetText(QStringLiteral("Listagem Situação Tributária"));
    // A fixed moment, with single-digit hour and second, makes the printed text predictable and
    // shows the zero padding in "07:30:05".
    listing.SetPrintDateTime(QDateTime(QDate(2026, 12, 15), QTime(7, 30, 5)));
    const QString path = scratch.File(QStringLiteral("listagem.pdf"));
    ASSERT_TRUE(listing.ExportPdf(path));
    // Keeps a copy of the PDF for looking at after the run. QFile::copy refuses to overwrite, so
    // the copy from an earlier run has to be removed first.
    QFile::remove(
        QDir(qEnvironmentVariable("ERP_TEST_TMP", QDir::tempPath())).filePath("listagem.pdf"));
    QFile::copy(
        path,
        QDir(qEnvironmentVariable("ERP_TEST_TMP", QDir::tempPath())).filePath("listagem.pdf"));

    const pdfprobe::Info info = pdfprobe::ReadInfo(path);
    EXPECT_TRUE(info.pageSize.contains(QStringLiteral("A4"))) << info.pageSize.toStdString();
    const QStringList pages = pdfprobe::PageTexts(path);
    ASSERT_GE(pages.size(), 1);
    const int rows =
        RunSql(QStringLiteral("SELECT COUNT(*) FROM VALMO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"))
            .toInt();
    // Counts exact matches of the header caption over the whole document; the total equals the
    // page count when the header appears once on each page.
    int printedCodes = 0;
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Listagem Situação Tributária")));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Descrição")));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("15/12/2026 07:30:05")));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Página:")));
    }
    const auto words = pdfprobe::Words(path);
    for (const auto& w : words)
        if (w.text == QStringLiteral("Código"))
            ++printedCodes;
    EXPECT_EQ(printedCodes, pages.size()); // the column header on every page

    // The first row: its code right-aligned in a 60-pixel column starting at 1 pixel, inside the
    // 10 mm margin.
    const pdfprobe::Word* code = pdfprobe::FindWord(words, QStringLiteral("01"), 1);
    // Must be an ASSERT, because the pointer is dereferenced just below.
    ASSERT_NE(code, nullptr);
    // The column's right edge is its left 1 plus its width 60, so 61 pixels, added to the margin
    // in millimetres and converted to points, the unit of the word boxes. The comparison allows 2
    // points either way.
    const double columnRight = pdfprobe::MmToPt(10 + report::units::PxToMm(61));
    EXPECT_NEAR(code->xMax, columnRight, 2.0);
    EXPECT_TRUE(pdfprobe::Text(path).contains(QStringLiteral("Operação Tributável")));
    EXPECT_GE(rows, 30);

    // The company's logo replaced the default picture, once.
    EXPECT_EQ(listing.QRImage1Tag, 1);
    EXPECT_NE(listing.QRImage1->Image(), TF_Relatorio_Default5::DefaultLogo());
    EXPECT_FALSE(listing.QRImage1->Image().isNull());
    EXPECT_EQ(pdfprobe::ImageCount(path), pages.size());
}

// The company is changed before the export because the logo is fetched when the listing prints,
// not when it is laid out.
TEST_P(ListingReportTest, AnEmptyDatasetPrintsOnePageAndACompanyWithoutLogoNoPicture)
{
    RunSql(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(4242); END;"));
    query.Close();
    // Replaces the "order by" line with a condition no row meets. The dataset keeps its fields, so
    // the column header still prints. The query is closed and reopened around the change so that
    // it runs with the new text.
    query.SQL().Replace(2, QStringLiteral(" where 1 = 0"));
    query.Open();
    TDBGrid grid;
    grid.SetDataSource(&source);
    grid.SetColumns({Column("CODIGO_SITUACAO_PIS_COFINS", "Código", 60)});
    TF_Listagem5 listing;
    listing.CriaRelatorio(&grid);
    const QString path = scratch.File(QStringLiteral("vazia.pdf"));
    ASSERT_TRUE(listing.ExportPdf(path));
    EXPECT_EQ(pdfprobe::ReadInfo(path).pages, 1);
    const QString text = pdfprobe::Text(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Código")));
    EXPECT_TRUE(text.contains(QStringLiteral("Título do Relatório")));
    EXPECT_TRUE(listing.QRImage1->Image().isNull());
    EXPECT_EQ(pdfprobe::ImageCount(path), 0);

    // The step ran once: a logo there now is not read again by a second print.
    RunSql(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(1); END;"));
    ASSERT_TRUE(listing.ExportPdf(path));
    EXPECT_TRUE(listing.QRImage1->Image().isNull());
}

// Preview hands its dialog to the scripted person, so the handler must be registered before the
// call. If no dialog came up, caption would stay empty and maximised false, and the expectations
// would fail.
TEST_F(ListingLayoutTest, ThePreviewIsMaximisedAndCaptioned)
{
    TDBGrid grid;
    grid.SetDataSource(&source);
    TF_Listagem5 listing;
    listing.CriaRelatorio(&grid);
    listing.QRLabel1->SetText(QStringLiteral("Listagem Situação Tributária"));
    QString caption;
    bool maximised = false;
    ui::testing::ScriptedDialogs person;
    person.OnDialog([&](QDialog& preview) {
        caption = preview.windowTitle();
        // Read before the resize below, so that it records the state the preview was opened with.
        maximised = preview.windowState() & Qt::WindowMaximized;
        preview.resize(900, 700);
        preview.show();
        // Runs the event loop for a moment so the preview can paint before it is grabbed into the
        // picture.
        QTest::qWait(100);
        preview.grab().save(
            QDir(qEnvironmentVariable("ERP_TEST_TMP", QDir::tempPath())).filePath("preview.png"));
        return 0;
    });
    listing.Preview();
    EXPECT_EQ(caption, "Visualização");
    EXPECT_TRUE(maximised);
    EXPECT_GE(listing.PageCount(), 1);
}

} // namespace

// Supplies the engines for the TEST_P cases; without an instantiation they would not run. The
// TEST_F layout cases need none.
INSTANTIATE_ON_EACH_ENGINE(ListingReportTest);

// The layout stage, checked on its pages of primitives without painting anything.
#include "platform/report/MemoryCursor.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "platform/report/Units.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Millimetre tolerance for positions that layout derives by plain arithmetic. Page sizes and image
// sizes are compared more loosely, to 0.01 mm, in the tests below.
constexpr double kTolerance = 1e-6;

// N runs from 1 while a primitive's row counts from 0, so the record with N = 3 is row 2. A count
// of 0 skips the loop and gives a cursor without records, which is how the empty report is built.
std::unique_ptr<MemoryCursor> NumberedRows(int count)
{
    auto cursor = std::make_unique<MemoryCursor>();
    for (int i = 1; i <= count; ++i)
        cursor->Append({{QStringLiteral("N"), i},
                        {QStringLiteral("NOME"), QStringLiteral("linha %1").arg(i)}});
    return cursor;
}

std::unique_ptr<MemoryCursor> Rows(std::initializer_list<QVariantMap> rows)
{
    auto cursor = std::make_unique<MemoryCursor>();
    for (const QVariantMap& row : rows)
        cursor->Append(row);
    return cursor;
}

// Null stands for both "not found" and "found more than once", so a caller's ASSERT_NE also proves
// that the item was printed exactly once on the page. Callers keep the Document or Page in a local
// for as long as they use the pointer.
const Primitive* Only(const Page& page, const QString& item)
{
    const auto found = page.Find(item);
    return found.size() == 1 ? found.front() : nullptr;
}

// A4 portrait with 10 mm margins (277 mm of height for the bands): page header 20, column
// header 6, detail 10, page footer 15.
void BuildListing(Report& report, int rows)
{
    // The item offsets matter to the tests as much as the band heights. The column label and dtN
    // sit at the top of their bands, so their rect.top() is the band's top, while lbRodape sits 1
    // mm down and accounts for the + 1 in the footer check.
    report.PageHeader().SetHeight(20);
    report.PageHeader().AddLabel(QStringLiteral("lbTitulo"), QStringLiteral("CABECALHO"), 0, 2);
    report.ColumnHeader().SetHeight(6);
    report.ColumnHeader().AddLabel(QStringLiteral("lbColunas"), QStringLiteral("COLUNAS"), 0, 0);
    report.Detail().SetHeight(10);
    report.Detail().AddDataText(QStringLiteral("dtN"), QStringLiteral("N"), 0, 0, 30);
    report.PageFooter().SetHeight(15);
    report.PageFooter().AddLabel(QStringLiteral("lbRodape"), QStringLiteral("RODAPE"), 0, 1);
    report.SetCursor(NumberedRows(rows));
}

// Reads the printed texts back as numbers, in the order the page gives them. A text that is no
// number becomes 0, which NumberedRows never produces, so it shows up as a mismatch.
QList<int> DetailNumbers(const Page& page)
{
    QList<int> numbers;
    for (const QString& text : page.Texts(QStringLiteral("dtN")))
        numbers << text.toInt();
    return numbers;
}

// The label is designed at x = 20 with a width of 50, so with the 10 mm margin its box spans 30 to
// 80 on the page and its centre is 55. Aligned to the band it ignores that x and uses the band's
// own span of 10 to 200, with its centre at 105.
TEST(ReportLayout, TextAlignmentInBoxAndAgainstBand)
{
    enum class Edge
    {
        Left,
        Centre,
        Right
    };
    const struct
    {
        const char* name;
        Qt::Alignment alignment;
        bool autoSize;
        bool alignToBand;
        // Names the part of the text rectangle that must stay put. The width of the text depends
        // on the font, so only the edge or centre that the alignment anchors has a value known
        // beforehand.
        Edge edge;
        double expected; // mm on the page; the left margin is 10, the band 190 wide
    } cases[] = {
        {"left in box", Qt::AlignLeft, false, false, Edge::Left, 30},
        {"centre in box", Qt::AlignHCenter, false, false, Edge::Centre, 55},
        {"right in box", Qt::AlignRight, false, false, Edge::Right, 80},
        {"auto-size keeps left edge", Qt::AlignLeft, true, false, Edge::Left, 30},
        {"auto-size keeps right edge", Qt::AlignRight, true, false, Edge::Right, 80},
        {"auto-size keeps centre", Qt::AlignHCenter, true, false, Edge::Centre, 55},
        {"left against band", Qt::AlignLeft, false, true, Edge::Left, 10},
        {"right against band", Qt::AlignRight, false, true, Edge::Right, 200},
        {"centre of band", Qt::AlignHCenter, false, true, Edge::Centre, 105},
    };
    for (const auto& c : cases) {
        Report report;
        auto& label =
            report.PageHeader().AddLabel(QStringLiteral("lb"), QStringLiteral("Texto"), 20, 0, 50);
        label.SetAlignment(c.alignment);
        label.SetAutoSize(c.autoSize);
        label.SetAlignToBand(c.alignToBand);
        const Document doc = report.Layout();
        const Primitive* p = Only(doc.pages.at(0), QStringLiteral("lb"));
        ASSERT_NE(p, nullptr) << c.name;
        // Measures textRect, where the text itself lies. The item's rect is checked separately
        // below, because in a fixed box the two differ.
        const double actual = c.edge == Edge::Left    ? p->textRect.left()
                              : c.edge == Edge::Right ? p->textRect.right()
                                                      : p->textRect.center().x();
        EXPECT_NEAR(actual, c.expected, kTolerance) << c.name;
        // An auto-sized box shrinks or grows to its text, so its width must equal the text's.
        // Otherwise the designed 50 mm stays, whatever the text needs.
        const double boxWidth = c.autoSize ? p->textRect.width() : 50;
        EXPECT_NEAR(p->rect.width(), boxWidth, kTolerance) << c.name;
        EXPECT_FALSE(p->clip) << c.name;
    }
}

// Clipping is only marked at this stage. The primitive keeps the 5 mm box and the whole text, and
// the clip flag tells that the text reaches beyond the box.
TEST(ReportLayout, FixedBoxNarrowerThanTextIsClipped)
{
    Report report;
    report.PageHeader().AddLabel(QStringLiteral("lb"), QStringLiteral("um texto bem comprido"), 0,
                                 0, 5);
    const Document doc = report.Layout();
    const Primitive* p = Only(doc.pages.at(0), QStringLiteral("lb"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->clip);
    EXPECT_NEAR(p->rect.width(), 5, kTolerance);
    EXPECT_EQ(p->text, QStringLiteral("um texto bem comprido"));
}

TEST(ReportLayout, PaginatesDetailsWithHeaderFirstAndFooterLast)
{
    Report report;
    BuildListing(report, 60);
    const Document doc = report.Layout();

    // Page 1 holds (277 - 20 - 6) / 10 = 25 rows, the next (277 - 6) / 10 = 27, the last 8.
    ASSERT_EQ(doc.PageCount(), 3);
    EXPECT_EQ(report.PageCount(), 3);
    QList<int> all;
    // Indexed by page.number - 1, since page numbers start at 1. The three entries add up to the
    // 60 rows.
    const int perPage[] = {25, 27, 8};
    for (const Page& page : doc.pages) {
        SCOPED_TRACE(page.number);
        EXPECT_EQ(DetailNumbers(page).size(), perPage[page.number - 1]);
        // Joining the pages' rows and comparing them with 1 to 60 after the loop catches a row
        // lost, repeated or moved at a page break, which the counts per page alone would not.
        all += DetailNumbers(page);

        EXPECT_EQ(page.Texts(QStringLiteral("lbTitulo")).size(), page.number == 1 ? 1 : 0);
        EXPECT_EQ(page.Texts(QStringLiteral("lbRodape")).size(), page.number == 3 ? 1 : 0);
        // The column header opens every page, under the page header on the first.
        const Primitive* columns = Only(page, QStringLiteral("lbColunas"));
        ASSERT_NE(columns, nullptr);
        EXPECT_NEAR(columns->rect.top(), page.number == 1 ? 30 : 10, kTolerance);
        for (const Primitive* p : page.Find(QStringLiteral("dtN"))) {
            // The 6 is the height of the column header, so a row may start right below it but not
            // inside it.
            EXPECT_GE(p->rect.top(), columns->rect.top() + 6 - kTolerance);
            // 287 is the page height of 297 less the bottom margin of 10. The 10 added to the top
            // is the height of the detail band, not that of the text, so the whole band has to
            // fit.
            EXPECT_LE(p->rect.top() + 10, 287 + kTolerance);
        }
    }
    QList<int> expected;
    for (int i = 1; i <= 60; ++i)
        expected << i;
    EXPECT_EQ(all, expected);

    const Primitive* footer = Only(doc.pages.at(2), QStringLiteral("lbRodape"));
    ASSERT_NE(footer, nullptr);
    // This comes to 273. The eight rows of page 3 end at 10 + 6 + 80 = 96, so the check tells a
    // footer held at the bottom margin from one that merely follows the last row.
    EXPECT_NEAR(footer->rect.top(), 297 - 10 - 15 + 1, kTolerance); // at the bottom of the page
    const Primitive* first = doc.pages.at(0).Find(QStringLiteral("dtN")).front();
    EXPECT_NEAR(first->rect.top(), 10 + 20 + 6, kTolerance);
    EXPECT_EQ(first->row, 0);
    EXPECT_EQ(first->band, BandKind::Detail);
}

TEST(ReportLayout, HeadersAndFootersOnEveryPageReserveTheirRoom)
{
    Report report;
    BuildListing(report, 60);
    // Without these two calls the listing prints its page header on the first page and its page
    // footer on the last, as the previous test shows. Printed on every page, both take their
    // height from the room for rows on every page.
    report.PageHeader().SetPrintOn(BandPages::EveryPage);
    report.PageFooter().SetPrintOn(BandPages::EveryPage);
    const Document doc = report.Layout();

    // (277 - 20 - 6 - 15) / 10 = 23 rows a page.
    ASSERT_EQ(doc.PageCount(), 3);
    EXPECT_EQ(DetailNumbers(doc.pages.at(0)).size(), 23);
    EXPECT_EQ(DetailNumbers(doc.pages.at(1)).size(), 23);
    // What is left after two full pages: 60 - 2 * 23 = 14.
    EXPECT_EQ(DetailNumbers(doc.pages.at(2)).size(), 14);
    for (const Page& page : doc.pages) {
        EXPECT_EQ(page.Texts(QStringLiteral("lbTitulo")).size(), 1);
        EXPECT_EQ(page.Texts(QStringLiteral("lbRodape")).size(), 1);
        // The footer starts at 297 - 10 - 15 = 272, so a row must end there at the latest. Page 1
        // ends its rows at 10 + 20 + 6 + 230 = 266, and one more would reach 276.
        for (const Primitive* p : page.Find(QStringLiteral("dtN")))
            EXPECT_LE(p->rect.top() + 10, 297 - 10 - 15 + kTolerance);
    }
}

// Both full pages end their rows at 286: 10 + 20 + 6 + 250 on the first and 10 + 6 + 270 on the
// second. Only 1 mm remains above the margin at 287, so the 15 mm footer moves to a third page,
// which opens with the column header although it has no rows.
TEST(ReportLayout, LastPageFooterThatDoesNotFitGetsAPageOfItsOwn)
{
    Report report;
    BuildListing(report, 25 + 27); // fills two pages exactly
    const Document doc = report.Layout();
    ASSERT_EQ(doc.PageCount(), 3);
    const Page& last = doc.pages.at(2);
    EXPECT_TRUE(DetailNumbers(last).isEmpty());
    EXPECT_EQ(last.Texts(QStringLiteral("lbColunas")).size(), 1);
    EXPECT_EQ(last.Texts(QStringLiteral("lbRodape")).size(), 1);
    EXPECT_TRUE(doc.pages.at(1).Texts(QStringLiteral("lbRodape")).isEmpty());
}

TEST(ReportLayout, EmptyOrMissingCursorGivesOnePageWithHeadersAndFooter)
{
    for (const bool withCursor : {true, false}) {
        Report report;
        BuildListing(report, 0);
        // The null replaces the empty cursor that BuildListing has just set. Both cases must give
        // the same page.
        if (!withCursor)
            report.SetCursor(static_cast<DataCursor*>(nullptr));
        const Document doc = report.Layout();
        ASSERT_EQ(doc.PageCount(), 1) << withCursor;
        // Comparing the page's complete list of texts also proves that no detail band was printed
        // with an empty value, and that the bands come in the order page header, column header,
        // footer.
        EXPECT_EQ(doc.pages.at(0).Texts(),
                  (QStringList{QStringLiteral("CABECALHO"), QStringLiteral("COLUNAS"),
                               QStringLiteral("RODAPE")}));
    }
}

// The first memo has three lines, the middle one empty, and the second has one. The distances
// between the bands show how much the first row grew and that the growth did not carry over to the
// second.
TEST(ReportLayout, MemoStretchesItsBandAndPushesLaterBandsDown)
{
    Report report;
    auto rows = std::make_unique<MemoryCursor>();
    rows->Append({{QStringLiteral("COD"), 1},
                  {QStringLiteral("TEXTO"), QStringLiteral("linha um\n\nlinha três")}});
    rows->Append({{QStringLiteral("COD"), 2}, {QStringLiteral("TEXTO"), QStringLiteral("curto")}});
    report.SetCursor(std::move(rows));
    Band& detail = report.Detail();
    // Lower than the three lines of the first memo, so that row can only hold its text by
    // stretching. The ASSERT_GT below makes sure that this holds for the font in use.
    detail.SetHeight(3.704);
    detail.AddDataText(QStringLiteral("dtCod"), QStringLiteral("COD"), 0, 0, 10)
        .SetFont(QStringLiteral("Arial"), 8);
    detail.AddMemo(QStringLiteral("dtTexto"), QStringLiteral("TEXTO"), 20, 0, 80)
        .SetFont(QStringLiteral("Arial"), 8);
    // Nothing here asked the band to grow; adding the memo switched it on.
    EXPECT_TRUE(detail.Growing());
    report.Summary().AddLabel(QStringLiteral("lbFim"), QStringLiteral("FIM"), 0, 0);

    // Has to be the font and size given to the memo above, because the expected distances are
    // multiples of its line height.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    const double line = TextMetrics(font).LineHeight();
    ASSERT_GT(3 * line, 3.704);

    const Document doc = report.Layout();
    ASSERT_EQ(doc.PageCount(), 1);
    const Page& page = doc.pages.at(0);
    const auto memo = page.Find(QStringLiteral("dtTexto"));
    ASSERT_EQ(memo.size(), 3u); // the empty line is kept as room, not as a text
    EXPECT_EQ(memo[0]->text, QStringLiteral("linha um"));
    EXPECT_EQ(memo[1]->text, QStringLiteral("linha três"));
    EXPECT_NEAR(memo[1]->rect.top() - memo[0]->rect.top(), 2 * line, kTolerance);
    EXPECT_EQ(memo[2]->text, QStringLiteral("curto"));

    const auto codes = page.Find(QStringLiteral("dtCod"));
    ASSERT_EQ(codes.size(), 2u);
    // The second row starts below all three lines of the first, so dtCod moves down too although
    // its own text is a single line.
    EXPECT_NEAR(codes[1]->rect.top() - codes[0]->rect.top(), 3 * line, kTolerance);
    EXPECT_NEAR(memo[2]->rect.top(), codes[1]->rect.top(), kTolerance);
    // The second row is a single line, so the band keeps its design height.
    const Primitive* end = Only(page, QStringLiteral("lbFim"));
    ASSERT_NE(end, nullptr);
    EXPECT_NEAR(end->rect.top() - codes[1]->rect.top(), 3.704, kTolerance);
}

// With growth switched off the band cuts its text at whole lines. In a height of 2.5 lines, a and
// b fit and c would need 3, so c and d are dropped instead of being printed in part or carried
// over to another page.
TEST(ReportLayout, FixedBandCutsAStretchingTextToItsHeight)
{
    Report report;
    report.SetCursor(Rows({{{QStringLiteral("T"), QStringLiteral("a\nb\nc\nd")}},
                           {{QStringLiteral("T"), QStringLiteral("e")}}}));
    auto& memo = report.Detail().AddMemo(QStringLiteral("m"), QStringLiteral("T"), 0, 0, 50);
    // Has to follow AddMemo, which turns growing on for its band.
    report.Detail().SetGrowing(false);
    const double line = TextMetrics(memo.Font()).LineHeight();
    report.Detail().SetHeight(2.5 * line);

    const Document doc = report.Layout();
    const Page& page = doc.pages.at(0);
    EXPECT_EQ(page.Texts(QStringLiteral("m")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("e")}));
    const auto found = page.Find(QStringLiteral("m"));
    // Index 2 is "e", the second row, because the first row printed only two lines. The row still
    // takes its full 2.5 lines, including the half line left blank.
    EXPECT_NEAR(found[2]->rect.top() - found[0]->rect.top(), 2.5 * line, kTolerance);
}

// The middle row is far taller than the room on one page, so its lines have to be split over
// several. The short rows before and after it show that printing goes on correctly on both sides
// of the split.
TEST(ReportLayout, BandTallerThanAPageContinuesOnTheNextPages)
{
    Report report;
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("linha %1").arg(i);
    report.SetCursor(Rows({{{QStringLiteral("T"), QStringLiteral("antes")}},
                           {{QStringLiteral("T"), lines.join(u'\n')}},
                           {{QStringLiteral("T"), QStringLiteral("depois")}}}));
    report.ColumnHeader().SetHeight(5);
    report.ColumnHeader().AddLabel(QStringLiteral("lbCol"), QStringLiteral("COL"), 0, 0);
    report.Detail().AddMemo(QStringLiteral("m"), QStringLiteral("T"), 0, 0, 100);
    // The background gives the detail band fill primitives besides its texts, so the limits
    // checked in the loop below also apply to each piece of the coloured area.
    report.Detail().SetBackground(Qt::yellow);

    const Document doc = report.Layout();
    // The exact number of pages depends on the line height of the default font, so only a lower
    // limit is checked.
    ASSERT_GE(doc.PageCount(), 2);
    QStringList printed;
    for (const Page& page : doc.pages) {
        SCOPED_TRACE(page.number);
        printed += page.Texts(QStringLiteral("m"));
        EXPECT_EQ(page.Texts(QStringLiteral("lbCol")).size(), 1);
        // The column header is 5 mm high and repeats on each page, so the continued part of a band
        // must start below it too.
        const double columnBottom = Only(page, QStringLiteral("lbCol"))->rect.top() + 5;
        for (const Primitive& p : page.primitives) {
            if (p.band != BandKind::Detail)
                continue;
            EXPECT_GE(p.rect.top(), columnBottom - kTolerance);
            EXPECT_LE(p.rect.bottom(), 287 + kTolerance);
        }
    }
    EXPECT_EQ(printed,
              QStringList{QStringLiteral("antes")} + lines + QStringList{QStringLiteral("depois")});
}

TEST(ReportLayout, BandHookHidesRowsAndChangesTexts)
{
    Report report;
    report.SetCursor(NumberedRows(5));
    auto& label = report.Detail().AddLabel(QStringLiteral("lbPar"), QString(), 0, 0, 40);
    report.Detail().AddDataText(QStringLiteral("dtN"), QStringLiteral("N"), 50, 0, 20);
    // The hook runs with the cursor on the row about to be printed, so it can decide by the row's
    // own values. It captures the report by reference, which must therefore outlive the layout
    // run.
    report.Detail().SetBeforePrint([&report](Band& band, bool& printIt) {
        const int n = report.Cursor()->Value(QStringLiteral("N")).toInt();
        printIt = n != 2 && n != 4;
        // The text is set before the band is laid out, so it shows up in the same row and not in
        // the next one.
        band.FindAs<Label>(QStringLiteral("lbPar"))->SetText(QStringLiteral("ímpar %1").arg(n));
    });
    // The page is copied because the Document is a temporary that ends with this statement. A
    // reference to the page would be left dangling.
    const Page page = report.Layout().pages.at(0);
    EXPECT_EQ(page.Texts(QStringLiteral("dtN")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")}));
    EXPECT_EQ(page.Texts(QStringLiteral("lbPar")),
              (QStringList{QStringLiteral("ímpar 1"), QStringLiteral("ímpar 3"),
                           QStringLiteral("ímpar 5")}));
    // Hidden rows take no room.
    const auto numbers = page.Find(QStringLiteral("dtN"));
    EXPECT_NEAR(numbers[1]->rect.top() - numbers[0]->rect.top(), numbers[0]->rect.height(),
                kTolerance);
    // The row is the position in the cursor, not a count of printed bands: N = 3 is the second
    // band printed but has row 2, since the hidden row 1 still counts.
    EXPECT_EQ(numbers[1]->row, 2);
    // The hook changed the label of the design itself, so the last text it set remains after the
    // run.
    EXPECT_EQ(label.Text(), QStringLiteral("ímpar 5"));
}

TEST(ReportLayout, ReportHookFillsLabelsOrCancelsTheRun)
{
    Report report;
    report.PageHeader().AddLabel(QStringLiteral("pplbEmpresa"), QStringLiteral("-"), 10, 0, 60);
    bool cancel = false;
    int runs = 0;
    // Captures cancel and runs by reference, so the test can change the answer between two runs
    // without setting a new hook.
    report.SetBeforePrint([&](Report& r, bool& printIt) {
        ++runs;
        r.Find<Label>(QStringLiteral("pplbEmpresa"))->SetText(QStringLiteral("EMPRESA DEMO"));
        printIt = !cancel;
    });
    Document doc = report.Layout();
    EXPECT_TRUE(doc.printed);
    EXPECT_EQ(doc.Texts(), QStringList{QStringLiteral("EMPRESA DEMO")});

    // The second run uses the same report, so these checks also prove that a cancelled run resets
    // the page count of the earlier one to 0. With runs at 2, the hook was called once for each
    // layout.
    cancel = true;
    doc = report.Layout();
    EXPECT_FALSE(doc.printed);
    EXPECT_EQ(doc.PageCount(), 0);
    EXPECT_EQ(report.PageCount(), 0);
    EXPECT_EQ(runs, 2);
}

// The date and time are fixed by the test, so the texts are the same on any day. With the footer
// on every page and the header only on the first, the pages hold 23, 25 and 12 rows, which gives
// the 3 pages of "1 de 3".
TEST(ReportLayout, SystemDataOfTheRun)
{
    Report report;
    BuildListing(report, 60);
    report.PageFooter().SetPrintOn(BandPages::EveryPage);
    report.SetPrintDateTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
    Band& footer = report.PageFooter();
    footer.AddSysData(QStringLiteral("sdData"), SysDataKind::Date, 0, 5);
    footer.AddSysData(QStringLiteral("sdHora"), SysDataKind::Time, 30, 5);
    footer.AddSysData(QStringLiteral("sdDataHora"), SysDataKind::DateTime, 60, 5);
    footer.AddSysData(QStringLiteral("sdPagina"), SysDataKind::PageNumber, 120, 5)
        .SetPrefix(QStringLiteral("Pág. "));
    auto& of =
        footer.AddSysData(QStringLiteral("sdDe"), SysDataKind::PageNumberOfTotal, 150, 5, 40);
    // The total is known only once all rows are placed, and "1 de 3" has to be aligned with its
    // final text. The right edge of the box is 150 + 40 = 190 in the band, or 200 on the page.
    of.SetAlignment(Qt::AlignRight);

    const Document doc = report.Layout();
    ASSERT_EQ(doc.PageCount(), 3);
    for (const Page& page : doc.pages) {
        SCOPED_TRACE(page.number);
        EXPECT_EQ(page.Texts(QStringLiteral("sdData")), QStringList{QStringLiteral("14/12/2026")});
        EXPECT_EQ(page.Texts(QStringLiteral("sdHora")), QStringList{QStringLiteral("09:30:05")});
        EXPECT_EQ(page.Texts(QStringLiteral("sdDataHora")),
                  QStringList{QStringLiteral("14/12/2026 09:30:05")});
        EXPECT_EQ(page.Texts(QStringLiteral("sdPagina")),
                  QStringList{QStringLiteral("Pág. %1").arg(page.number)});
        EXPECT_EQ(page.Texts(QStringLiteral("sdDe")),
                  QStringList{QStringLiteral("%1 de 3").arg(page.number)});
        // Right-aligned after the page count was filled in.
        EXPECT_NEAR(Only(page, QStringLiteral("sdDe"))->textRect.right(), 10 + 190, kTolerance);
    }
}

// A report is changed through its names after it is designed: items are searched across the bands,
// bands by the name they were given. Each change must show in the next layout.
TEST(ReportLayout, ItemsAreFoundChangedAndRemovedByName)
{
    Report report;
    report.PageHeader().AddLabel(QStringLiteral("pplbPeriodo"), QStringLiteral("-"), 0, 0, 50);
    report.PageFooter()
        .AddLabel(QStringLiteral("lbOculto"), QStringLiteral("oculto"), 0, 0, 50)
        .SetEnabled(false);
    report.PageHeader().SetName(QStringLiteral("QRBand2"));

    ASSERT_NE(report.Find<Label>(QStringLiteral("pplbPeriodo")), nullptr);
    EXPECT_EQ(report.Find<DataText>(QStringLiteral("pplbPeriodo")), nullptr); // wrong type
    EXPECT_EQ(report.FindBand(QStringLiteral("QRBand2")), &report.PageHeader());
    report.Find<Label>(QStringLiteral("pplbPeriodo"))
        ->SetText(QStringLiteral("14/12/2026 a 14/12/2026"));
    report.FindBand(QStringLiteral("QRBand2"))
        ->AddLabel(QStringLiteral("lbNovo"), QStringLiteral("novo"), 0, 10);
    // The disabled label "oculto" is missing from the texts although it still belongs to the
    // footer.
    EXPECT_EQ(report.Layout().Texts(),
              (QStringList{QStringLiteral("14/12/2026 a 14/12/2026"), QStringLiteral("novo")}));

    EXPECT_TRUE(report.RemoveItem(QStringLiteral("pplbPeriodo")));
    // The first call already took the item out, so removing it again reports false and does no
    // harm.
    EXPECT_FALSE(report.RemoveItem(QStringLiteral("pplbPeriodo")));
    EXPECT_EQ(report.FindItem(QStringLiteral("pplbPeriodo")), nullptr);
    EXPECT_EQ(report.Layout().Texts(), QStringList{QStringLiteral("novo")});
    // lbNovo is now the only item in the page header, so the band's right extent must be its right
    // edge and no longer that of the removed label. The disabled label belongs to another band and
    // does not count.
    EXPECT_NEAR(report.PageHeader().ItemsRight(),
                report.Find<Label>(QStringLiteral("lbNovo"))->Right(), kTolerance);
}

TEST(ReportLayout, PageSizeOrientationAndFullWidthLines)
{
    const struct
    {
        const char* name;
        std::function<void(Report&)> setUp;
        QSizeF page;
    } cases[] = {
        {"A4 portrait", [](Report&) {}, {210, 297}},
        {"A4 landscape", [](Report& r) { r.SetOrientation(QPageLayout::Landscape); }, {297, 210}},
        {"custom", [](Report& r) { r.SetPageSizeMm(100, 150); }, {100, 150}},
        {"custom landscape",
         [](Report& r) {
             r.SetPageSizeMm(100, 150);
             r.SetOrientation(QPageLayout::Landscape);
         },
         {150, 100}},
    };
    for (const auto& c : cases) {
        Report report;
        // Margins are set before the page size and orientation, so the checks also show that they
        // survive both changes. The 19.05 is the bottom margin; the other three sides have 6.35,
        // which takes 12.7 off the width of the bands.
        report.SetMarginsMm(6.35, 6.35, 6.35, 19.05);
        c.setUp(report);
        // The line is given no length, so it spans the band from margin to margin.
        report.PageHeader().AddLine(QStringLiteral("linha"), 0, 1).SetPenWidth(0.5);
        const Document doc = report.Layout();
        const Page& page = doc.pages.at(0);
        EXPECT_NEAR(page.sizeMm.width(), c.page.width(), 0.01) << c.name;
        EXPECT_NEAR(page.sizeMm.height(), c.page.height(), 0.01) << c.name;
        EXPECT_NEAR(report.BandWidthMm(), c.page.width() - 12.7, 0.01) << c.name;
        const Primitive* line = Only(page, QStringLiteral("linha"));
        ASSERT_NE(line, nullptr) << c.name;
        EXPECT_NEAR(line->line.x1(), 6.35, kTolerance) << c.name;
        EXPECT_NEAR(line->line.x2(), c.page.width() - 6.35, 0.01) << c.name;
        // The line runs through the middle of its pen. A pen of 0.5 mm therefore puts it 0.25
        // below the designed 1 mm, at 7.6 on the page, with the upper edge of the stroke exactly
        // at 7.35.
        EXPECT_NEAR(line->line.y1(), 6.35 + 1 + 0.25, kTolerance) << c.name;
    }
}

TEST(ReportLayout, PixelGeometryConvertsAt96Dpi)
{
    // A 718 px band of a 96 dpi design is the 190 mm between 10 mm margins of A4.
    EXPECT_NEAR(units::PxToMm(718), 190, 0.05);
    Report report;
    auto& label = report.PageHeader().Add<Label>(QStringLiteral("QRLabel1"));
    // The right edge is 561 + 157 = 718 px, the full width of the band above, and 26 px * 25.4 /
    // 96 gives the top of 6.879 mm checked below.
    label.SetBoundsPx(561, 26, 157, 23);
    label.SetText(QStringLiteral("Título"));
    EXPECT_NEAR(label.Right(), report.BandWidthMm(), 0.05);
    EXPECT_NEAR(label.Top(), 6.879, 0.001);
}

TEST(ReportLayout, OpaqueItemsAndBandBackgroundsAreFilled)
{
    Report report;
    report.ColumnHeader().SetHeight(5);
    report.ColumnHeader().SetBackground(QColor(192, 192, 192));
    report.ColumnHeader().AddLabel(QStringLiteral("lbA"), QStringLiteral("A"), 0, 0, 20);
    report.PageHeader()
        .AddLabel(QStringLiteral("lbB"), QStringLiteral("B"), 0, 0, 20)
        .SetBackground(Qt::white);
    // A copy, because the Document is a temporary. The pointers collected in fills point into it,
    // so it has to live as long as they do.
    const Page page = report.Layout().pages.at(0);

    std::vector<const Primitive*> fills;
    for (const Primitive& p : page.primitives) {
        if (p.kind == PrimitiveKind::Fill)
            fills.push_back(&p);
    }
    // Two fills for two backgrounds: lbA has none of its own and adds nothing. The page header is
    // laid out first, so the label's fill comes before the band's. An item's fill covers its 20 mm
    // box, a band's the full 190 mm.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0]->item, QStringLiteral("lbB"));
    EXPECT_EQ(fills[0]->color, QColor(Qt::white));
    EXPECT_NEAR(fills[0]->rect.width(), 20, kTolerance);
    EXPECT_EQ(fills[1]->band, BandKind::ColumnHeader);
    EXPECT_NEAR(fills[1]->rect.width(), 190, kTolerance);
    EXPECT_NEAR(fills[1]->rect.height(), 5, kTolerance);
}

TEST(ReportLayout, ImagesTakeTheirBoxOrTheirNaturalSize)
{
    QImage logo(153, 74, QImage::Format_RGB32);
    // A QImage created by size starts with undefined pixels, so it is filled before use.
    logo.fill(Qt::blue);
    Report report;
    report.PageHeader().SetHeight(5);
    report.PageHeader().SetGrowing(true);
    report.PageHeader().AddImage(QStringLiteral("imgCaixa"), logo, 1, 0.5, 38.4, 12.8,
                                 ImageFit::KeepAspect);
    // A width and height of 0 leave the size to the image. At 96 dpi, 153 x 74 px come to about
    // 40.48 x 19.58 mm.
    auto& natural = report.PageHeader().AddImage(QStringLiteral("imgNatural"), logo, 50, 0, 0, 0);
    natural.SetFit(ImageFit::Actual);
    report.PageHeader().AddImage(QStringLiteral("imgVazia"), QImage(), 100, 0, 10, 10);
    report.Summary().AddLabel(QStringLiteral("lbDepois"), QStringLiteral("depois"), 0, 0);

    const Page page = report.Layout().pages.at(0);
    const Primitive* box = Only(page, QStringLiteral("imgCaixa"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->fit, ImageFit::KeepAspect);
    // The primitive keeps the designed box even when the aspect ratio differs. How the image fits
    // inside is carried by the fit mode.
    EXPECT_NEAR(box->rect.width(), 38.4, kTolerance);
    const Primitive* actual = Only(page, QStringLiteral("imgNatural"));
    ASSERT_NE(actual, nullptr);
    EXPECT_NEAR(actual->rect.width(), units::PxToMm(153), 0.01);
    EXPECT_NEAR(actual->rect.height(), units::PxToMm(74), 0.01);
    // An image without pixels leaves no primitive, not even an empty box.
    EXPECT_TRUE(page.Find(QStringLiteral("imgVazia")).empty());
    // The growing header holds the tallest image.
    EXPECT_NEAR(Only(page, QStringLiteral("lbDepois"))->rect.top(), 10 + units::PxToMm(74), 0.01);
}

// The same value of 1234.5 is printed twice: with a display format it follows the Brazilian
// locale, without one it keeps the plain point. The hook gets the finished text by reference and
// may change it.
TEST(ReportLayout, DataTextsUseDisplayFormatsAndHooks)
{
    Report report;
    report.SetLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    report.SetCursor(
        Rows({{{QStringLiteral("VALOR"), 1234.5}, {QStringLiteral("DATA"), QDate(2026, 3, 1)}}}));
    report.Detail()
        .AddDataText(QStringLiteral("dtValor"), QStringLiteral("VALOR"), 0, 0, 30)
        .SetDisplayFormat(QStringLiteral("#,##0.00"));
    report.Detail().AddDataText(QStringLiteral("dtData"), QStringLiteral("DATA"), 40, 0, 30);
    report.Detail()
        .AddDataText(QStringLiteral("dtCru"), QStringLiteral("VALOR"), 80, 0, 30)
        .SetOnGetText([](QString& text) { text.prepend(QStringLiteral("R$ ")); });
    report.Detail().AddDataText(QStringLiteral("dtFalta"), QStringLiteral("NAO_EXISTE"), 120, 0,
                                30);
    const Page page = report.Layout().pages.at(0);
    // Four items give three texts, because a field the cursor does not have prints nothing and
    // raises no error.
    EXPECT_EQ(page.Texts(), (QStringList{QStringLiteral("1.234,50"), QStringLiteral("01/03/2026"),
                                         QStringLiteral("R$ 1234.5")}));
}

} // namespace

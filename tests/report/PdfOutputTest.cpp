// Reports painted to real PDF files and read back with poppler-utils.
#include "PdfProbe.h"
#include "QtPrinters.h"

#include "platform/core/Exception.h"
#include "platform/report/MemoryCursor.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;
using pdfprobe::MmToPt;

namespace {

// The name is a single word without a space, "item1" and so on, so that it can be found again in
// the text extracted from the PDF.
std::unique_ptr<MemoryCursor> Rows(int count)
{
    auto cursor = std::make_unique<MemoryCursor>();
    for (int i = 1; i <= count; ++i)
        cursor->Append(
            {{QStringLiteral("N"), i}, {QStringLiteral("NOME"), QStringLiteral("item%1").arg(i)}});
    return cursor;
}

// Page header 20 mm, column header 6, detail 10, footer 15 on A4 with 10 mm margins.
void BuildListing(Report& report, int rows)
{
    // Ends up in the document information of the PDF, where the test reads it back.
    report.SetTitle(QStringLiteral("Listagem de teste"));
    report.PageHeader().SetHeight(20);
    report.PageHeader().AddLabel(QStringLiteral("lbTitulo"), QStringLiteral("CABECALHO"), 0, 2);
    report.ColumnHeader().SetHeight(6);
    report.ColumnHeader().AddLabel(QStringLiteral("lbColunas"), QStringLiteral("COLUNAS"), 0, 0);
    report.Detail().SetHeight(10);
    report.Detail().AddDataText(QStringLiteral("dtNome"), QStringLiteral("NOME"), 0, 0, 50);
    report.PageFooter().SetHeight(15);
    report.PageFooter().AddLabel(QStringLiteral("lbRodape"), QStringLiteral("RODAPE"), 0, 1);
    report.SetCursor(Rows(rows));
}

// Collects the numbers in the order of the extracted text, so the result shows the order of the
// rows as well as which are there. The pattern takes all the digits, so "item12" gives 12 and not
// 1.
QList<int> ItemNumbers(const QString& text)
{
    QList<int> numbers;
    const QRegularExpression re(QStringLiteral("item(\\d+)"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        numbers << it.next().captured(1).toInt();
    return numbers;
}

// "W x H pts (name)" of pdfinfo.
struct PageSize
{
    // In points, 72 to the inch. Both sizes stay 0 when the text cannot be parsed, which makes the
    // size checks fail instead of passing by accident.
    double width = 0;
    double height = 0;
    QString name;
};

// The name is optional: "595 x 842 pts (A4)" gives 595, 842 and A4, while a size without a name in
// brackets leaves the name empty. The pattern is tied to the start only, so text after it does no
// harm.
PageSize ParsePageSize(const QString& text)
{
    const QRegularExpression re(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts(?: \\((\\w+)\\))?"));
    const auto match = re.match(text);
    return match.hasMatch() ? PageSize{match.captured(1).toDouble(), match.captured(2).toDouble(),
                                       match.captured(3)}
                            : PageSize{};
}

// GoogleTest creates a new fixture for each test, so each one writes into a ScratchDir object of
// its own.
class PdfOutput : public ::testing::Test
{
protected:
    pdfprobe::ScratchDir dir;
};

TEST_F(PdfOutput, PageSizeAndOrientation)
{
    const struct
    {
        const char* name;
        std::function<void(Report&)> setUp;
        double widthMm;
        double heightMm;
        const char* paper;
    } cases[] = {
        {"a4-portrait", [](Report&) {}, 210, 297, "A4"},
        {"a4-landscape", [](Report& r) { r.SetOrientation(QPageLayout::Landscape); }, 297, 210,
         "A4"},
        {"a4-by-millimetres", [](Report& r) { r.SetPageSizeMm(210.079, 296.863); }, 210, 297, "A4"},
        {"custom", [](Report& r) { r.SetPageSizeMm(100, 150); }, 100, 150, ""},
    };
    for (const auto& c : cases) {
        Report report;
        c.setUp(report);
        report.PageHeader().AddLabel(QStringLiteral("lb"), QStringLiteral("papel"), 0, 0);
        // The case name also serves as the file name, so the cases do not overwrite one another.
        const QString path = dir.File(QString::fromUtf8(c.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(report.ExportPdf(path)) << c.name;
        const pdfprobe::Info info = pdfprobe::ReadInfo(path);
        EXPECT_EQ(info.pages, 1) << c.name;
        const PageSize size = ParsePageSize(info.pageSize);
        EXPECT_NEAR(size.width, MmToPt(c.widthMm), 1)
            << c.name << " " << info.pageSize.toStdString();
        EXPECT_NEAR(size.height, MmToPt(c.heightMm), 1)
            << c.name << " " << info.pageSize.toStdString();
        EXPECT_EQ(size.name, QString::fromUtf8(c.paper)) << c.name;
    }
}

// Expects the same pages as the layout stage: 25 rows, then 27, then 8, with the page header on
// the first page only and the footer on the last only.
TEST_F(PdfOutput, PagesCarryHeadersFootersAndDetailsInOrder)
{
    Report report;
    BuildListing(report, 60);
    const QString path = dir.File(QStringLiteral("listagem.pdf"));
    ASSERT_TRUE(report.ExportPdf(path));

    const pdfprobe::Info info = pdfprobe::ReadInfo(path);
    EXPECT_EQ(info.pages, 3);
    EXPECT_EQ(info.title, QStringLiteral("Listagem de teste"));
    const QStringList pages = pdfprobe::PageTexts(path);
    ASSERT_EQ(pages.size(), 3);
    QList<int> all;
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const QString& text = pages.at(i);
        EXPECT_EQ(text.contains(QStringLiteral("CABECALHO")), i == 0);
        EXPECT_EQ(text.contains(QStringLiteral("RODAPE")), i == 2);
        ASSERT_TRUE(text.contains(QStringLiteral("COLUNAS")));
        const QList<int> numbers = ItemNumbers(text);
        // Stops the test here, because first() below must not be called on an empty list.
        ASSERT_FALSE(numbers.isEmpty());
        // The column header comes before the page's first row, the footer after its last.
        EXPECT_LT(text.indexOf(QStringLiteral("COLUNAS")),
                  text.indexOf(QStringLiteral("item%1").arg(numbers.first())));
        if (i == 0) {
            EXPECT_LT(text.indexOf(QStringLiteral("CABECALHO")),
                      text.indexOf(QStringLiteral("COLUNAS")));
        }
        if (i == 2) {
            EXPECT_GT(text.indexOf(QStringLiteral("RODAPE")),
                      text.indexOf(QStringLiteral("item60")));
        }
        all += numbers;
    }
    QList<int> expected;
    for (int n = 1; n <= 60; ++n)
        expected << n;
    // Over all pages each row appears once and in the order of the cursor.
    EXPECT_EQ(all, expected);
}

TEST_F(PdfOutput, EmptyCursorPrintsOnePageWithHeadersAndFooter)
{
    Report report;
    BuildListing(report, 0);
    const QString path = dir.File(QStringLiteral("vazio.pdf"));
    ASSERT_TRUE(report.ExportPdf(path));
    EXPECT_EQ(pdfprobe::ReadInfo(path).pages, 1);
    const QString text = pdfprobe::Text(path);
    EXPECT_TRUE(text.contains(QStringLiteral("CABECALHO")));
    EXPECT_TRUE(text.contains(QStringLiteral("COLUNAS")));
    EXPECT_TRUE(text.contains(QStringLiteral("RODAPE")));
    EXPECT_TRUE(ItemNumbers(text).isEmpty());
}

// Compares distances between words, not absolute positions. All the texts use Arial 8, so the tops
// of their word boxes differ exactly as their lines do.
TEST_F(PdfOutput, MemoKeepsItsEmptyLineAndPushesTheNextRowDown)
{
    Report report;
    auto rows = std::make_unique<MemoryCursor>();
    rows->Append({{QStringLiteral("COD"), QStringLiteral("A1")},
                  {QStringLiteral("TEXTO"), QStringLiteral("primeira\n\nterceira")}});
    rows->Append({{QStringLiteral("COD"), QStringLiteral("B2")},
                  {QStringLiteral("TEXTO"), QStringLiteral("seguinte")}});
    report.SetCursor(std::move(rows));
    report.Detail().SetHeight(3.704);
    report.Detail()
        .AddDataText(QStringLiteral("dtCod"), QStringLiteral("COD"), 0, 0, 15)
        .SetFont(QStringLiteral("Arial"), 8);
    report.Detail()
        .AddMemo(QStringLiteral("dtTexto"), QStringLiteral("TEXTO"), 20, 0, 80)
        .SetFont(QStringLiteral("Arial"), 8);
    report.Summary()
        .AddLabel(QStringLiteral("lbFim"), QStringLiteral("FIM"), 0, 0)
        .SetFont(QStringLiteral("Arial"), 8);
    const QString path = dir.File(QStringLiteral("memo.pdf"));
    ASSERT_TRUE(report.ExportPdf(path));

    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    // Words are measured in points and the line height in millimetres, hence the conversion.
    const double line = MmToPt(TextMetrics(font).LineHeight());
    const auto words = pdfprobe::Words(path);
    const auto* first = pdfprobe::FindWord(words, QStringLiteral("primeira"));
    const auto* third = pdfprobe::FindWord(words, QStringLiteral("terceira"));
    const auto* codeA = pdfprobe::FindWord(words, QStringLiteral("A1"));
    const auto* codeB = pdfprobe::FindWord(words, QStringLiteral("B2"));
    const auto* next = pdfprobe::FindWord(words, QStringLiteral("seguinte"));
    const auto* end = pdfprobe::FindWord(words, QStringLiteral("FIM"));
    // FindWord gives pointers, so all six are checked before the first is used. They point into
    // words, which stays alive to the end of the test.
    ASSERT_TRUE(first && third && codeA && codeB && next && end);
    EXPECT_NEAR(third->yMin - first->yMin, 2 * line, 0.5); // the empty line keeps its room
    EXPECT_NEAR(codeB->yMin - codeA->yMin, 3 * line, 0.5); // the next row starts below the memo
    EXPECT_NEAR(next->yMin - third->yMin, line, 0.5);
    EXPECT_NEAR(next->yMin, codeB->yMin, 0.5);
    // The second row has a single line and keeps its designed 3.704 mm, which is 10.5 pt. The
    // summary follows directly below it.
    EXPECT_NEAR(end->yMin - next->yMin, 3.704 * 72 / 25.4, 0.5);
}

TEST_F(PdfOutput, AlignedColumnsLineUpOnTheirEdges)
{
    Report report;
    auto rows = std::make_unique<MemoryCursor>();
    // Values of different lengths, since the edges of a column can only be told apart from its
    // text when the widths vary.
    for (const char* value : {"7", "42", "12345"})
        rows->Append({{QStringLiteral("V"), QString::fromLatin1(value)}});
    report.SetCursor(std::move(rows));
    report.Detail().SetHeight(6);
    report.Detail().AddDataText(QStringLiteral("dtEsq"), QStringLiteral("V"), 0, 0, 40);
    report.Detail()
        .AddDataText(QStringLiteral("dtDir"), QStringLiteral("V"), 60, 0, 40)
        .SetAlignment(Qt::AlignRight);
    // Laid out separately so that the positions can be compared with those read from the PDF: the
    // right column ends at 10 + 60 + 40 = 110 mm in both.
    const Document doc = report.Layout();
    const QString path = dir.File(QStringLiteral("alinhamento.pdf"));
    ASSERT_TRUE(report.ExportPdf(path));

    const auto words = pdfprobe::Words(path);
    for (const char* value : {"7", "42", "12345"}) {
        SCOPED_TRACE(value);
        std::vector<const pdfprobe::Word*> found;
        for (const auto& word : words) {
            if (word.text == QString::fromLatin1(value))
                found.push_back(&word);
        }
        ASSERT_EQ(found.size(), 2u);
        // Each value stands once in each column of its row, and the order of the words is not
        // relied on. Sorted by the left edge, index 0 is the left column and index 1 the right
        // one.
        std::sort(found.begin(), found.end(), [](auto a, auto b) { return a->xMin < b->xMin; });
        EXPECT_NEAR(found[0]->xMin, MmToPt(10 + 0), 0.75);   // left edge of the left column
        EXPECT_NEAR(found[1]->xMax, MmToPt(10 + 100), 0.75); // right edge of the right column
    }
    // The layout stage says the same.
    for (const Primitive* p : doc.pages.at(0).Find(QStringLiteral("dtDir")))
        EXPECT_NEAR(p->textRect.right(), 110, 1e-6);
}

TEST_F(PdfOutput, ImagesArePainted)
{
    QImage logo(153, 74, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    Report report;
    report.PageHeader().AddImage(QStringLiteral("QRImage1"), logo, 1, 0.5, 38.4, 16,
                                 ImageFit::Stretch);
    const QString path = dir.File(QStringLiteral("imagem.pdf"));
    ASSERT_TRUE(report.ExportPdf(path));
    // Counts the images embedded in the file; their position and size are left to the layout
    // tests.
    EXPECT_EQ(pdfprobe::ImageCount(path), 1);
}

TEST_F(PdfOutput, PdfDeviceWritesTheOutputFile)
{
    Report report;
    BuildListing(report, 3);
    report.SetDevice(OutputDevice::Pdf);
    // The Pdf device takes its file from SetOutputFileName and asks nobody for one. The failed
    // attempt leaves the report usable, since the same object prints all three rows below.
    EXPECT_THROW(report.Print(), Exception); // no file named

    const QString path = dir.File(QStringLiteral("dispositivo.pdf"));
    report.SetOutputFileName(path);
    ASSERT_TRUE(report.Print());
    EXPECT_EQ(ItemNumbers(pdfprobe::Text(path)), (QList<int>{1, 2, 3}));
}

TEST_F(PdfOutput, UnwritableFileRaises)
{
    Report report;
    BuildListing(report, 1);
    // The folder was never created, so the file cannot be opened. This raises an exception,
    // whereas a print dialog that is cancelled only makes Print return false.
    EXPECT_THROW(report.ExportPdf(dir.File(QStringLiteral("nao/existe/x.pdf"))), Exception);
}

TEST_F(PdfOutput, PrinterDeviceGoesThroughThePrintDialog)
{
    Report report;
    BuildListing(report, 60);
    report.SetDevice(OutputDevice::Printer);
    const QString path = dir.File(QStringLiteral("impressora.pdf"));

    ui::testing::ScriptedDialogs person;
    // Runs in place of the person when a dialog opens. Any other dialog is rejected, which makes
    // Print fail. The results are converted to int so that each return of the lambda has the same
    // type.
    person.OnDialog([&](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (!print)
            return int(QDialog::Rejected);
        // What the person picks: a file printer, pages 2 to 3.
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(path);
        print->printer()->setPrintRange(QPrinter::PageRange);
        print->printer()->setFromTo(2, 3);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(report.Print());
    EXPECT_EQ(person.ShownDialogs(), QStringList{QStringLiteral("QPrintDialog")});
    const pdfprobe::Info info = pdfprobe::ReadInfo(path);
    // Pages 2 and 3 of the three were chosen. The page header is on page 1 only and so is missing,
    // the footer of page 3 is there, and the first row is 26 because page 1 holds 25.
    EXPECT_EQ(info.pages, 2);
    EXPECT_EQ(ParsePageSize(info.pageSize).name, QStringLiteral("A4"));
    const QString text = pdfprobe::Text(path);
    EXPECT_FALSE(text.contains(QStringLiteral("CABECALHO")));
    EXPECT_TRUE(text.contains(QStringLiteral("RODAPE")));
    EXPECT_EQ(ItemNumbers(text).first(), 26);

    // Cancelling the dialog prints nothing.
    QFile::remove(path);
    person.OnDialog([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_FALSE(report.Print());
    // The file of the first run was removed above, so one found here could only come from the
    // cancelled print.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace

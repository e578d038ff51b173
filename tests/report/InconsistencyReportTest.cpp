// The accounting inconsistency report rebuilt on the engine from its design table, printed to
// PDF and read back.
#include "PdfProbe.h"
#include "QtPrinters.h"

#include "platform/report/MemoryCursor.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;
using pdfprobe::MmToPt;

namespace {

// Bands are laid out inside the page margins, so the tests add these to a design position to get
// the position on the page.
constexpr double kLeftMargin = 6.35;
constexpr double kTopMargin = 6.35;

struct Source
{
    QString empresa; // the company line
    QString periodo; // the period line
};

// Builds the report from its design: A4 portrait, all texts Arial, positions in mm in the band.
void BuildInconsistencyReport(Report& report, const Source& source)
{
    report.SetTitle(QStringLiteral("Relação Inconsistências Contabilização"));
    report.SetPageSizeMm(210.079, 296.863);
    report.SetMarginsMm(6.35, 6.35, 6.35, 19.05);
    const QString arial = QStringLiteral("Arial");
    // The rules are wider than the space between the side margins, 210.079 - 2 x 6.35 = 197.379
    // mm. Starting at the left margin they end at 208.492 mm, still on the page.
    constexpr double kFullWidth = 202.142;

    Band& header = report.PageHeader();
    header.SetHeight(38.1);
    // The box ends at 99.748 + 97.102 = 196.85 mm in the band. As the title is right-aligned, this
    // edge is what the geometry and PDF tests check.
    auto& title = header.AddLabel(QStringLiteral("pplbTitulo"),
                                  QStringLiteral("Relação Inconsistências Contabilização"), 99.748,
                                  11.377, 97.102);
    title.SetFont(arial, 14, true);
    title.SetAlignment(Qt::AlignRight);
    header.AddLine(QStringLiteral("ppLine1"), 0.265, 18.256, kFullWidth);
    const auto italic = [&](const QString& name, const QString& text, double left, double top,
                            double width) -> Label& {
        auto& label = header.AddLabel(name, text, left, top, width);
        label.SetFont(arial, 9, false, true);
        return label;
    };
    italic(QStringLiteral("pplbEmpresaTitulo"), QStringLiteral("Empresa:"), 0.794, 20.638, 0);
    // The "-" here and in the period line only holds the place until the before-print handler sets
    // the real text. The handler finds both labels by name, so a renamed label must be renamed
    // there too.
    italic(QStringLiteral("pplbEmpresa"), QStringLiteral("-"), 15.61, 20.638, 113.242);
    italic(QStringLiteral("pplbPeriodoTitulo"), QStringLiteral("Período:"), 2.117, 25.4, 0);
    italic(QStringLiteral("pplbPeriodo"), QStringLiteral("-"), 15.61, 25.4, 67.733);
    header.AddLine(QStringLiteral("ppLine2"), 0, 32.808, kFullWidth);
    const struct
    {
        const char* name;
        const char* text;
        double left;
    } headings[] = {
        {"pplbColEmpresa", "Empresa", 0.794},      {"pplbColData", "Data", 13.229},
        {"pplbColChave", "Chave", 40.217},         {"pplbColEspecie", "Espécie", 49.477},
        {"pplbColDocumento", "Documento", 86.519}, {"pplbColDescricao", "Descrição", 107.95}};
    // The captions contain accented letters and are read as UTF-8, while the field names further
    // down are plain ASCII, for which Latin-1 is enough.
    for (const auto& h : headings) {
        header.AddLabel(QString::fromUtf8(h.name), QString::fromUtf8(h.text), h.left, 33.338)
            .SetFont(arial, 8);
    }
    header.AddLine(QStringLiteral("ppLine3"), 0, 37.306, kFullWidth);

    Band& detail = report.Detail();
    detail.SetHeight(3.704);
    // Lets a row become taller than 3.704 mm when its memo needs more lines. Without it the long
    // error text would have no room before the next row.
    detail.SetGrowing(true);
    const struct
    {
        const char* field;
        double left;
        double width;
        Qt::Alignment alignment;
    } columns[] = {{"CODIGO_EMPRESA", 0.529, 11.113, Qt::AlignRight},
                   {"DATA", 13.229, 16.933, Qt::AlignLeft},
                   {"CHAVE", 30.956, 17.463, Qt::AlignRight},
                   {"ESPECIE", 49.213, 35.983, Qt::AlignLeft},
                   {"DOCUMENTO", 86.519, 20.638, Qt::AlignLeft}};
    // Each text is named after its field with "ppDB" in front, so CODIGO_EMPRESA becomes
    // ppDBCODIGO_EMPRESA, the name by which the geometry test looks it up.
    for (const auto& c : columns) {
        const QString field = QString::fromLatin1(c.field);
        auto& text = detail.AddDataText(QStringLiteral("ppDB") + field, field, c.left, 0, c.width);
        text.SetFont(arial, 8);
        text.SetAlignment(c.alignment);
    }
    // The description is the one memo in the band, since it is the text that may run over several
    // lines. The other columns are single data texts.
    detail
        .AddMemo(QStringLiteral("ppDBDESCRICAO_ERRO"), QStringLiteral("DESCRICAO_ERRO"), 107.95, 0,
                 85.461)
        .SetFont(arial, 8);

    Band& footer = report.PageFooter();
    footer.SetHeight(5.027);
    footer.AddLine(QStringLiteral("ppLine4"), 0, 0, kFullWidth);
    footer
        .AddLabel(QStringLiteral("pplbRodape"),
                  QStringLiteral("Valmo - Sistemas Corporativos - RB"), 0, 1)
        .SetFont(arial, 9);
    footer.AddLabel(QStringLiteral("pplbEmissao"), QStringLiteral("Emissão:"), 138.377, 1)
        .SetFont(arial, 9);
    footer.AddSysData(QStringLiteral("ppSysData"), SysDataKind::Date, 153.723, 1).SetFont(arial, 9);
    footer.AddLabel(QStringLiteral("pplbPagina"), QStringLiteral("Pag.:"), 178.859, 1)
        .SetFont(arial, 9);
    // The width is what is left up to the end of the rules, 202.142 - 194.998 = 7.144 mm, so the
    // right-aligned page number ends flush with them.
    auto& page = footer.AddSysData(QStringLiteral("ppSysPagina"), SysDataKind::PageNumber, 194.998,
                                   1, kFullWidth - 194.998);
    page.SetFont(arial, 9);
    page.SetAlignment(Qt::AlignRight);

    // RelatorioBeforePrint: the header lines come from the form's fields.
    report.SetBeforePrint([source](Report& r, bool&) {
        r.Find<Label>(QStringLiteral("pplbEmpresa"))->SetText(source.empresa);
        r.Find<Label>(QStringLiteral("pplbPeriodo"))->SetText(source.periodo);
    });
}

// Builds an error text of exactly 600 characters with one empty line in it. Each sentence has 43
// characters, so the loop stops after 15 of them with 15 x 43 + 14 blanks = 659, enough to be cut
// to 600.
QString LongErrorText()
{
    QStringList sentences;
    for (int i = 1; sentences.join(u' ').size() < 640; ++i)
        sentences << QStringLiteral("Conta%1 sem contrapartida no lote contábil.")
                         .arg(i, 2, 10, QChar(u'0'));
    QString text = sentences.join(u' ');
    // The search includes the blank before the eighth sentence, so replacing one character swaps
    // just that blank for the two line breaks and keeps the sentence whole. The text grows by one
    // character, which the cut below removes again.
    const qsizetype middle = text.indexOf(QStringLiteral(" Conta08"));
    text.replace(middle, 1, QStringLiteral("\n\n")); // an empty line in the middle
    text = text.left(600);
    return text;
}

std::unique_ptr<MemoryCursor> Inconsistencies(const QString& longText)
{
    auto rows = std::make_unique<MemoryCursor>();
    // The company code is a double and the date carries a midnight time, yet the printed report is
    // expected to show the date alone, as in 01/12/2026.
    const auto add = [&](QDate date, const QString& chave, const QString& especie,
                         const QString& documento, const QString& erro) {
        rows->Append({{QStringLiteral("CODIGO_EMPRESA"), 1.0},
                      {QStringLiteral("DATA"), QDateTime(date, QTime(0, 0))},
                      {QStringLiteral("CHAVE"), chave},
                      {QStringLiteral("ESPECIE"), especie},
                      {QStringLiteral("DOCUMENTO"), documento},
                      {QStringLiteral("DESCRICAO_ERRO"), erro}});
    };
    // As the query orders them: by date, then kind.
    add(QDate(2026, 12, 1), QStringLiteral("101"), QStringLiteral("NFE"), QStringLiteral("DOC-A"),
        QStringLiteral("Erro curto um."));
    // The long text goes in the middle row, so the tests can see a row of normal height before it
    // and a row pushed down after it.
    add(QDate(2026, 12, 1), QStringLiteral("102"), QStringLiteral("NFS"), QStringLiteral("DOC-B"),
        longText);
    add(QDate(2026, 12, 2), QStringLiteral("103"), QStringLiteral("CTE"), QStringLiteral("DOC-C"),
        QStringLiteral("Erro curto três."));
    return rows;
}

// The printed text has line breaks where the memo wrapped, so the long text can only be compared
// with the blanks and breaks taken out of both sides.
QString WithoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// Gives each test a freshly built report with three rows, ready to lay out or export. The long
// text is kept beside it so that a test can look for it in the output.
class InconsistencyReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        longText = LongErrorText();
        // Stops the test early if a change to the sentences leaves fewer characters than the cut
        // needs.
        ASSERT_EQ(longText.size(), 600);
        BuildInconsistencyReport(report, {QStringLiteral("EMPRESA DEMO LTDA"),
                                          QStringLiteral("14/12/2026 a 14/12/2026")});
        report.SetCursor(Inconsistencies(longText));
        // A fixed print time makes the date in the footer the same on any day the test is run.
        report.SetPrintDateTime(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    }

    Report report;
    QString longText;
    pdfprobe::ScratchDir dir;
};

TEST_F(InconsistencyReport, PrintsHeaderRowsAndFooter)
{
    const QString path = dir.File(QStringLiteral("inconsistencias.pdf"));
    ASSERT_TRUE(report.ExportPdf(path));
    const pdfprobe::Info info = pdfprobe::ReadInfo(path);
    ASSERT_EQ(info.pages, 1);
    EXPECT_TRUE(info.pageSize.endsWith(QStringLiteral("(A4)"))) << info.pageSize.toStdString();

    const QString text = pdfprobe::Text(path);
    // The texts in reading order: page header, column headings, the three rows, then the footer.
    const QStringList inOrder = {QStringLiteral("Relação Inconsistências Contabilização"),
                                 QStringLiteral("Empresa:"),
                                 QStringLiteral("EMPRESA DEMO LTDA"),
                                 QStringLiteral("Período:"),
                                 QStringLiteral("14/12/2026 a 14/12/2026"),
                                 QStringLiteral("Empresa"),
                                 QStringLiteral("Data"),
                                 QStringLiteral("Chave"),
                                 QStringLiteral("Espécie"),
                                 QStringLiteral("Documento"),
                                 QStringLiteral("Descrição"),
                                 QStringLiteral("01/12/2026"),
                                 QStringLiteral("101"),
                                 QStringLiteral("NFE"),
                                 QStringLiteral("DOC-A"),
                                 QStringLiteral("Erro curto um."),
                                 QStringLiteral("102"),
                                 QStringLiteral("NFS"),
                                 QStringLiteral("DOC-B"),
                                 QStringLiteral("Conta01"),
                                 QStringLiteral("02/12/2026"),
                                 QStringLiteral("103"),
                                 QStringLiteral("CTE"),
                                 QStringLiteral("DOC-C"),
                                 QStringLiteral("Erro curto três."),
                                 QStringLiteral("Valmo - Sistemas Corporativos - RB"),
                                 QStringLiteral("Emissão:"),
                                 QStringLiteral("14/12/2026"),
                                 QStringLiteral("Pag.:"),
                                 QStringLiteral("1")};
    // Each search starts after the previous match, so the order is checked as well as the
    // presence. This also keeps repeated texts apart: the last 14/12/2026 must come after
    // "Emissão:" and cannot be satisfied by the period in the header, and the final "1" must
    // follow "Pag.:".
    qsizetype at = 0;
    for (const QString& expected : inOrder) {
        const qsizetype found = text.indexOf(expected, at);
        // Stops at the first missing text, since the -1 of a failed search would give a wrong
        // starting point for the next one.
        ASSERT_GE(found, 0) << expected.toStdString() << " after position " << at << "\n"
                            << text.toStdString();
        at = found + expected.size();
    }
    // The design captions of the header fields were replaced before printing.
    EXPECT_FALSE(text.contains(QStringLiteral("Empresa: -")));
    // The whole 600-character error text is printed, over several lines.
    EXPECT_TRUE(WithoutBlanks(text).contains(WithoutBlanks(longText)));
}

TEST_F(InconsistencyReport, GeometryFollowsTheDesign)
{
    // Works on the laid-out page in millimetres, without a PDF, so positions can be compared
    // almost exactly.
    const Document doc = report.Layout();
    ASSERT_EQ(doc.PageCount(), 1);
    const Page& page = doc.pages.at(0);
    // Expects exactly one element of that name on the page and returns it, or null if there is
    // none. Names that occur once per row are fetched with Find directly.
    const auto one = [&](const char* name) {
        const auto found = page.Find(QString::fromLatin1(name));
        EXPECT_EQ(found.size(), 1u) << name;
        return found.empty() ? nullptr : found.front();
    };

    const Primitive* title = one("pplbTitulo");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->textRect.right(), kLeftMargin + 99.748 + 97.102, 1e-6);
    EXPECT_NEAR(title->rect.top(), kTopMargin + 11.377, 1e-6);
    EXPECT_TRUE(title->font.bold());
    EXPECT_TRUE(one("pplbEmpresa")->font.italic());
    EXPECT_NEAR(one("ppLine1")->line.x2() - one("ppLine1")->line.x1(), 202.142, 1e-6);

    // Rows start under the 38.1 mm header; the long text makes its row grow.
    const auto codes = page.Find(QStringLiteral("ppDBCODIGO_EMPRESA"));
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_NEAR(codes[0]->rect.top(), kTopMargin + 38.1, 1e-6);
    // The first row has a one-line error text, so it keeps the design height of 3.704 mm.
    EXPECT_NEAR(codes[1]->rect.top() - codes[0]->rect.top(), 3.704, 1e-6);
    for (const Primitive* code : codes) // right-aligned in its box
        EXPECT_NEAR(code->textRect.right(), kLeftMargin + 0.529 + 11.113, 1e-6);

    // The same font as the memo's, so that its line height can turn the height of the memo into a
    // number of lines.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    const double line = TextMetrics(font).LineHeight();
    std::vector<const Primitive*> longRow; // lines of the second row's memo
    for (const Primitive* p : page.Find(QStringLiteral("ppDBDESCRICAO_ERRO"))) {
        EXPECT_LE(p->textRect.width(), 85.461 + 1e-6);
        // Rows count from 0, so 1 is the row with the long text.
        if (p->row == 1)
            longRow.push_back(p);
    }
    // More than four printed lines ensure that the row really had to grow, which the next checks
    // depend on.
    ASSERT_GT(longRow.size(), 4u);
    const double memoBottom = longRow.back()->rect.bottom();
    // The third row begins right where the memo ends, so a grown band adds no space below its
    // text.
    EXPECT_NEAR(codes[2]->rect.top(), memoBottom, 1e-6);
    // One empty line between the paragraphs keeps its room.
    const int lineCount = qRound((memoBottom - longRow.front()->rect.top()) / line);
    // An empty line takes up height but yields no element of its own. Nine line heights, for
    // example, would go with eight elements, hence the one added here.
    EXPECT_EQ(lineCount, static_cast<int>(longRow.size()) + 1);

    const Primitive* pageNumber = one("ppSysPagina");
    ASSERT_NE(pageNumber, nullptr);
    EXPECT_EQ(pageNumber->text, QStringLiteral("1"));
    EXPECT_NEAR(pageNumber->textRect.right(), kLeftMargin + 202.142, 1e-6);
    // The footer sits at the bottom of the page, above the 19.05 mm margin.
    EXPECT_NEAR(one("ppLine4")->rect.top(), 296.863 - 19.05 - 5.027, 0.2); // A4 is 297 high
}

TEST_F(InconsistencyReport, RightAlignedTitleEndsAtItsBoxInThePdf)
{
    const QString path = dir.File(QStringLiteral("titulo.pdf"));
    ASSERT_TRUE(report.ExportPdf(path));
    const auto words = pdfprobe::Words(path);
    // This word occurs only in the title and is its last one, so its right edge is the right edge
    // of the title.
    const auto* last = pdfprobe::FindWord(words, QStringLiteral("Contabilização"));
    ASSERT_NE(last, nullptr);
    // The box ends at 6.35 + 99.748 + 97.102 = 203.2 mm, which is 8 inches or 576 points. The
    // tolerance of one point is about 0.35 mm, much looser than in the layout test because the
    // position is read back from the PDF.
    EXPECT_NEAR(last->xMax, MmToPt(kLeftMargin + 99.748 + 97.102), 1.0);
}

} // namespace

// The accounting inconsistency screen on a freshly seeded database: grid, header lines, failures
// while it is built, and the report printed to PDF and read back.
#include "../report/PdfProbe.h"
#include "../report/QtPrinters.h"
#include "../support/ErpTestDatabase.h"

#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/core/Exception.h"
#include "platform/db/TDataSource.h"
#include "platform/report/DataSetCursor.h"
#include "platform/report/Report.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/TcxGrid.h"
#include "session/RotinasBanco.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using erpdb::AccountingInconsistency;

// The key also yields the document number, so key 103 gives "DOC-103", and the date is taken at
// midnight. Passing `empresa` as a variant lets a caller store something other than company 1.
AccountingInconsistency Row(QDate date, int chave, const QString& especie, const QString& erro,
                            QVariant empresa = 1.0)
{
    return {empresa, QDateTime(date, QTime(0, 0)),        chave,
            especie, QStringLiteral("DOC-%1").arg(chave), erro};
}

// 600 characters in sentences, with an empty line between two paragraphs.
QString LongErrorText()
{
    // The size is checked before a sentence is added. A sentence has 43 characters, so n of them
    // joined by spaces take 44n - 1: 14 give 615, which is still under 640, and 15 give 659, which
    // ends the loop.
    QStringList sentences;
    for (int i = 1; sentences.join(u' ').size() < 640; ++i)
        sentences << QStringLiteral("Conta%1 sem contrapartida no lote contábil.")
                         .arg(i, 2, 10, QChar(u'0'));
    QString text = sentences.join(u' ');
    // Swapping one space for two line feeds makes the text one character longer, 660 in all, so
    // the cut to 600 below always has enough to take. The break falls at index 307, after seven
    // sentences, and the cut ends inside the fourteenth.
    text.replace(text.indexOf(QStringLiteral(" Conta08")), 1, QStringLiteral("\n\n"));
    return text.left(600);
}

// Used on both sides of a comparison, because text read back from a PDF has line breaks where the
// report wrapped it. The parameter is a copy, so the caller's string keeps its blanks.
QString WithoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// Runs statements straight on the database file, as its administrator would.
void AlterDatabase(const QString& path, const char* sql)
{
    // Callers drop their own session before this runs and connect again afterwards, so the new
    // session starts on the altered file. Opening without the create flag makes a wrong path fail
    // here instead of producing an empty database.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    // SQLite allocates the message and hands it to the caller, hence the `sqlite3_free` after the
    // check has used it. On success the pointer stays null, which `sqlite3_free` accepts.
    char* error = nullptr;
    const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(raw);
}

// Gives each test its own database, session, application and scratch directory. A test sets the
// company and records rows first and creates the form last, because the form runs its queries
// while it is being created.
class InconsistencyScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = erp.Connect();
        // Exceptions that the application handles end up in `caught`, where a test can count them.
        // An exception that leaves `Create` does not pass through here, and the two failure tests
        // below rely on that difference.
        app.OnException = [this](const std::exception& e) { caught << ExceptionMessage(e); };
    }

    void SetEmpresa(int code)
    {
        RunSql(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(%1); END;").arg(code));
    }

    // What the failing online accounting records for this session.
    void Record(const QList<AccountingInconsistency>& rows)
    {
        // The rows are first laid down in the database file as the outcome of a failed accounting,
        // then the procedure is called through the open session. Both steps must come before
        // `Create`, or the form opens on a list without them.
        erpdb::SetAccountingFailure(erp.path, false, rows);
        RunSql(QStringLiteral(
            "BEGIN VALMO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
    }

    TF_ProcessarContabilizacaoInconsistencia* Create()
    {
        // The application owns the form, so the tests keep a plain pointer and do not delete it. A
        // failing list query comes out of this call as an exception.
        return app.CreateForm<TF_ProcessarContabilizacaoInconsistencia>();
    }

    // The values of a grid column, top to bottom, every row fetched as scrolling would.
    static QStringList Column(TF_ProcessarContabilizacaoInconsistencia& form, const char* field)
    {
        // The model hands out its rows in portions and `rowCount` covers just those fetched so
        // far. Without the loop, a longer list would be compared by its first portion.
        DataSetModel* model = form.cxGrid1DBTableView1->Model();
        while (model->canFetchMore({}))
            model->fetchMore({});
        const int column = model->ColumnOfField(QString::fromLatin1(field));
        QStringList values;
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->CellText(row, column);
        return values;
    }

    QString Pdf(TF_ProcessarContabilizacaoInconsistencia& form, const QString& name)
    {
        // The check does not stop on failure, so the path is returned either way and the caller
        // then fails on reading the file. Names need to differ only within one test, since the
        // directory belongs to the fixture object.
        const QString path = dir.File(name);
        EXPECT_TRUE(form.ImprimePdf(path));
        return path;
    }

    // Members are destroyed in reverse order, so the application goes before the session its forms
    // query, and the session before the database beneath it. Keep this order when adding members.
    ErpTestDatabase erp;
    std::unique_ptr<TDatabase> db;
    TApplication app;
    ui::testing::ScriptedDialogs dialogs;
    QStringList caught;
    pdfprobe::ScratchDir dir;
};

// Given in the reverse of the expected order, so an unsorted list cannot pass. Date outranks kind:
// CTE comes first in the alphabet but belongs to 2 December, so key 103 is last, while NFE and NFS
// on 1 December give 101 and then 102.
const QList<AccountingInconsistency> kThreeRows = {
    Row(QDate(2026, 12, 2), 103, QStringLiteral("CTE"), QStringLiteral("Erro três.")),
    Row(QDate(2026, 12, 1), 102, QStringLiteral("NFS"), QStringLiteral("Erro dois.")),
    Row(QDate(2026, 12, 1), 101, QStringLiteral("NFE"), QStringLiteral("Erro um.")),
};

TEST_F(InconsistencyScreenTest, ListsAndPrintsTheRowsByDateThenKind)
{
    SetEmpresa(1);
    Record(kThreeRows);
    auto* form = Create();
    EXPECT_TRUE(caught.isEmpty()) << caught.join(u'\n').toStdString();
    // The statement is compared line by line with its indentation, including the last line, which
    // holds a single space. Reformatting the query in the form breaks this check even when its
    // result stays the same.
    EXPECT_EQ(form->Q_Inconsistencia->SQL().Lines(),
              QStringList({"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                           "  from valmo_fis.inconsistencia_contabilizacao i", "order by i.data,",
                           "         i.especie", " "}));

    EXPECT_EQ(Column(*form, "CHAVE"), QStringList({"101", "102", "103"}));
    EXPECT_EQ(Column(*form, "DATA"), QStringList({"01/12/2026", "01/12/2026", "02/12/2026"}));
    const auto& view = *form->cxGrid1DBTableView1;
    ASSERT_EQ(view.FooterSummary.size(), 1);
    EXPECT_EQ(view.SummaryText(view.FooterSummary.first()), QStringLiteral("Total:3"));
    EXPECT_EQ(form->size(), QSize(885, 560));

    // `Layout` gives the placed items of the report without any output device, so the row order
    // can be checked apart from the PDF text read below.
    const report::Document doc = form->Relatorio->Layout();
    ASSERT_EQ(doc.PageCount(), 1);
    EXPECT_EQ(doc.pages[0].Texts(QStringLiteral("ppDBCHAVE")), QStringList({"101", "102", "103"}));

    const QString text = pdfprobe::Text(Pdf(*form, QStringLiteral("tres.pdf")));
    const QString today = datetime::DateToStr(datetime::Now());
    // The expected company name keeps é, ç and ã in lower case among capitals, so a change that
    // converts those letters too fails here. The date 01/12/2026 is listed once although two rows
    // carry it.
    const QStringList inOrder = {QStringLiteral("Relação Inconsistências Contabilização"),
                                 QStringLiteral("Empresa: COMéRCIO DE PEçAS AçãO LTDA"),
                                 QStringLiteral("Período: ") + today + QStringLiteral(" a ") +
                                     today,
                                 QStringLiteral("Descrição"),
                                 QStringLiteral("01/12/2026"),
                                 QStringLiteral("101"),
                                 QStringLiteral("NFE"),
                                 QStringLiteral("DOC-101"),
                                 QStringLiteral("Erro um."),
                                 QStringLiteral("102"),
                                 QStringLiteral("NFS"),
                                 QStringLiteral("Erro dois."),
                                 QStringLiteral("02/12/2026"),
                                 QStringLiteral("103"),
                                 QStringLiteral("CTE"),
                                 QStringLiteral("Erro três."),
                                 QStringLiteral("Valmo - Sistemas Corporativos - RB"),
                                 QStringLiteral("Emissão: ") + today,
                                 QStringLiteral("Pag.:"),
                                 QStringLiteral("1")};
    // Each search starts where the previous hit ended, so the loop proves the order as well as the
    // presence. "101", for instance, is found first as the key, and "DOC-101" must then follow
    // after "NFE".
    qsizetype at = 0;
    for (const QString& expected : inOrder) {
        const qsizetype found = text.indexOf(expected, at);
        // Has to stop the test: going on with -1 would move the start of the next search back near
        // the beginning and make the later results meaningless.
        ASSERT_GE(found, 0) << expected.toStdString() << " after " << at << "\n"
                            << text.toStdString();
        at = found + expected.size();
    }
}

TEST_F(InconsistencyScreenTest, LastColumnTakesTheRestOfTheGridWithoutAHorizontalScrollBar)
{
    // Thirty rows are enough to need a vertical scroll bar at this height. That bar narrows the
    // viewport, which is the case where a last column sized too early would bring up a horizontal
    // bar.
    QList<AccountingInconsistency> rows;
    for (int i = 0; i < 30; ++i)
        rows << Row(QDate(2026, 12, 1), 200 + i, QStringLiteral("NFE"), QStringLiteral("Erro."));
    Record(rows);
    auto* form = Create();
    form->show();
    TcxGridDBTableView& view = *form->cxGrid1DBTableView1;
    QHeaderView& header = *view.horizontalHeader();
    // Returning to 885 after 1200 checks that the last column also gives width back, not just that
    // it grows.
    for (const int width : {885, 1200, 885}) {
        SCOPED_TRACE(width);
        form->resize(width, 560);
        // The view lays out its scroll bars and sections in posted events.
        QTest::qWaitFor([&] {
            return view.verticalScrollBar()->isVisible() &&
                   header.sectionPosition(5) + header.sectionSize(5) == view.viewport()->width();
        });
        ASSERT_TRUE(view.verticalScrollBar()->isVisible());
        EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
        EXPECT_EQ(header.sectionPosition(5) + header.sectionSize(5), view.viewport()->width());
        // "Descrição" is not cut.
        EXPECT_GT(header.sectionSize(5),
                  header.fontMetrics().horizontalAdvance(QStringLiteral("Descrição")) + 8);
    }
}

TEST_F(InconsistencyScreenTest, FooterShowsTheCountUnderTheCompanyColumn)
{
    Record(kThreeRows);
    auto* form = Create();
    form->show();
    // Layout work is posted when the form is shown. It has to run before the footer is grabbed, or
    // the picture and the column positions would not belong together.
    QCoreApplication::processEvents();
    TcxGridDBTableView& view = *form->cxGrid1DBTableView1;
    QWidget* footer = form->cxGrid1->findChild<QWidget*>(QStringLiteral("Footer"));
    ASSERT_TRUE(footer && footer->isVisible());
    const QImage image = footer->grab().toImage();
    // Dark (text) pixels of the footer within each column's span.
    const auto inked = [&](int column) {
        // Takes the left edge of the column from viewport to grid coordinates and subtracts the
        // footer's own offset, which gives an x within the grabbed picture.
        const int left =
            view.viewport()
                ->mapTo(form->cxGrid1,
                        QPoint(view.horizontalHeader()->sectionViewportPosition(column), 0))
                .x() -
            footer->x();
        const int right = left + view.horizontalHeader()->sectionSize(column);
        int dark = 0;
        // Columns may reach beyond the picture on either side, so the span is clamped to it. Two
        // pixel rows at the top and bottom are left out, which keeps a frame line from counting as
        // text.
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
            for (int y = 2; y < image.height() - 2; ++y)
                dark += image.pixelColor(x, y).lightness() < 100;
        return dark;
    };
    EXPECT_GT(inked(0), 20); // "Total:3"
    for (int column = 1; column < 6; ++column)
        EXPECT_EQ(inked(column), 0) << column;
}

TEST_F(InconsistencyScreenTest, ReportGeometryFollowsTheDesignInsideThePageMargins)
{
    const QString erro = LongErrorText();
    Record({Row(QDate(2026, 12, 1), 101, QStringLiteral("NFE"), QStringLiteral("Erro um.")),
            Row(QDate(2026, 12, 1), 102, QStringLiteral("NFS"), erro),
            Row(QDate(2026, 12, 2), 103, QStringLiteral("CTE"), QStringLiteral("Erro três."))});
    auto* form = Create();
    const report::Document doc = form->Relatorio->Layout();
    ASSERT_EQ(doc.PageCount(), 1);
    const report::Page& page = doc.pages.at(0);
    // Expects exactly one item of that name. When none is found it returns an empty static item,
    // so the remaining measurements still run and report, and the returned reference stays valid.
    const auto one = [&](const char* name) -> const report::Primitive& {
        const auto found = page.Find(QString::fromLatin1(name));
        EXPECT_EQ(found.size(), 1u) << name;
        static const report::Primitive none;
        return found.empty() ? none : *found.front();
    };

    // Positions on the paper (millimetres): left and top margins 6.35.
    EXPECT_NEAR(one("pplbTitulo").textRect.right(), 203.2, 1e-6);
    EXPECT_NEAR(one("pplbTitulo").rect.top(), 17.727, 1e-6);
    EXPECT_TRUE(one("pplbTitulo").font.bold());
    EXPECT_TRUE(one("pplbEmpresa").font.italic());
    EXPECT_NEAR(one("ppLine1").line.x2() - one("ppLine1").line.x1(), 202.142, 1e-6);

    // Rows start under the 38.1 mm header; the long text makes its row grow.
    const auto codes = page.Find(QStringLiteral("ppDBCODIGO_EMPRESA"));
    ASSERT_EQ(codes.size(), 3u);
    // 6.35 mm of top margin plus the 38.1 mm header give 44.45. The next check takes 3.704 mm as
    // the height of a row whose text fits on one line.
    EXPECT_NEAR(codes[0]->rect.top(), 44.45, 1e-6);
    EXPECT_NEAR(codes[1]->rect.top() - codes[0]->rect.top(), 3.704, 1e-6);
    for (const report::Primitive* code : codes) // right-aligned in its box
        EXPECT_NEAR(code->textRect.right(), 17.992, 1e-6);
    // Rows count from 0, so row 1 is the record with the long text. Each of its wrapped lines is a
    // separate item, and none may be wider than the 85.461 mm box.
    std::vector<const report::Primitive*> longRow;
    for (const report::Primitive* p : page.Find(QStringLiteral("ppDBDESCRICAO_ERRO"))) {
        EXPECT_LE(p->textRect.width(), 85.461 + 1e-6);
        if (p->row == 1)
            longRow.push_back(p);
    }
    ASSERT_GT(longRow.size(), 4u);
    // The third record must begin exactly where the last wrapped line ends, so the grown row
    // neither overlaps its neighbour nor leaves a gap.
    EXPECT_NEAR(codes[2]->rect.top(), longRow.back()->rect.bottom(), 1e-6);

    // The page number ends at the right margin (A4: 210 - 6.35), inside what printers print.
    const report::Primitive& pagina = one("ppSysDataPagina");
    EXPECT_EQ(pagina.text, QStringLiteral("1"));
    EXPECT_FALSE(pagina.clip);
    EXPECT_NEAR(pagina.textRect.right(), 203.65, 1e-6);
    // The footer sits at the bottom of the page, above the 19.05 mm margin.
    EXPECT_NEAR(one("ppLine4").rect.top(), 272.786, 0.2);
}

TEST_F(InconsistencyScreenTest, RightAlignedTitleEndsAtItsBoxInThePdf)
{
    Record(kThreeRows);
    auto* form = Create();
    const auto words = pdfprobe::Words(Pdf(*form, QStringLiteral("titulo.pdf")));
    const auto* last = pdfprobe::FindWord(words, QStringLiteral("Contabilização"));
    ASSERT_NE(last, nullptr);
    // PDF positions are in points, 72 to the inch: 203.2 / 25.4 * 72 = 576. The tolerance of one
    // point is about 0.35 mm.
    EXPECT_NEAR(last->xMax, 576.0, 1.0); // 203.2 mm
}

TEST_F(InconsistencyScreenTest, LongErrorTextIsCutInTheGridButPrintedWhole)
{
    const QString erro = LongErrorText();
    ASSERT_EQ(erro.size(), 600);
    Record({Row(QDate(2026, 12, 1), 101, QStringLiteral("NFE"), erro)});
    auto* form = Create();

    // The grid shows the column that the query cuts to 250 characters, while the report prints the
    // uncut field. The paragraph break lies at index 307, so it is not part of what the grid
    // shows.
    EXPECT_EQ(Column(*form, "DESCRICAO"), QStringList{erro.left(250)});

    const report::Document doc = form->Relatorio->Layout();
    EXPECT_GT(doc.pages[0].Texts(QStringLiteral("ppDBDESCRICAO_ERRO")).size(), 4);
    const QString text = pdfprobe::Text(Pdf(*form, QStringLiteral("longo.pdf")));
    EXPECT_TRUE(WithoutBlanks(text).contains(WithoutBlanks(erro))) << text.toStdString();
}

TEST_F(InconsistencyScreenTest, HeaderNamesTheCurrentCompanyAndTodayTwice)
{
    RunSql(QStringLiteral("INSERT INTO VALMO_FIS.EMPRESA(CODIGO_EMPRESA, RAZAO_SOCIAL) "
                          "VALUES (7, 'Transportes Rio Ltda')"));
    const struct
    {
        const char* name;
        std::optional<int> empresa; // none: the session never set one
        QString expected;
    } cases[] = {
        {"company 7", 7, QStringLiteral("TRANSPORTES RIO LTDA")},
        {"company 0", 0, QStringLiteral("<Todas>")},
        {"no company", std::nullopt, QStringLiteral("<Todas>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old session is closed first. Assigning the new connection directly would open it
        // while the old one still existed, and the last case needs a session in which no company
        // was ever set.
        db.reset();
        db = erp.Connect(); // a new session
        if (c.empresa)
            SetEmpresa(*c.empresa);
        auto* form = Create();
        EXPECT_EQ(form->sEmpresaContabil, c.expected);

        // The back reference `\1` requires the second date to equal the first, so "01/12/2026 a
        // 02/12/2026" would not match.
        const QRegularExpression period(QStringLiteral("^(\\d\\d/\\d\\d/\\d{4}) a \\1$"));
        const auto match = period.match(form->sPeriodoContabil);
        ASSERT_TRUE(match.hasMatch()) << form->sPeriodoContabil.toStdString();
        EXPECT_EQ(match.captured(1), datetime::DateToStr(DataHoraServidor()));

        const report::Document doc = form->Relatorio->Layout();
        EXPECT_EQ(doc.pages[0].Texts(QStringLiteral("pplbEmpresa")), QStringList{c.expected});
        EXPECT_EQ(doc.pages[0].Texts(QStringLiteral("pplbPeriodo")),
                  QStringList{form->sPeriodoContabil});
        // Releases the form before the next round closes the session it was created on.
        form->Free();
    }
    EXPECT_TRUE(caught.isEmpty());
}

TEST_F(InconsistencyScreenTest, FailingHeaderQueryIsReportedAndTheScreenStillCreated)
{
    // The session is closed before the catalog entry goes and a new one is opened after it, so the
    // form meets a package function that cannot be found.
    db.reset();
    AlterDatabase(erp.path, "DELETE FROM ORA_CATALOG WHERE OBJECT_NAME = 'PKG_VALMO.GET_EMPRESA'");
    db = erp.Connect();
    Record(kThreeRows);

    auto* form = Create();
    ASSERT_NE(form, nullptr);
    // One failing query leaves both header texts empty, the period included, but the list is still
    // loaded and the application keeps the form.
    ASSERT_EQ(caught.size(), 1);
    EXPECT_FALSE(caught.first().isEmpty());
    EXPECT_TRUE(form->sEmpresaContabil.isEmpty());
    EXPECT_TRUE(form->sPeriodoContabil.isEmpty());
    EXPECT_EQ(Column(*form, "CHAVE").size(), 3);
    EXPECT_TRUE(app.Owned().contains(form));
}

TEST_F(InconsistencyScreenTest, FailingListQueryFailsTheCreation)
{
    db.reset();
    AlterDatabase(erp.path,
                  "DELETE FROM ORA_CATALOG WHERE OBJECT_NAME = 'INCONSISTENCIA_CONTABILIZACAO'");
    db = erp.Connect();

    // Counted before the attempt and compared after it, to show that a form whose creation threw
    // is not left among the application's forms.
    const qsizetype owned = app.Owned().size();
    EXPECT_THROW(Create(), EDatabaseError);
    EXPECT_EQ(app.Owned().size(), owned);
    EXPECT_TRUE(caught.isEmpty());
}

TEST_F(InconsistencyScreenTest, PrintButtonPrintsThroughThePrintDialogAndPreviewShowsTheSame)
{
    Record(kThreeRows);
    auto* form = Create();
    const QString path = dir.File(QStringLiteral("impressora.pdf"));
    // The person at the print dialog chooses to print into a file.
    dialogs.OnDialog([&](QDialog& dialog) {
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog))
            print->printer()->setOutputFileName(path);
        return int(QDialog::Accepted);
    });
    form->B_Imprime->click();

    EXPECT_EQ(dialogs.ShownDialogs(), QStringList{QStringLiteral("QPrintDialog")});
    EXPECT_EQ(form->Relatorio->Device(), report::OutputDevice::Printer);
    EXPECT_TRUE(caught.isEmpty()) << caught.join(u'\n').toStdString();
    ASSERT_TRUE(QFile::exists(path));
    const QString text = pdfprobe::Text(path);
    for (const char* chave : {"101", "102", "103"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(chave))) << chave;

    // The list of shown dialogs keeps growing over the test, so the second check expects the print
    // dialog from before and then the preview.
    EXPECT_TRUE(form->Visualiza());
    EXPECT_EQ(dialogs.ShownDialogs(),
              (QStringList{QStringLiteral("QPrintDialog"), QStringLiteral("QPrintPreviewDialog")}));
}

TEST_F(InconsistencyScreenTest, EveryPageHasTheHeaderAndItsNumber)
{
    QList<AccountingInconsistency> rows;
    for (int i = 0; i < 90; ++i)
        rows << Row(QDate(2026, 12, 1).addDays(i / 10), 1000 + i, QStringLiteral("NFE"),
                    QStringLiteral("Erro %1.").arg(i));
    Record(rows);
    auto* form = Create();

    const QStringList pages = pdfprobe::PageTexts(Pdf(*form, QStringLiteral("paginas.pdf")));
    ASSERT_GE(pages.size(), 2);
    for (int n = 0; n < pages.size(); ++n) {
        SCOPED_TRACE(n + 1);
        EXPECT_TRUE(pages[n].contains(QStringLiteral("Relação Inconsistências Contabilização")));
        EXPECT_TRUE(pages[n].contains(QStringLiteral("Documento")));
        // Anchored at the end, so the number must be the last text of the page. Without the
        // anchor, the pattern for page 1 would also accept "Pag.: 12".
        const QRegularExpression number(QStringLiteral("Pag\\.:\\s+%1\\s*$").arg(n + 1));
        EXPECT_TRUE(number.match(pages[n].trimmed()).hasMatch()) << pages[n].toStdString();
    }
}

TEST_F(InconsistencyScreenTest, PrintingLeavesTheGridOnItsRow)
{
    Record(kThreeRows);
    auto* form = Create();
    // Record numbers start at 1 and grid rows at 0, so record 2 is row 1 in the last check. Both
    // are checked because the query and the view each hold a position.
    form->Q_Inconsistencia->SetRecNo(2);
    Pdf(*form, QStringLiteral("linha.pdf"));
    EXPECT_EQ(form->Q_Inconsistencia->RecNo(), 2);
    EXPECT_EQ(form->cxGrid1DBTableView1->currentIndex().row(), 1);
}

} // namespace

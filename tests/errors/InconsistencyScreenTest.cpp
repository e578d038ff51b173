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

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using erpdb::AccountingInconsistency;

AccountingInconsistency Row(QDate date, int chave, const QString& especie, const QString& erro,
                            QVariant empresa = 1.0)
{
    return {empresa, QDateTime(date, QTime(0, 0)),        chave,
            especie, QStringLiteral("DOC-%1").arg(chave), erro};
}

// 600 characters in sentences, with an empty line between two paragraphs.
QString LongErrorText()
{
    QStringList sentences;
    for (int i = 1; sentences.join(u' ').size() < 640; ++i)
        sentences << QStringLiteral("Conta%1 sem contrapartida no lote contábil.")
                         .arg(i, 2, 10, QChar(u'0'));
    QString text = sentences.join(u' ');
    text.replace(text.indexOf(QStringLiteral(" Conta08")), 1, QStringLiteral("\n\n"));
    return text.left(600);
}

QString WithoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// Runs statements straight on the database file, as its administrator would.
void AlterDatabase(const QString& path, const char* sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(raw, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(raw);
}

class InconsistencyScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = erp.Connect();
        app.OnException = [this](const std::exception& e) { caught << ExceptionMessage(e); };
    }

    void SetEmpresa(int code)
    {
        RunSql(QStringLiteral("BEGIN VALMO.PKG_VALMO.SET_EMPRESA(%1); END;").arg(code));
    }

    // What the failing online accounting records for this session.
    void Record(const QList<AccountingInconsistency>& rows)
    {
        erpdb::SetAccountingFailure(erp.path, false, rows);
        RunSql(QStringLiteral(
            "BEGIN VALMO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
    }

    TF_ProcessarContabilizacaoInconsistencia* Create()
    {
        return app.CreateForm<TF_ProcessarContabilizacaoInconsistencia>();
    }

    // The values of a grid column, top to bottom, every row fetched as scrolling would.
    static QStringList Column(TF_ProcessarContabilizacaoInconsistencia& form, const char* field)
    {
        TDataSetModel* model = form.cxGrid1DBTableView1->Model();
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
        const QString path = dir.File(name);
        EXPECT_TRUE(form.ImprimePdf(path));
        return path;
    }

    ErpTestDatabase erp;
    std::unique_ptr<TDatabase> db;
    TApplication app;
    ui::testing::ScriptedDialogs dialogs;
    QStringList caught;
    pdfprobe::ScratchDir dir;
};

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
    EXPECT_EQ(form->Q_Inconsistencia->SQL().Lines(),
              QStringList({"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                           "  from valmo_fis.inconsistencia_contabilizacao i", "order by i.data,",
                           "         i.especie", " "}));

    EXPECT_EQ(Column(*form, "CHAVE"), QStringList({"101", "102", "103"}));
    EXPECT_EQ(Column(*form, "DATA"), QStringList({"01/12/2026", "01/12/2026", "02/12/2026"}));
    const auto& view = *form->cxGrid1DBTableView1;
    ASSERT_EQ(view.FooterSummary.size(), 1);
    EXPECT_EQ(view.SummaryText(view.FooterSummary.first()), QStringLiteral("Total:3"));
    // On screen at its size, footer painted.
    EXPECT_EQ(form->size(), QSize(885, 560));
    EXPECT_FALSE(form->grab().isNull());

    const report::Document doc = form->Relatorio->Layout();
    ASSERT_EQ(doc.PageCount(), 1);
    EXPECT_EQ(doc.pages[0].Texts(QStringLiteral("ppDBCHAVE")), QStringList({"101", "102", "103"}));

    const QString text = pdfprobe::Text(Pdf(*form, QStringLiteral("tres.pdf")));
    const QString today = datetime::DateToStr(datetime::Now());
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
    qsizetype at = 0;
    for (const QString& expected : inOrder) {
        const qsizetype found = text.indexOf(expected, at);
        ASSERT_GE(found, 0) << expected.toStdString() << " after " << at << "\n"
                            << text.toStdString();
        at = found + expected.size();
    }
}

TEST_F(InconsistencyScreenTest, LongErrorTextIsCutInTheGridButPrintedWhole)
{
    const QString erro = LongErrorText();
    ASSERT_EQ(erro.size(), 600);
    Record({Row(QDate(2026, 12, 1), 101, QStringLiteral("NFE"), erro)});
    auto* form = Create();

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
        db.reset();
        db = erp.Connect(); // a new session
        if (c.empresa)
            SetEmpresa(*c.empresa);
        auto* form = Create();
        EXPECT_EQ(form->sEmpresaContabil, c.expected);

        const QRegularExpression period(QStringLiteral("^(\\d\\d/\\d\\d/\\d{4}) a \\1$"));
        const auto match = period.match(form->sPeriodoContabil);
        ASSERT_TRUE(match.hasMatch()) << form->sPeriodoContabil.toStdString();
        EXPECT_EQ(match.captured(1), datetime::DateToStr(DataHoraServidor()));

        const report::Document doc = form->Relatorio->Layout();
        EXPECT_EQ(doc.pages[0].Texts(QStringLiteral("pplbEmpresa")), QStringList{c.expected});
        EXPECT_EQ(doc.pages[0].Texts(QStringLiteral("pplbPeriodo")),
                  QStringList{form->sPeriodoContabil});
        form->Free();
    }
    EXPECT_TRUE(caught.isEmpty());
}

TEST_F(InconsistencyScreenTest, FailingHeaderQueryIsReportedAndTheScreenStillCreated)
{
    db.reset();
    AlterDatabase(erp.path, "DELETE FROM ORA_CATALOG WHERE OBJECT_NAME = 'PKG_VALMO.GET_EMPRESA'");
    db = erp.Connect();
    Record(kThreeRows);

    auto* form = Create();
    ASSERT_NE(form, nullptr);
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
    QStringList shown;
    // The person at the print dialog chooses to print into a file.
    form->Relatorio->SetModalExec([&](QDialog& dialog) {
        shown << QString::fromLatin1(dialog.metaObject()->className());
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog))
            print->printer()->setOutputFileName(path);
        return int(QDialog::Accepted);
    });
    form->B_Imprime->click();

    EXPECT_EQ(shown, QStringList{QStringLiteral("QPrintDialog")});
    EXPECT_EQ(form->Relatorio->Device(), report::OutputDevice::Printer);
    EXPECT_TRUE(caught.isEmpty()) << caught.join(u'\n').toStdString();
    ASSERT_TRUE(QFile::exists(path));
    const QString text = pdfprobe::Text(path);
    for (const char* chave : {"101", "102", "103"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(chave))) << chave;

    shown.clear();
    EXPECT_TRUE(form->Visualiza());
    EXPECT_EQ(shown, QStringList{QStringLiteral("QPrintPreviewDialog")});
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
        const QRegularExpression number(QStringLiteral("Pag\\.:\\s+%1\\s*$").arg(n + 1));
        EXPECT_TRUE(number.match(pages[n].trimmed()).hasMatch()) << pages[n].toStdString();
    }
}

TEST_F(InconsistencyScreenTest, PrintingLeavesTheGridOnItsRow)
{
    Record(kThreeRows);
    auto* form = Create();
    form->Q_Inconsistencia->SetRecNo(2);
    Pdf(*form, QStringLiteral("linha.pdf"));
    EXPECT_EQ(form->Q_Inconsistencia->RecNo(), 2);
    EXPECT_EQ(form->cxGrid1DBTableView1->currentIndex().row(), 1);
}

} // namespace

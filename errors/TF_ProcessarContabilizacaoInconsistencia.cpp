/*
 * Lists the rows of valmo_fis.inconsistencia_contabilizacao in a grid and prints the same rows as
 * an A4 report. The constructor builds query, data source, grid and report layout in that order
 * and opens the query near its end, so grid and report share one dataset through
 * DS_Inconsistencia. FormCreate fills the two header texts and RelatorioBeforePrint copies them
 * into the report, so a run started before FormCreate would print them empty. The three output
 * methods differ in the device they set before calling Run, which prints and puts the grid back on
 * its row.
 */
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include "platform/core/Variant.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/report/DataSetCursor.h"
#include "platform/report/Report.h"
#include "platform/ui/Guard.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/grid/TcxGrid.h"
#include "session/RotinasBanco.h"

#include <QAction>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kScreenWidth = 885;
constexpr int kScreenHeight = 560;

// The rows, by date and kind; DESCRICAO is the start of the error text that the grid shows.
const char* const kStatement[] = {
    "select i.*,",
    "       substr(i.descricao_erro, 1, 250) descricao",
    "  from valmo_fis.inconsistencia_contabilizacao i",
    "order by i.data,",
    "         i.especie",
    " ",
};

// Grid columns: name, field, width; captions come from retranslateUi.
struct ColumnDef
{
    const char* name;
    const char* field;
    int width;
};
// retranslateUi pairs this table with its captions by index, so both must keep the same order and
// length; a column added only here would read past the end of the captions.
constexpr ColumnDef kColumns[] = {
    {"cxGrid1DBTableView1CODIGO_EMPRESA", "CODIGO_EMPRESA", 76},
    {"cxGrid1DBTableView1DATA", "DATA", 74},
    {"cxGrid1DBTableView1CHAVE", "CHAVE", 69},
    {"cxGrid1DBTableView1ESPECIE", "ESPECIE", 126},
    {"cxGrid1DBTableView1DOCUMENTO", "DOCUMENTO", 146},
    // The rest of the grid's width: the grid stretches its last column, which shrinks back to
    // this width (its caption) when the vertical scroll bar takes room.
    {"cxGrid1DBTableView1DESCRICAO", "DESCRICAO", 80},
};

// Report geometry, millimetres inside the band.
constexpr double kFullWidth = 202.142;

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    SetClientSize(kScreenWidth, kScreenHeight);

    ToolButton1 = ToolBar1->addSeparator();
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    B_Imprime = AddToolButton(QStringLiteral("B_Imprime"), tr("&Imprime"), ui::Glyph::Print,
                              tr("Imprimir o relatório"), true);
    ui::connectGuarded(B_Imprime, &QAbstractButton::clicked, this,
                       &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    // m_query owns the dataset and Q_Inconsistencia is a plain alias of it. The same split holds
    // for m_pipeline with Q_Relatorio and m_report with Relatorio.
    m_query = std::make_unique<TQuery>();
    Q_Inconsistencia = m_query.get();
    Q_Inconsistencia->Name = QStringLiteral("Q_Inconsistencia");
    Q_Inconsistencia->DatabaseName = QStringLiteral("Data_Base");
    for (const char* line : kStatement)
        Q_Inconsistencia->SQL().Add(QString::fromLatin1(line));

    // A Qt child of the form, so it is deleted by the base class's destructor, after the
    // unique_ptr members are gone. This is why the destructor below detaches it from the query.
    DS_Inconsistencia = new TDataSource(this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

    cxGrid1 = new TcxGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1 = cxGrid1->View();
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->SetDataSource(DS_Inconsistencia);
    cxGrid1->SetLookAndFeel(TcxLookAndFeelKind::lfOffice11);
    cxGrid1DBTableView1->FooterVisible = true;
    cxGrid1DBTableView1->FooterSummary = {
        {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Total:,0")}};
    ClientLayout()->addWidget(cxGrid1, 1);

    // The report reads through the same data source as the grid, so printing moves the row the
    // grid stands on.
    m_pipeline = std::make_unique<report::DataSetCursor>(DS_Inconsistencia);
    Q_Relatorio = m_pipeline.get();
    m_report = std::make_unique<report::Report>();
    Relatorio = m_report.get();
    // Needs Relatorio and Q_Relatorio already set, since it dereferences the first and hands it
    // the second.
    BuildReport();

    // The columns and captions are set only there, and it dereferences B_Imprime and the grid
    // view, so it has to follow their creation.
    retranslateUi();
    Q_Inconsistencia->Open();
    // The footer is worked out once the rows are there; its summary was declared while the query
    // was still closed.
    cxGrid1->UpdateFooter();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // Controls and pipeline let go of the dataset before it is destroyed.
    m_report.reset();
    // After the report, which was given this cursor by SetCursor in BuildReport.
    m_pipeline.reset();
    // m_query is destroyed right after this body, before the data source; without this line the
    // data source would keep a pointer to a dead query.
    DS_Inconsistencia->SetDataSet(nullptr);
}

void TF_ProcessarContabilizacaoInconsistencia::retranslateUi()
{
    TF_Single_Form5::retranslateUi();
    SetCaption(tr("Inconsistências Contábeis"));
    B_Imprime->SetCaption(tr("&Imprime"));
    B_Imprime->SetHint(tr("Imprimir o relatório"));
    cxGrid1DBTableView1->setAccessibleName(Caption());

    const QString captions[] = {tr("Empresa"), tr("Data"),      tr("Chave"),
                                tr("Espécie"), tr("Documento"), tr("Descrição")};
    QList<GridColumn> columns;
    // Index 3, for example, joins field ESPECIE and width 126 with the caption "Espécie".
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        GridColumn column;
        column.Name = QString::fromLatin1(kColumns[i].name);
        column.FieldName = QString::fromLatin1(kColumns[i].field);
        column.Caption = captions[i];
        column.Width = kColumns[i].width;
        column.HeaderAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
        columns.append(column);
    }
    cxGrid1DBTableView1->SetColumns(columns);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    TF_Single_Form5::FormCreate();
    ui::runGuarded([this] {
        // The company comes first: if the period fails afterwards, the company text is already in
        // place.
        sEmpresaContabil = NomeEmpresa(variant::ToFloat(EmpresaAtual()));
        // Both ends are the server's current date. The text is only a heading; the statement has
        // no condition on the date.
        sPeriodoContabil = datetime::DateToStr(DataHoraServidor()) + QStringLiteral(" a ") +
                           datetime::DateToStr(DataHoraServidor());
    });
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(report::Report& sender,
                                                                    bool& printIt)
{
    // The results of Find are used without a test, so these two names must stay equal to the ones
    // BuildReport gives the labels.
    sender.Find<report::Label>(QStringLiteral("pplbEmpresa"))->SetText(sEmpresaContabil);
    sender.Find<report::Label>(QStringLiteral("pplbPeriodo"))->SetText(sPeriodoContabil);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    Relatorio->SetDevice(report::OutputDevice::Printer);
    Run();
}

bool TF_ProcessarContabilizacaoInconsistencia::ImprimePdf(const QString& path)
{
    // The device is set on every call because the three outputs share one Relatorio, which would
    // otherwise keep the device of the previous run.
    Relatorio->SetDevice(report::OutputDevice::Pdf);
    Relatorio->SetOutputFileName(path);
    return Run();
}

bool TF_ProcessarContabilizacaoInconsistencia::Visualiza()
{
    Relatorio->SetDevice(report::OutputDevice::Screen);
    return Run();
}

// Common end of the three outputs; the caller has to set the device first. The guard acts when the
// function is left, so the row is restored after Print has finished with the dataset.
bool TF_ProcessarContabilizacaoInconsistencia::Run()
{
    // A run that fails half-way still returns the grid to its row.
    const auto restore = qScopeGuard([this] { Q_Relatorio->RestorePosition(); });
    return Relatorio->Print(this);
}

// The layout, A4 portrait; positions and sizes in millimetres inside each band, texts in Arial.
void TF_ProcessarContabilizacaoInconsistencia::BuildReport()
{
    report::Report& r = *Relatorio;
    const QString title = QStringLiteral("Relação Inconsistências Contabilização");
    const QString arial = QStringLiteral("Arial");
    r.SetTitle(title);
    r.SetPageSizeMm(210.079, 296.863);
    r.SetOrientation(QPageLayout::Portrait);
    r.SetMarginsMm(6.35, 6.35, 6.35, 19.05);
    r.SetCursor(Q_Relatorio);

    report::Band& header = r.PageHeader();
    header.SetPrintOn(report::BandPages::EveryPage);
    header.SetHeight(38.1);
    // The right edge lies at 99.748 + 97.102 = 196.85 mm, and the text is aligned to it.
    auto& titulo = header.AddLabel(QStringLiteral("pplbTitulo"), title, 99.748, 11.377, 97.102);
    titulo.SetFont(arial, 14, true);
    titulo.SetAlignment(Qt::AlignRight);
    header.AddLine(QStringLiteral("ppLine1"), 0.265, 18.256, kFullWidth);
    const auto italic = [&](const char* name, const QString& text, double left, double top,
                            double width) {
        header.AddLabel(QString::fromLatin1(name), text, left, top, width)
            .SetFont(arial, 9, false, true);
    };
    italic("pplbTituloEmpresa", QStringLiteral("Empresa:"), 0.794, 20.638, 0);
    // The dash is replaced before each print by RelatorioBeforePrint. This label and pplbPeriodo
    // carry a real width, unlike the fixed captions that pass 0, because their final text is not
    // known here.
    italic("pplbEmpresa", QStringLiteral("-"), 15.61, 20.638, 113.242);
    italic("pplbTituloPeriodo", QStringLiteral("Período:"), 2.117, 25.4, 0);
    italic("pplbPeriodo", QStringLiteral("-"), 15.61, 25.4, 67.733);
    header.AddLine(QStringLiteral("ppLine2"), 0, 32.808, kFullWidth);
    // The left edges follow the detail columns, except that "Chave" starts at 40.217 to stand over
    // the right end of its right-aligned box, which runs from 30.956 to 48.419.
    const struct
    {
        const char* name;
        QString text;
        double left;
    } headings[] = {
        {"pplbColEmpresa", QStringLiteral("Empresa"), 0.794},
        {"pplbColData", QStringLiteral("Data"), 13.229},
        {"pplbColChave", QStringLiteral("Chave"), 40.217},
        {"pplbColEspecie", QStringLiteral("Espécie"), 49.477},
        {"pplbColDocumento", QStringLiteral("Documento"), 86.519},
        {"pplbColDescricao", QStringLiteral("Descrição"), 107.95},
    };
    for (const auto& h : headings)
        header.AddLabel(QString::fromLatin1(h.name), h.text, h.left, 33.338).SetFont(arial, 8);
    header.AddLine(QStringLiteral("ppLine3"), 0, 37.306, kFullWidth);

    // The memo below prints DESCRICAO_ERRO itself, which the statement brings in with i.*, while
    // the grid shows the alias DESCRICAO cut at 250 characters.
    report::Band& detail = r.Detail();
    detail.SetHeight(3.704);
    detail.SetGrowing(true);
    // Each box ends before the next begins: CODIGO_EMPRESA ends at 0.529 + 11.113 = 11.642 and
    // DATA starts at 13.229; DOCUMENTO ends at 107.157 and the memo starts at 107.95. Widening one
    // means moving those to its right.
    const struct
    {
        const char* field;
        double left;
        double width;
        Qt::Alignment alignment;
    } fields[] = {{"CODIGO_EMPRESA", 0.529, 11.113, Qt::AlignRight},
                  {"DATA", 13.229, 16.933, Qt::AlignLeft},
                  {"CHAVE", 30.956, 17.463, Qt::AlignRight},
                  {"ESPECIE", 49.213, 35.983, Qt::AlignLeft},
                  {"DOCUMENTO", 86.519, 20.638, Qt::AlignLeft}};
    for (const auto& f : fields) {
        const QString field = QString::fromLatin1(f.field);
        auto& text = detail.AddDataText(QStringLiteral("ppDB") + field, field, f.left, 0, f.width);
        text.SetFont(arial, 8);
        text.SetAlignment(f.alignment);
    }
    // The whole error text, wrapped, empty lines kept, the band growing with it.
    detail
        .AddMemo(QStringLiteral("ppDBDESCRICAO_ERRO"), QStringLiteral("DESCRICAO_ERRO"), 107.95, 0,
                 85.461)
        .SetFont(arial, 8);

    report::Band& footer = r.PageFooter();
    footer.SetPrintOn(report::BandPages::EveryPage);
    footer.SetHeight(5.027);
    footer.AddLine(QStringLiteral("ppLine4"), 0, 0, kFullWidth);
    footer
        .AddLabel(QStringLiteral("pplbRodape"),
                  QStringLiteral("Valmo - Sistemas Corporativos - RB"), 0, 1)
        .SetFont(arial, 9);
    footer.AddLabel(QStringLiteral("pplbEmissao"), QStringLiteral("Emissão:"), 138.377, 1)
        .SetFont(arial, 9);
    footer.AddSysData(QStringLiteral("ppSysDataEmissao"), report::SysDataKind::Date, 153.723, 1)
        .SetFont(arial, 9);
    footer.AddLabel(QStringLiteral("pplbPagina"), QStringLiteral("Pag.:"), 178.859, 1)
        .SetFont(arial, 9);
    // Its box (as wide as designed) ends at the page's right margin, where printers still print.
    constexpr double kPaginaWidth = kFullWidth - 194.998;
    // The width is 202.142 - 194.998 = 7.144 mm. The left edge is counted back from the band's
    // real width: a band of 197.379 mm would put it at 190.235.
    auto& pagina =
        footer.AddSysData(QStringLiteral("ppSysDataPagina"), report::SysDataKind::PageNumber,
                          r.BandWidthMm() - kPaginaWidth, 1, kPaginaWidth);
    pagina.SetFont(arial, 9);
    pagina.SetAlignment(Qt::AlignRight);

    // Capturing this is sound because the form owns the report and destroys it in its own
    // destructor.
    r.SetBeforePrint(
        [this](report::Report& sender, bool& printIt) { RelatorioBeforePrint(sender, printIt); });
}

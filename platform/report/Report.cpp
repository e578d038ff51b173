/*
 * Holds a report's settings, bands and cursor, and carries a run from the before-print hook to the
 * output. The output methods call Layout() first, return false when the hook cancelled the run,
 * and otherwise paint the finished Document. The preview and its PDF action share that one
 * Document, so repainting or saving neither runs the hook again nor moves the cursor.
 */
#include "platform/report/Report.h"

#include "platform/core/Exception.h"
#include "platform/report/LayoutEngine.h"
#include "platform/report/PagePainter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TLangDispatcher.h"

#include <QAction>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

Q_LOGGING_CATEGORY(lcReport, "erp.report")

namespace report {
namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("report", text);
}

} // namespace

Report::Report()
{
    // The order must match the fixed indices of the accessors in the header: Detail() reads slot
    // 2, for example. It is also the order in which bands and items are searched by name.
    const BandKind kinds[] = {BandKind::PageHeader, BandKind::ColumnHeader, BandKind::Detail,
                              BandKind::Summary, BandKind::PageFooter};
    for (int i = 0; i < 5; ++i)
        m_bands[i] = std::make_unique<Band>(kinds[i], this);
}

Report::~Report() = default;

void Report::SetPageSizeMm(double width, double height)
{
    m_pageSize = QPageSize(QSizeF(width, height), QPageSize::Millimeter);
}

void Report::SetMarginsMm(double left, double top, double right, double bottom)
{
    m_margins = QMarginsF(left, top, right, bottom);
}

QSizeF Report::PageSizeMm() const
{
    const QSizeF size = m_pageSize.size(QPageSize::Millimeter);
    // The stored size is portrait, so landscape swaps the sides here: A4 changes from 210 x 297 to
    // 297 x 210.
    return m_orientation == QPageLayout::Landscape ? size.transposed() : size;
}

double Report::BandWidthMm() const
{
    // Uses the oriented width: with the default margins, A4 gives 190 mm in portrait and 277 mm in
    // landscape.
    return PageSizeMm().width() - m_margins.left() - m_margins.right();
}

Band& Report::BandOf(BandKind kind)
{
    for (auto& band : m_bands) {
        if (band->Kind() == kind)
            return *band;
    }
    // The constructor makes one band of each of its five kinds, so only a kind outside them falls
    // back to the detail band.
    return Detail();
}

Band* Report::FindBand(const QString& name) const
{
    // When names repeat, the first band in slot order wins.
    for (const auto& band : m_bands) {
        if (band->Name() == name)
            return band.get();
    }
    return nullptr;
}

ReportItem* Report::FindItem(const QString& name) const
{
    for (const auto& band : m_bands) {
        if (ReportItem* item = band->Find(name))
            return item;
    }
    return nullptr;
}

bool Report::RemoveItem(const QString& name)
{
    // Stops at the first band that reports a removal, so an item of the same name in a later band
    // stays.
    for (const auto& band : m_bands) {
        if (band->Remove(name))
            return true;
    }
    return false;
}

void Report::SetCursor(DataCursor* cursor)
{
    // Destroys a cursor handed over earlier, so the pointer passed in must not be that one. The
    // caller keeps the new cursor alive for as long as the report uses it.
    m_ownedCursor.reset();
    m_cursor = cursor;
}

void Report::SetCursor(std::unique_ptr<DataCursor> cursor)
{
    m_ownedCursor = std::move(cursor);
    // Read from the member because the parameter is null after the move. Passing null leaves the
    // report without a cursor.
    m_cursor = m_ownedCursor.get();
}

Document Report::Layout()
{
    // Starts as true, so a hook that ignores the flag lets the run go on. The hook comes before
    // everything else, so its changes to the bands, cursor or paper still reach the pagination.
    bool printIt = true;
    if (m_beforePrint)
        m_beforePrint(*this, printIt);
    if (!printIt) {
        // Callers tell a cancelled run by the printed flag, not by the page count.
        Document cancelled;
        cancelled.title = m_title;
        cancelled.pageSize = m_pageSize;
        cancelled.orientation = m_orientation;
        cancelled.printed = false;
        m_pageCount = 0;
        return cancelled;
    }
    // The clock is read once and passed on, so the whole run works with a single time.
    const QDateTime when =
        m_printDateTime.isValid() ? m_printDateTime : QDateTime::currentDateTime();
    Document document = detail::Paginate(*this, when);
    m_pageCount = document.PageCount();
    return document;
}

void Report::ConfigurePrinter(QPrinter& printer) const
{
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(m_pageSize, m_orientation, QMarginsF()));
    printer.setDocName(m_title);
}

bool Report::Print(QWidget* parent)
{
    // Screen and Pdf return through methods that call Layout() themselves. Only Printer goes on to
    // the call below, so the hook runs once per Print().
    switch (m_device) {
    case OutputDevice::Screen:
        return Preview(parent);
    case OutputDevice::Pdf:
        // Checked before any layout, so a missing file name raises without running the hook.
        if (m_outputFileName.isEmpty())
            throw Exception(Tr("Nenhum arquivo de saída foi informado para o relatório."));
        return ExportPdf(m_outputFileName);
    case OutputDevice::Printer:
        break;
    }
    const Document document = Layout();
    if (!document.printed)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinter(printer);
    // Zeros mean the whole document to Paint(); they change only if the user picks a page range in
    // the dialog.
    int from = 0;
    int to = 0;
    if (m_showPrintDialog) {
        const ui::QtTextScope qtTexts;
        QPrintDialog dialog(&printer, parent);
        // A document without pages would give the range 1 to 0; the lower bound of 1 keeps it
        // valid.
        dialog.setMinMax(1, std::max(1, document.PageCount()));
        dialog.setFromTo(1, std::max(1, document.PageCount()));
        if (ui::execModal(dialog) != QDialog::Accepted)
            return false;
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        }
    }
    if (!PagePainter::Paint(document, printer, from, to))
        throw Exception(Tr("Não foi possível imprimir o relatório."));
    return true;
}

bool Report::PrintTo(QPrinter& printer)
{
    const Document document = Layout();
    if (!document.printed)
        return false;
    // The caller's printer keeps its own settings, except for the full page mode, paper and
    // non-empty title that Paint() sets.
    if (!PagePainter::Paint(document, printer))
        throw Exception(Tr("Não foi possível imprimir o relatório."));
    return true;
}

bool Report::ExportPdf(const QString& path)
{
    const Document document = Layout();
    if (!document.printed)
        return false;
    PagePainter::WritePdf(document, path);
    return true;
}

bool Report::Preview(QWidget* parent)
{
    const Document document = Layout();
    if (!document.printed)
        return false;
    return ShowPreview(document, parent);
}

bool Report::ShowPreview(const Document& document, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinter(printer);

    const ui::QtTextScope qtTexts;
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("ReportPreview"));
    dialog.setWindowTitle(m_previewCaption.isEmpty() ? m_title : m_previewCaption);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    // The dialog emits this signal whenever the preview has to be redrawn. The lambda holds the
    // document by reference, which works because the modal call below returns before the document
    // goes away.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter* target) { PagePainter::Paint(document, *target); });
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>())
        view->fitInView();

    auto* savePdf = new QAction(Tr("Salvar PDF"), &dialog);
    savePdf->setObjectName(QStringLiteral("actionSavePdf"));
    savePdf->setToolTip(Tr("Salvar o relatório em um arquivo PDF"));
    QObject::connect(savePdf, &QAction::triggered, &dialog, [this, &document, &dialog] {
        const QString suggested =
            (m_title.isEmpty() ? Tr("Relatório") : m_title) + QStringLiteral(".pdf");
        const QString path = ChooseSavePath(&dialog, suggested);
        if (path.isEmpty())
            return;
        try {
            PagePainter::WritePdf(document, path);
        } catch (const Exception& e) {
            // No exception may leave a slot: the failure is shown here.
            qCWarning(lcReport) << e.Message();
            MessageDlg(e.Message(), mtWarning, mbOK, dialog.windowTitle());
        }
    });
    // The tool bar is an internal child of Qt's dialog that may not be found; the action is then
    // attached to the dialog itself.
    if (auto* toolBar = dialog.findChild<QToolBar*>()) {
        toolBar->addSeparator();
        toolBar->addAction(savePdf);
    } else {
        dialog.addAction(savePdf);
    }

    ui::execModal(dialog);
    // True means the preview was shown, whatever the user did in it.
    return true;
}

} // namespace report

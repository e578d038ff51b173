#pragma once

#include "platform/report/Band.h"
#include "platform/report/DataCursor.h"
#include "platform/report/Dialogs.h"
#include "platform/report/Document.h"

#include <QDateTime>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace report {

enum class OutputDevice
{
    Screen,  // the print preview
    Printer, // the print dialog, then the printer
    Pdf      // the file OutputFileName()
};

// A banded report: page settings, five bands, a data cursor and hooks. Layout() turns it into a
// Document of pages; Print(), Preview() and ExportPdf() lay it out and paint that document.
//
// Bands, top to bottom: the page header, the column header, one detail band per cursor row, the
// summary after the last row, and the page footer at the bottom of the page. Which pages get the
// headers and the footer is each band's PrintOn(). Empty bands (no height, no items) take no room.
class Report
{
public:
    // Called once per run before anything is laid out; clearing printIt cancels the run.
    using BeforePrint = std::function<void(Report& report, bool& printIt)>;

    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Page. Default: A4 portrait, 10 mm margins.
    const QPageSize& PageSize() const { return m_pageSize; }
    void SetPageSize(const QPageSize& size) { m_pageSize = size; }
    // A custom size (portrait dimensions); a size close to a standard one takes its name.
    void SetPageSizeMm(double width, double height);
    QPageLayout::Orientation Orientation() const { return m_orientation; }
    void SetOrientation(QPageLayout::Orientation orientation) { m_orientation = orientation; }
    const QMarginsF& MarginsMm() const { return m_margins; }
    void SetMarginsMm(double left, double top, double right, double bottom);
    // The paper as oriented, and the width of the bands (paper less left and right margins).
    QSizeF PageSizeMm() const;
    double BandWidthMm() const;

    // Bands; always present, empty until given height or items.
    Band& PageHeader() { return *m_bands[0]; }
    Band& ColumnHeader() { return *m_bands[1]; }
    Band& Detail() { return *m_bands[2]; }
    Band& Summary() { return *m_bands[3]; }
    Band& PageFooter() { return *m_bands[4]; }
    Band& BandOf(BandKind kind);
    Band* FindBand(const QString& name) const;

    // Items of every band, by name.
    ReportItem* FindItem(const QString& name) const;
    template <class T> T* Find(const QString& name) const
    {
        return dynamic_cast<T*>(FindItem(name));
    }
    bool RemoveItem(const QString& name);

    // Data. The cursor is not owned unless handed over as a unique_ptr; none prints no details.
    DataCursor* Cursor() const { return m_cursor; }
    void SetCursor(DataCursor* cursor);
    void SetCursor(std::unique_ptr<DataCursor> cursor);
    // Locale for display formats and dates; default the system's.
    const QLocale& Locale() const { return m_locale; }
    void SetLocale(const QLocale& locale) { m_locale = locale; }
    // Date and time the system data print; invalid (the default) takes the clock at each run.
    void SetPrintDateTime(const QDateTime& when) { m_printDateTime = when; }

    void SetBeforePrint(BeforePrint hook) { m_beforePrint = std::move(hook); }

    // Document title (PDF metadata, print job name, suggested file name).
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    // Caption of the preview window; the title when empty.
    const QString& PreviewCaption() const { return m_previewCaption; }
    void SetPreviewCaption(const QString& caption) { m_previewCaption = caption; }

    OutputDevice Device() const { return m_device; }
    void SetDevice(OutputDevice device) { m_device = device; }
    const QString& OutputFileName() const { return m_outputFileName; }
    void SetOutputFileName(const QString& path) { m_outputFileName = path; }
    // Whether printing on the Printer device first shows the print dialog (default true).
    bool ShowPrintDialog() const { return m_showPrintDialog; }
    void SetShowPrintDialog(bool show) { m_showPrintDialog = show; }

    // Runs the before-print hooks and paginates; nothing is painted.
    Document Layout();

    // Lays out and sends the report to Device(). False when cancelled (hook or dialog).
    bool Print(QWidget* parent = nullptr);
    // Straight to a printer, without a dialog.
    bool PrintTo(QPrinter& printer);
    // To a PDF file; raises Exception when the file cannot be written.
    bool ExportPdf(const QString& path);
    // The print preview: maximised, zoomed to fit the page, with an action that saves a PDF.
    bool Preview(QWidget* parent = nullptr);

    // Page count of the last run.
    int PageCount() const { return m_pageCount; }

private:
    void ConfigurePrinter(QPrinter& printer) const;
    // Shows the preview of a laid-out document.
    bool ShowPreview(const Document& document, QWidget* parent);

    QPageSize m_pageSize{QPageSize::A4};
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMarginsF m_margins{10, 10, 10, 10};
    std::unique_ptr<Band> m_bands[5];
    DataCursor* m_cursor = nullptr;
    std::unique_ptr<DataCursor> m_ownedCursor;
    QLocale m_locale;
    QDateTime m_printDateTime;
    BeforePrint m_beforePrint;
    QString m_title;
    QString m_previewCaption;
    OutputDevice m_device = OutputDevice::Screen;
    QString m_outputFileName;
    bool m_showPrintDialog = true;
    int m_pageCount = 0;
};

} // namespace report

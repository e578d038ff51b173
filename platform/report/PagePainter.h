#pragma once

#include "platform/report/Document.h"

class QPagedPaintDevice;
class QPainter;

namespace report {

// Paints laid-out pages on any paged device (QPrinter, QPdfWriter), scaled by its resolution.
class PagePainter
{
public:
    // Gives the device the document's paper without margins (a printer prints the full page),
    // then paints pages fromPage..toPage (1-based; 0 means from the first / to the last).
    // False when the device cannot be painted on.
    static bool Paint(const Document& document, QPagedPaintDevice& device, int fromPage = 0,
                      int toPage = 0);
    // One page on an active painter whose device has the given resolution, origin at the paper's
    // top-left corner.
    static void PaintPage(const Page& page, QPainter& painter, double dpiX, double dpiY);
    // Writes the document to a PDF file; raises Exception when the file cannot be written.
    static void WritePdf(const Document& document, const QString& path);
};

} // namespace report

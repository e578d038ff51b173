/*
 * Converts primitives measured in millimetres into painter calls in device dots. Paint() prepares
 * the device and walks the page range with one painter, and PaintPage() draws a page's primitives
 * in list order, so later ones cover earlier ones. WritePdf() takes the same path with a PDF
 * writer as the device.
 */
#include "platform/report/PagePainter.h"

#include "platform/core/Exception.h"
#include "platform/report/Units.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {
namespace {

class Scale
{
public:
    // Keeps dots per millimetre for each axis: at 600 dpi, 25.4 mm becomes 600 dots.
    Scale(double dpiX, double dpiY) : m_x(dpiX / units::kMmPerInch), m_y(dpiY / units::kMmPerInch)
    {
    }
    QPointF operator()(const QPointF& mm) const { return {mm.x() * m_x, mm.y() * m_y}; }
    QRectF operator()(const QRectF& mm) const
    {
        return {mm.x() * m_x, mm.y() * m_y, mm.width() * m_x, mm.height() * m_y};
    }
    double X(double mm) const { return mm * m_x; }

private:
    double m_x;
    double m_y;
};

QRectF ImageTarget(const Primitive& p, const Scale& scale)
{
    const QRectF box = scale(p.rect);
    const QSizeF natural = p.image.size();
    switch (p.fit) {
    case ImageFit::Stretch:
        return box;
    case ImageFit::KeepAspect: {
        // A 200x100 image in a 50x50 box shrinks to 50x25 and is centred, leaving 12.5 above and
        // below.
        QSizeF size = natural.scaled(box.size(), Qt::KeepAspectRatio);
        return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                      size.width(), size.height());
    }
    case ImageFit::Actual: {
        // An image without a stored resolution counts as 96 dpi, so 96 pixels come out 25.4 mm
        // wide.
        const double dpm = p.image.dotsPerMeterX() > 0 ? p.image.dotsPerMeterX() : 96 / 0.0254;
        const double mmPerDot = 1000.0 / dpm;
        return scale(QRectF(p.rect.topLeft(),
                            QSizeF(natural.width() * mmPerDot, natural.height() * mmPerDot)));
    }
    }
    return box;
}

} // namespace

bool PagePainter::Paint(const Document& document, QPagedPaintDevice& device, int fromPage,
                        int toPage)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) {
        // Full page mode puts the origin at the paper's corner, where the primitives' coordinates
        // start, instead of at the printable area.
        printer->setFullPage(true);
        if (!document.title.isEmpty())
            printer->setDocName(document.title);
    }
    // Set before the painter begins, so that the first page already has this paper.
    device.setPageLayout(QPageLayout(document.pageSize, document.orientation, QMarginsF()));

    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? std::min(toPage, document.PageCount()) : document.PageCount();
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int n = first; n <= last; ++n) {
        // begin() has already opened the first page; a break before it would leave a blank sheet.
        if (n > first)
            device.newPage();
        PaintPage(document.pages.at(n - 1), painter, device.logicalDpiX(), device.logicalDpiY());
    }
    return painter.end();
}

void PagePainter::PaintPage(const Page& page, QPainter& painter, double dpiX, double dpiY)
{
    const Scale scale(dpiX, dpiY);
    // Pairs with the restore at the end, so the caller's painter gets back its font, pen and
    // hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Primitive& p : page.primitives) {
        switch (p.kind) {
        case PrimitiveKind::Fill:
            painter.fillRect(scale(p.rect), p.color);
            break;
        case PrimitiveKind::Line: {
            QPen pen(p.color);
            pen.setWidthF(scale.X(p.penWidth));
            // Flat caps end the line at its end points; Qt's default square cap would add half the
            // pen width at each end.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QLineF(scale(p.line.p1()), scale(p.line.p2())));
            break;
        }
        case PrimitiveKind::Image:
            painter.save();
            // An image at its actual size can be larger than its box. The inner save and restore
            // limit this clip to the one image.
            painter.setClipRect(scale(p.rect));
            painter.drawImage(ImageTarget(p, scale), p.image);
            painter.restore();
            break;
        case PrimitiveKind::Text: {
            painter.setFont(p.font);
            painter.setPen(p.color);
            // Line breaks inside the text are drawn as spaces, so each primitive stays on one
            // line.
            int flags = static_cast<int>(p.alignment) | Qt::AlignTop | Qt::TextSingleLine;
            if (!p.clip)
                flags |= Qt::TextDontClip;
            painter.drawText(scale(p.rect), flags, p.text);
            break;
        }
        }
    }
    painter.restore();
}

void PagePainter::WritePdf(const Document& document, const QString& path)
{
    QPdfWriter writer(path);
    writer.setTitle(document.title);
    writer.setCreator(QCoreApplication::applicationName());
    if (!Paint(document, writer))
        throw Exception(
            QCoreApplication::translate("report", "Não foi possível gravar o arquivo %1.")
                .arg(path));
}

} // namespace report

/*
 * Draws the toolbar glyphs as vector shapes and greys existing pixmaps. drawGlyph maps a 16-unit
 * grid onto a pixmap of the wanted size and builds each glyph from lines, rectangles and paths,
 * with colours from a palette chosen by the enabled state. disabledGlyph works on pixels instead,
 * so it also serves pixmaps that were not drawn here.
 */
#include "platform/ui/Glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace ui {
namespace {

// paletteFor fills these by position, so reordering them would swap colours without an error.
struct Palette
{
    QColor ink, paper, accent, danger, metal;
};

Palette paletteFor(bool enabled)
{
    if (enabled)
        return {QColor(0x20, 0x20, 0x20), QColor(Qt::white), QColor(0x1e, 0x7d, 0x32),
                QColor(0xc6, 0x28, 0x28), QColor(0x28, 0x50, 0xa0)};
    // One grey serves four roles; shapes stay readable because the paper is lighter.
    const QColor grey(0x9e, 0x9e, 0x9e);
    return {grey, QColor(0xee, 0xee, 0xee), grey, grey, grey};
}

// A sheet of paper with a folded corner, in a 16-unit square.
void sheet(QPainter& p, const Palette& c)
{
    QPainterPath page;
    page.moveTo(3, 1);
    page.lineTo(10, 1);
    page.lineTo(13, 4);
    page.lineTo(13, 15);
    page.lineTo(3, 15);
    page.closeSubpath();
    p.setPen(QPen(c.ink, 1));
    p.setBrush(c.paper);
    p.drawPath(page);
    // The fold joins both ends of the slanted edge, closing a small triangle.
    p.drawPolyline(QPolygonF({QPointF(10, 1), QPointF(10, 4), QPointF(13, 4)}));
}

} // namespace

QPixmap drawGlyph(Glyph glyph, bool enabled, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by 16.0 keeps fractions: size 24 gives 1.5, where integer division would give 1.
    // Pen widths scale too.
    p.scale(size / 16.0, size / 16.0);
    const Palette c = paletteFor(enabled);

    switch (glyph) {
    case Glyph::New:
        sheet(p, c);
        p.setPen(QPen(c.accent, 2));
        p.drawLine(QPointF(8, 7), QPointF(8, 13));
        p.drawLine(QPointF(5, 10), QPointF(11, 10));
        break;
    case Glyph::Change:
        sheet(p, c);
        p.setPen(QPen(c.metal, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 13), QPointF(14, 5));
        p.setPen(QPen(c.ink, 1));
        // A thin stroke carries the thick one on to a point.
        p.drawLine(QPointF(4.5, 14.5), QPointF(6, 13));
        break;
    case Glyph::Delete:
        p.setPen(QPen(c.danger, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    case Glyph::Save:
        p.setPen(QPen(c.ink, 1));
        p.setBrush(c.metal);
        // A 1-wide pen centred on 1.5 covers 1 to 2, whole pixels at size 16, so the edges stay
        // sharp under antialiasing.
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(c.paper);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        p.drawRect(QRectF(3.5, 9, 9, 5.5));
        break;
    case Glyph::Exit:
        p.setPen(QPen(c.ink, 1));
        p.setBrush(c.paper);
        p.drawRect(QRectF(1.5, 1.5, 8, 13));
        p.setPen(QPen(c.danger, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 8), QPointF(14, 8));
        p.drawLine(QPointF(11, 5), QPointF(14, 8));
        p.drawLine(QPointF(11, 11), QPointF(14, 8));
        break;
    case Glyph::Print:
        p.setPen(QPen(c.ink, 1));
        p.setBrush(c.paper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(c.metal);
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
        p.setBrush(c.paper);
        // Drawn last to cover the lower edge of the body, which ends at 12.5.
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case Glyph::Locate:
        p.setPen(QPen(c.ink, 1.5));
        p.setBrush(c.paper);
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.setPen(QPen(c.metal, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Starts just outside the lens, whose centre is (6, 6) and radius 4.
        p.drawLine(QPointF(9, 9), QPointF(14, 14));
        break;
    case Glyph::Filter: {
        QPainterPath funnel;
        funnel.moveTo(1.5, 2);
        funnel.lineTo(14.5, 2);
        funnel.lineTo(9.5, 8);
        funnel.lineTo(9.5, 14);
        funnel.lineTo(6.5, 12);
        funnel.lineTo(6.5, 8);
        funnel.closeSubpath();
        p.setPen(QPen(c.ink, 1));
        p.setBrush(c.metal);
        p.drawPath(funnel);
        break;
    }
    }
    return pixmap;
}

QPixmap disabledGlyph(const QPixmap& normal)
{
    // This format stores colour unmultiplied by alpha in 32 bits, so each pixel reads directly as
    // a QRgb.
    QImage image = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Squeezes brightness into 128 to 213: black gives 128, white 128 + 85. Alpha is kept,
            // so transparent areas stay transparent.
            const int grey = 128 + qGray(line[x]) / 3;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace ui

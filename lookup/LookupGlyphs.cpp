/*
 * Paints the icons of the lookup buttons at run time. Each public function takes a transparent
 * canvas, scales the painter so that shapes are given on a 16 by 16 grid, and returns the pixmap.
 * The three selection icons differ only in which of their two boxes are ticked.
 */
#include "lookup/LookupGlyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace lookup {

namespace {

// A new QPixmap has undefined contents, so it must be filled before painting.
QPixmap canvas(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap okGlyph(bool enabled, int size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 24 the factor is 1.5, so the point (2.5, 8.5) lands at (3.75, 12.75). Dividing by
    // the integer 16 would give 1.
    p.scale(size / 16.0, size / 16.0);
    QPen pen(enabled ? QColor(0, 128, 0) : QColor(150, 150, 150), 2.6, Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.5, 12.5);
    tick.lineTo(13.5, 3.5);
    p.drawPath(tick);
    return pixmap;
}

QPixmap searchGlyph(bool enabled, int size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    const QColor frame = enabled ? QColor(40, 40, 40) : QColor(150, 150, 150);
    p.setPen(QPen(frame, 1.6));
    p.setBrush(enabled ? QColor(200, 230, 255) : QColor(230, 230, 230));
    p.drawEllipse(QRectF(2, 2, 8.5, 8.5));
    p.setPen(QPen(frame, 2.6, Qt::SolidLine, Qt::RoundCap));
    // The circle's rim crosses the diagonal near 9.26, so the handle starts right at its edge.
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    return pixmap;
}

} // namespace lookup

namespace lookup {

namespace {

void box(QPainter& p, const QRectF& r, bool ticked)
{
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    if (!ticked)
        return;
    p.setPen(QPen(QColor(0, 128, 0), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    // Offsets follow the box: for the one at 0.5 with side 8, the tick runs (2, 4.5), (4, 7),
    // (7.3, 2).
    tick.moveTo(r.left() + 1.5, r.center().y());
    tick.lineTo(r.center().x() - 0.5, r.bottom() - 1.5);
    tick.lineTo(r.right() - 1.2, r.top() + 1.5);
    p.drawPath(tick);
}

QPixmap twoBoxes(int size, bool first, bool second)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    box(p, QRectF(0.5, 0.5, 8, 8), first);
    // Drawn second, its white fill covers the corner where the boxes overlap, from 7.5 to 8.5.
    box(p, QRectF(7.5, 7.5, 8, 8), second);
    return pixmap;
}

} // namespace

QPixmap selectAllGlyph(int size)
{
    return twoBoxes(size, true, true);
}

QPixmap selectNoneGlyph(int size)
{
    return twoBoxes(size, false, false);
}

QPixmap invertSelectionGlyph(int size)
{
    return twoBoxes(size, true, false);
}

} // namespace lookup

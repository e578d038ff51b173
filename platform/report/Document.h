#pragma once

#include "platform/report/Band.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QStringList>
#include <vector>

namespace report {

enum class PrimitiveKind
{
    Text,
    Line,
    Image,
    Fill
};

// One thing to paint, positioned in millimetres from the page's top-left corner.
struct Primitive
{
    PrimitiveKind kind = PrimitiveKind::Text;
    BandKind band = BandKind::Detail;
    QString item; // name of the item that produced it (empty for band fills)
    int row = -1; // the cursor row (0-based) of a detail band, -1 elsewhere

    // Text: one line of text in its box (rect), drawn with the alignment; textRect is where the
    // text itself lies after alignment. Clip: the text is wider than the box and is cut to it.
    // Image and Fill: rect is the area. Line: from line.p1() to line.p2() with penWidth.
    QRectF rect;
    QRectF textRect;
    QString text;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool clip = false;
    bool autoWidth = false; // the box was sized to its text
    QColor color = Qt::black;
    QLineF line;
    double penWidth = 0;
    QImage image;
    ImageFit fit = ImageFit::Stretch;

    void Translate(double dx, double dy);
};

struct Page
{
    int number = 1;
    QSizeF sizeMm;
    std::vector<Primitive> primitives;

    // Texts of the page in painting order, or only those of the named item.
    QStringList Texts() const;
    QStringList Texts(const QString& item) const;
    std::vector<const Primitive*> Find(const QString& item) const;
    bool HasBand(BandKind band) const;
};

// The laid-out report: pages of primitives, ready to paint or to inspect.
struct Document
{
    QString title;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // False when the report's before-print hook cancelled the run; there are no pages then.
    bool printed = true;
    std::vector<Page> pages;

    int PageCount() const { return static_cast<int>(pages.size()); }
    // Every text, page after page.
    QStringList Texts() const;
};

} // namespace report

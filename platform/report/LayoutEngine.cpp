/*
 * Lays a report out into pages of primitives in one pass over its cursor. Each band first becomes
 * a BandBox at its own origin, and Place then shifts the box onto the last page. StartPage
 * reserves footer room and places the headers, Flow adds detail and summary bands at m_y and
 * breaks the page when m_limit is passed, and FinishPage places the footer. The page count is
 * unknown until the end, so texts carry a marker that ResolvePageCount replaces last.
 */
#include "platform/report/LayoutEngine.h"

#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "platform/report/Units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace report::detail {
namespace {

constexpr double kEpsilon = 1e-6;
// Stands for the page count in texts until the last page is known.
const QString kPageCountMarker = QString(QChar(0xE000));

// A band laid out at the origin: its height and what it paints.
struct BandBox
{
    double height = 0;
    std::vector<Primitive> primitives;
};

double Bottom(const Primitive& p)
{
    return p.kind == PrimitiveKind::Line ? p.rect.top() + p.penWidth : p.rect.bottom();
}

// Where the text of a line lies inside its box, by alignment.
QRectF AlignText(const QRectF& box, double textWidth, Qt::Alignment alignment)
{
    double x = box.left();
    if (alignment & Qt::AlignRight)
        x = box.right() - textWidth;
    else if (alignment & Qt::AlignHCenter)
        x = box.left() + (box.width() - textWidth) / 2;
    return QRectF(x, box.top(), textWidth, box.height());
}

// State of one pagination. Run moves the document out at its end, so an engine serves a single
// run.
class Engine
{
public:
    Engine(Report& report, const QDateTime& printDateTime) : m_report(report)
    {
        m_context.cursor = report.Cursor();
        m_context.locale = report.Locale();
        m_context.printDateTime = printDateTime;
        m_context.pageCountText = kPageCountMarker;
        m_pageSize = report.PageSizeMm();
        m_margins = report.MarginsMm();
        m_bandWidth = report.BandWidthMm();
    }

    Document Run();

private:
    BandBox LayoutBand(const Band& band) const;
    double LayoutText(const TextItem& item, double maxBottom, BandBox& box) const;
    double LayoutLine(const LineItem& item, BandBox& box) const;
    double LayoutImage(const ImageItem& item, BandBox& box) const;

    static bool IsEmpty(const Band& band) { return band.Height() <= 0 && band.Items().empty(); }
    static bool RunHook(Band& band);
    bool HeaderOnThisPage(const Band& band) const;
    bool FooterOnPage(int page, bool last) const;

    void StartPage();
    void FinishPage(bool last);
    void PlaceFixed(Band& band);
    void Flow(Band& band, int row);
    void Place(std::vector<Primitive>& primitives, BandKind kind, int row, double y);
    void ResolvePageCount();

    Page& CurrentPage() { return m_document.pages.back(); }

    Report& m_report;
    Document m_document;
    PrintContext m_context;
    QSizeF m_pageSize;
    QMarginsF m_margins;
    double m_bandWidth = 0;
    double m_y = 0;     // next free position on the page
    double m_limit = 0; // where the flowing bands must end (room kept for the footer)
    bool m_flowOnPage = false;
};

Document Engine::Run()
{
    m_document.title = m_report.Title();
    m_document.pageSize = m_report.PageSize();
    m_document.orientation = m_report.Orientation();

    StartPage();
    if (DataCursor* cursor = m_report.Cursor()) {
        int row = 0;
        // The row number also advances when the band is disabled or refused by its hook, so it
        // stays the cursor's row index.
        for (cursor->First(); !cursor->Eof(); cursor->Next())
            Flow(m_report.Detail(), row++);
    }
    // The cursor is past its end here, so a DataText on the summary band prints as empty text.
    Flow(m_report.Summary(), -1);

    Band& footer = m_report.PageFooter();
    // True only for a last-page footer, for which StartPage could keep no room. With a page height
    // of 297, a bottom margin of 10, m_y at 280 and a footer of 12, 292 passes 287 and the footer
    // gets a new page.
    if (footer.Enabled() && !IsEmpty(footer) && FooterOnPage(CurrentPage().number, true) &&
        !FooterOnPage(CurrentPage().number, false)) {
        // A last-page footer that does not fit under the last band goes to a page of its own.
        const double height = LayoutBand(footer).height;
        if (m_y + height > m_pageSize.height() - m_margins.bottom() + kEpsilon) {
            FinishPage(false);
            StartPage();
        }
    }
    FinishPage(true);
    ResolvePageCount();
    return std::move(m_document);
}

bool Engine::RunHook(Band& band)
{
    // The hook may change the band, so callers run it before the layout that gets placed.
    bool printIt = true;
    if (band.OnBeforePrint())
        band.OnBeforePrint()(band, printIt);
    return printIt;
}

bool Engine::HeaderOnThisPage(const Band& band) const
{
    switch (band.PrintOn()) {
    case BandPages::EveryPage:
        return true;
    case BandPages::FirstPage:
        return m_context.pageNumber == 1;
    case BandPages::LastPage:
        return false; // not known while the page fills up
    }
    return false;
}

bool Engine::FooterOnPage(int page, bool last) const
{
    switch (m_report.PageFooter().PrintOn()) {
    case BandPages::EveryPage:
        return true;
    case BandPages::FirstPage:
        return page == 1;
    case BandPages::LastPage:
        return last;
    }
    return false;
}

void Engine::StartPage()
{
    Page page;
    page.number = static_cast<int>(m_document.pages.size()) + 1;
    page.sizeMm = m_pageSize;
    m_document.pages.push_back(std::move(page));
    // Must be set before the footer is measured and the headers are laid out, as their texts may
    // show the page number.
    m_context.pageNumber = CurrentPage().number;
    m_y = m_margins.top();
    m_flowOnPage = false;
    m_limit = m_pageSize.height() - m_margins.bottom();
    Band& footer = m_report.PageFooter();
    if (footer.Enabled() && !IsEmpty(footer) && FooterOnPage(m_context.pageNumber, false))
        m_limit -= LayoutBand(footer).height;

    for (Band* band : {&m_report.PageHeader(), &m_report.ColumnHeader()}) {
        if (HeaderOnThisPage(*band))
            PlaceFixed(*band);
    }
}

void Engine::FinishPage(bool last)
{
    Band& footer = m_report.PageFooter();
    if (!footer.Enabled() || IsEmpty(footer) || !FooterOnPage(m_context.pageNumber, last))
        return;
    if (!RunHook(footer))
        return;
    BandBox box = LayoutBand(footer);
    Place(box.primitives, footer.Kind(), -1, m_pageSize.height() - m_margins.bottom() - box.height);
}

void Engine::PlaceFixed(Band& band)
{
    // The order matters: the hook is not called for a disabled or empty band, so it cannot switch
    // such a band on.
    if (!band.Enabled() || IsEmpty(band) || !RunHook(band))
        return;
    BandBox box = LayoutBand(band);
    Place(box.primitives, band.Kind(), -1, m_y);
    m_y += box.height;
}

// Puts a band at m_y, on a new page if needed. The band's hook runs once per call and is not
// repeated for the second layout after a page break, but the OnGetText hooks of its items are.
void Engine::Flow(Band& band, int row)
{
    if (!band.Enabled() || IsEmpty(band) || !RunHook(band))
        return;
    BandBox box = LayoutBand(band);
    // Only a page that already holds a flowing band is left here; otherwise the break would leave
    // a page with none, so the band is cut below instead.
    if (m_y + box.height > m_limit + kEpsilon && m_flowOnPage) {
        FinishPage(false);
        StartPage();
        box = LayoutBand(band); // page numbers may have changed
    }
    // A band taller than the room of a whole page is cut between its primitives.
    while (m_y + box.height > m_limit + kEpsilon) {
        const double room = m_limit - m_y;
        std::vector<Primitive> now;
        std::vector<Primitive> later;
        for (Primitive& p : box.primitives) {
            if (Bottom(p) <= room + kEpsilon) {
                now.push_back(std::move(p));
            } else if (p.kind == PrimitiveKind::Fill && p.rect.top() < room - kEpsilon) {
                // Copied before the upper part is shortened, so the rest keeps the original bottom
                // edge.
                Primitive rest = p;
                p.rect.setBottom(room);
                rest.rect.setTop(room);
                now.push_back(std::move(p));
                later.push_back(std::move(rest));
            } else {
                later.push_back(std::move(p));
            }
        }
        // The highest point of what is left becomes the top of the next part. With lines of 5 and
        // a room of 267, 53 lines end at 265; the next would reach 270, so the shift is 265 and a
        // band of 400 has 135 left.
        double shift = std::numeric_limits<double>::max();
        for (const Primitive& p : later)
            shift = std::min(shift, p.rect.top());
        const bool progress = std::any_of(now.begin(), now.end(), [](const Primitive& p) {
            return p.kind != PrimitiveKind::Fill;
        });
        // Nothing is left when only blank space passes the limit. In the other case no more than
        // fills fitted and something left begins at the band's top, so another page would meet the
        // same case.
        if (later.empty() || (!progress && shift <= kEpsilon)) {
            // Nothing more can be cut off: let the rest overflow.
            for (Primitive& p : later)
                now.push_back(std::move(p));
            box.primitives = std::move(now);
            break;
        }
        Place(now, band.Kind(), row, m_y);
        FinishPage(false);
        StartPage();
        for (Primitive& p : later)
            p.Translate(0, -shift);
        box.primitives = std::move(later);
        box.height -= shift;
    }
    Place(box.primitives, band.Kind(), row, m_y);
    // After an overflow m_y lies beyond m_limit, which sends the next band that prints to a new
    // page.
    m_y += box.height;
    m_flowOnPage = true;
}

void Engine::Place(std::vector<Primitive>& primitives, BandKind kind, int row, double y)
{
    for (Primitive& p : primitives) {
        p.Translate(m_margins.left(), y);
        p.band = kind;
        p.row = row;
        CurrentPage().primitives.push_back(std::move(p));
    }
    primitives.clear();
}

// Adds nothing to the page, so it can also be called just to measure a footer. The OnGetText hooks
// still run on each call, more often than texts are printed.
BandBox Engine::LayoutBand(const Band& band) const
{
    BandBox box;
    box.height = std::max(0.0, band.Height());
    const double maxBottom =
        band.Growing() || band.Height() <= 0 ? std::numeric_limits<double>::infinity() : box.height;
    double bottom = 0;
    for (const auto& item : band.Items()) {
        if (!item->Enabled())
            continue;
        switch (item->Kind()) {
        case ItemKind::Label:
        case ItemKind::DataText:
        case ItemKind::SysData:
            bottom =
                std::max(bottom, LayoutText(static_cast<const TextItem&>(*item), maxBottom, box));
            break;
        case ItemKind::Line:
            bottom = std::max(bottom, LayoutLine(static_cast<const LineItem&>(*item), box));
            break;
        case ItemKind::Image:
            bottom = std::max(bottom, LayoutImage(static_cast<const ImageItem&>(*item), box));
            break;
        }
    }
    if (band.Growing() || band.Height() <= 0)
        box.height = std::max(box.height, bottom);
    // The fill needs the final height, so it is made last, but it goes in front to be painted
    // beneath the items.
    if (band.Background().isValid() && box.height > 0) {
        Primitive fill;
        fill.kind = PrimitiveKind::Fill;
        fill.rect = QRectF(0, 0, m_bandWidth, box.height);
        fill.color = band.Background();
        box.primitives.insert(box.primitives.begin(), std::move(fill));
    }
    return box;
}

double Engine::LayoutText(const TextItem& item, double maxBottom, BandBox& box) const
{
    const QString text = item.PrintText(m_context);
    const TextMetrics metrics(item.Font());
    const double lineHeight = metrics.LineHeight();
    const Qt::Alignment alignment = item.Alignment();
    const bool wrap = item.WordWrap() || item.Stretch();

    double left = item.Left();
    double width = item.Width();
    QStringList lines;
    bool autoWidth = false;
    // Wrapping needs a width. Without one the text is only split into lines, and the box takes the
    // width of the longest.
    if (wrap && width > 0) {
        lines = WrapText(text, item.Font(), width);
    } else {
        lines = SplitLines(text);
        // With left 100, width 50 and a text of 30, a right-aligned box starts at 120 and still
        // ends at 150; a centred one starts at 110.
        if (item.AutoSize() || width <= 0) {
            double textWidth = 0;
            for (const QString& line : lines)
                textWidth = std::max(textWidth, metrics.Width(line));
            // The edge named by the alignment stays where it was designed.
            if (alignment & Qt::AlignRight)
                left += width - textWidth;
            else if (alignment & Qt::AlignHCenter)
                left += (width - textWidth) / 2;
            width = textWidth;
            autoWidth = true;
        }
    }
    if (item.AlignToBand()) {
        if (alignment & Qt::AlignRight)
            left = m_bandWidth - width;
        else if (alignment & Qt::AlignHCenter)
            left = (m_bandWidth - width) / 2;
        else
            left = 0;
    }

    double height = item.Height() > 0 ? item.Height() : lineHeight;
    qsizetype shown = lines.size();
    if (item.Stretch()) {
        // In a fixed band of 20, a text at top 5 with lines of 4 has room for 3 lines. In a
        // growing band the room is infinite, which must not reach the cast to an integer.
        const double room = maxBottom - item.Top();
        if (std::isfinite(room))
            shown = std::min<qsizetype>(
                shown,
                std::max<qsizetype>(1, static_cast<qsizetype>((room + kEpsilon) / lineHeight)));
        height = std::max(height, static_cast<double>(shown) * lineHeight);
    } else {
        // Lines beyond the box's height are dropped. A box without a height is one line high and
        // so shows one line.
        shown = std::min<qsizetype>(
            shown,
            std::max<qsizetype>(1, static_cast<qsizetype>((height + kEpsilon) / lineHeight)));
    }

    if (!item.Transparent()) {
        Primitive fill;
        fill.kind = PrimitiveKind::Fill;
        fill.item = item.Name();
        fill.rect = QRectF(left, item.Top(), width, height);
        fill.color = item.Background();
        box.primitives.push_back(std::move(fill));
    }
    for (qsizetype i = 0; i < shown; ++i) {
        const QString& line = lines.at(i);
        // A blank line paints nothing, but i still counts it, so later lines keep their place.
        if (line.isEmpty())
            continue;
        Primitive p;
        p.kind = PrimitiveKind::Text;
        p.item = item.Name();
        p.rect = QRectF(left, item.Top() + static_cast<double>(i) * lineHeight, width, lineHeight);
        const double textWidth = metrics.Width(line);
        p.textRect = AlignText(p.rect, textWidth, alignment);
        p.text = line;
        p.font = item.Font();
        p.alignment = alignment;
        p.clip = textWidth > width + kEpsilon;
        p.autoWidth = autoWidth;
        p.color = item.TextColor();
        box.primitives.push_back(std::move(p));
    }
    return item.Top() + height;
}

double Engine::LayoutLine(const LineItem& item, BandBox& box) const
{
    const double width = item.Width() > 0 ? item.Width() : m_bandWidth - item.Left();
    // The pen is centred on the line: with top 10 and a pen of 0.5 it runs at 10.25 and covers 10
    // to 10.5.
    const double y = item.Top() + item.PenWidth() / 2;
    Primitive p;
    p.kind = PrimitiveKind::Line;
    p.item = item.Name();
    p.rect = QRectF(item.Left(), item.Top(), width, item.PenWidth());
    p.line = QLineF(item.Left(), y, item.Left() + width, y);
    p.penWidth = item.PenWidth();
    p.color = item.Color();
    box.primitives.push_back(std::move(p));
    return item.Top() + item.PenWidth();
}

double Engine::LayoutImage(const ImageItem& item, BandBox& box) const
{
    const QImage& image = item.Image();
    double width = item.Width();
    double height = item.Height();
    // Only a missing side is taken from the image; a given side stays. 11811 dots per metre times
    // 0.0254 metres per inch is about 300 dpi.
    if ((width <= 0 || height <= 0) && !image.isNull()) {
        const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96.0;
        const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96.0;
        if (width <= 0)
            width = units::DotsToMm(image.width(), dpiX);
        if (height <= 0)
            height = units::DotsToMm(image.height(), dpiY);
    }
    // A null image paints nothing, yet its box still counts towards the band's height.
    if (image.isNull())
        return item.Top() + height;
    Primitive p;
    p.kind = PrimitiveKind::Image;
    p.item = item.Name();
    p.rect = QRectF(item.Left(), item.Top(), width, height);
    p.image = image;
    p.fit = item.Fit();
    box.primitives.push_back(std::move(p));
    return item.Top() + height;
}

// Has to run after the last page is finished, when the count is final. The digits differ in width
// from the marker, so position and clipping are worked out anew, but lines are not wrapped again.
void Engine::ResolvePageCount()
{
    const QString count = QString::number(m_document.PageCount());
    for (Page& page : m_document.pages) {
        for (Primitive& p : page.primitives) {
            if (p.kind != PrimitiveKind::Text || !p.text.contains(kPageCountMarker))
                continue;
            p.text.replace(kPageCountMarker, count);
            const double textWidth = TextMetrics(p.font).Width(p.text);
            // The edge named by the alignment stays put. A centred box from 100 to 130 whose text
            // now measures 34 becomes 98 to 132.
            if (p.autoWidth) {
                if (p.alignment & Qt::AlignRight)
                    p.rect.setLeft(p.rect.right() - textWidth);
                else if (p.alignment & Qt::AlignHCenter)
                    p.rect.adjust((p.rect.width() - textWidth) / 2, 0,
                                  -(p.rect.width() - textWidth) / 2, 0);
                else
                    p.rect.setWidth(textWidth);
            }
            p.textRect = AlignText(p.rect, textWidth, p.alignment);
            p.clip = textWidth > p.rect.width() + kEpsilon;
        }
    }
}

} // namespace

Document Paginate(Report& report, const QDateTime& printDateTime)
{
    // One date and time serves the whole run, so a clock shows the same moment on the first page
    // and the last.
    return Engine(report, printDateTime).Run();
}

} // namespace report::detail

/*
 * Builds and edits one band's list of items. The typed Add functions create an item, then set its
 * content and bounds, and all of them end in the pointer overload of Add, which takes ownership
 * and links the item to its band. The list's order is both paint order and search order, so Find
 * and Remove by name see the earliest item first.
 */
#include "platform/report/Band.h"

#include "platform/report/Units.h"

#include <algorithm>

namespace report {
namespace {

// Detail and summary bands also land on EveryPage, where the value has no meaning.
BandPages DefaultPages(BandKind kind)
{
    switch (kind) {
    case BandKind::PageHeader:
        return BandPages::FirstPage;
    case BandKind::PageFooter:
        return BandPages::LastPage;
    default:
        return BandPages::EveryPage;
    }
}

} // namespace

Band::Band(BandKind kind, Report* report)
    : m_kind(kind), m_report(report), m_printOn(DefaultPages(kind))
{
}

Band::~Band() = default;

void Band::SetHeightPx(double px)
{
    m_height = units::PxToMm(px);
}

ReportItem& Band::Add(std::unique_ptr<ReportItem> item)
{
    // Must come before the move, which leaves the pointer null; a null item is not accepted here.
    item->m_band = this;
    m_items.push_back(std::move(item));
    // The reference survives later additions, since the vector moves only the owning pointers; it
    // dangles once the item is removed.
    return *m_items.back();
}

Label& Band::AddLabel(const QString& name, const QString& text, double left, double top,
                      double width, double height)
{
    auto& label = Add<Label>(name);
    label.SetText(text);
    label.SetBounds(left, top, width, height);
    // A width of 0 or less turns automatic sizing on.
    label.SetAutoSize(width <= 0);
    return label;
}

DataText& Band::AddDataText(const QString& name, const QString& field, double left, double top,
                            double width, double height)
{
    auto& text = Add<DataText>(name);
    text.SetField(field);
    text.SetBounds(left, top, width, height);
    return text;
}

DataText& Band::AddMemo(const QString& name, const QString& field, double left, double top,
                        double width, double height)
{
    auto& memo = AddDataText(name, field, left, top, width, height);
    memo.SetWordWrap(true);
    memo.SetStretch(true);
    // Stays set even if the memo is removed later.
    m_growing = true;
    return memo;
}

SysData& Band::AddSysData(const QString& name, SysDataKind kind, double left, double top,
                          double width, double height)
{
    auto& data = Add<SysData>(name);
    data.SetDataKind(kind);
    data.SetBounds(left, top, width, height);
    data.SetAutoSize(width <= 0);
    return data;
}

LineItem& Band::AddLine(const QString& name, double left, double top, double width)
{
    auto& line = Add<LineItem>(name);
    line.SetBounds(left, top, width, 0);
    return line;
}

ImageItem& Band::AddImage(const QString& name, const QImage& image, double left, double top,
                          double width, double height, ImageFit fit)
{
    auto& item = Add<ImageItem>(name);
    item.SetImage(image);
    item.SetFit(fit);
    item.SetBounds(left, top, width, height);
    return item;
}

ReportItem* Band::Find(const QString& name) const
{
    for (const auto& item : m_items) {
        if (item->Name() == name)
            return item.get();
    }
    return nullptr;
}

bool Band::Remove(const QString& name)
{
    return Remove(Find(name));
}

bool Band::Remove(const ReportItem* item)
{
    // Compares addresses only, so a pointer to another band's item simply yields false.
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [item](const auto& owned) { return owned.get() == item; });
    if (item == nullptr || it == m_items.end())
        return false;
    m_items.erase(it);
    return true;
}

// Enabled items ending at 40 and 75 beside a disabled one ending at 120 give 75.
double Band::ItemsRight() const
{
    double right = 0;
    for (const auto& item : m_items) {
        if (item->Enabled())
            right = std::max(right, item->Right());
    }
    return right;
}

} // namespace report

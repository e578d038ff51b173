#pragma once

#include "platform/report/Items.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

class Report;

enum class BandKind
{
    PageHeader,
    ColumnHeader,
    Detail,
    Summary,
    PageFooter
};

// Pages on which a page header, column header or page footer is printed.
enum class BandPages
{
    EveryPage,
    FirstPage,
    LastPage
};

// A horizontal strip of the page holding items. Owns its items; items are found and removed by
// name at run time.
class Band
{
public:
    // Called before the band prints (for the detail band: once per row, with the cursor on it).
    // Clearing printIt skips the band this time; the hook may also change items.
    using BeforePrint = std::function<void(Band& band, bool& printIt)>;

    explicit Band(BandKind kind, Report* report = nullptr);
    ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandKind Kind() const { return m_kind; }
    Report* ParentReport() const { return m_report; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    // The design height; a growing band is at least this high. A band without a height is as
    // high as its items need.
    double Height() const { return m_height; }
    void SetHeight(double mm) { m_height = mm; }
    void SetHeightPx(double px);
    // A growing band stretches to hold all its items (memo texts that stretch, tall images).
    bool Growing() const { return m_growing; }
    void SetGrowing(bool growing) { m_growing = growing; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Fill colour of the whole band; an invalid colour (the default) leaves it unpainted.
    const QColor& Background() const { return m_background; }
    void SetBackground(const QColor& color) { m_background = color; }
    // Only meaningful for page headers, column headers and page footers. Defaults: page header on
    // the first page, column header on every page, page footer on the last page.
    BandPages PrintOn() const { return m_printOn; }
    void SetPrintOn(BandPages pages) { m_printOn = pages; }

    const BeforePrint& OnBeforePrint() const { return m_beforePrint; }
    void SetBeforePrint(BeforePrint hook) { m_beforePrint = std::move(hook); }

    // Items, in the order they are painted.
    const std::vector<std::unique_ptr<ReportItem>>& Items() const { return m_items; }
    ReportItem& Add(std::unique_ptr<ReportItem> item);
    template <class T> T& Add(QString name = {})
    {
        return static_cast<T&>(Add(std::make_unique<T>(std::move(name))));
    }
    Label& AddLabel(const QString& name, const QString& text, double left, double top,
                    double width = 0, double height = 0);
    DataText& AddDataText(const QString& name, const QString& field, double left, double top,
                          double width, double height = 0);
    // A data text that wraps, keeps its empty lines and stretches the band; makes the band growing.
    DataText& AddMemo(const QString& name, const QString& field, double left, double top,
                      double width, double height = 0);
    SysData& AddSysData(const QString& name, SysDataKind kind, double left, double top,
                        double width = 0, double height = 0);
    // Width 0: to the band's right edge.
    LineItem& AddLine(const QString& name, double left, double top, double width = 0);
    ImageItem& AddImage(const QString& name, const QImage& image, double left, double top,
                        double width, double height, ImageFit fit = ImageFit::Stretch);

    ReportItem* Find(const QString& name) const;
    template <class T> T* FindAs(const QString& name) const { return dynamic_cast<T*>(Find(name)); }
    // Removes (and destroys) the first item of that name; false when there is none.
    bool Remove(const QString& name);
    bool Remove(const ReportItem* item);
    // Right edge of the rightmost enabled item, 0 without items.
    double ItemsRight() const;

private:
    BandKind m_kind;
    Report* m_report;
    QString m_name;
    double m_height = 0;
    bool m_growing = false;
    bool m_enabled = true;
    QColor m_background;
    BandPages m_printOn;
    BeforePrint m_beforePrint;
    std::vector<std::unique_ptr<ReportItem>> m_items;
};

} // namespace report

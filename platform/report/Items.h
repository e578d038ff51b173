#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QRectF>
#include <QString>
#include <functional>

namespace report {

class Band;
class DataCursor;

enum class ItemKind
{
    Label,
    DataText,
    SysData,
    Line,
    Image
};

// What a text item may read while it is printed.
struct PrintContext
{
    const DataCursor* cursor = nullptr;
    int pageNumber = 1;
    QDateTime printDateTime;
    QLocale locale;
    // The page count as text; while pages are still being laid out, a marker the layout replaces
    // once the count is known.
    QString pageCountText;
};

// Something printed on a band. Geometry is in millimetres from the band's top-left corner.
class ReportItem
{
public:
    explicit ReportItem(QString name = {});
    virtual ~ReportItem();
    ReportItem(const ReportItem&) = delete;
    ReportItem& operator=(const ReportItem&) = delete;

    virtual ItemKind Kind() const = 0;

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    double Right() const { return m_left + m_width; }
    void SetLeft(double mm) { m_left = mm; }
    void SetTop(double mm) { m_top = mm; }
    void SetWidth(double mm) { m_width = mm; }
    void SetHeight(double mm) { m_height = mm; }
    void SetBounds(double left, double top, double width, double height);
    // The same in pixels at 96 dpi.
    void SetBoundsPx(double left, double top, double width, double height);

    // A disabled item is not printed.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    Band* ParentBand() const { return m_band; }

private:
    friend class Band;
    QString m_name;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    bool m_enabled = true;
    Band* m_band = nullptr;
};

// Common look and sizing of the items that print text.
class TextItem : public ReportItem
{
public:
    using GetText = std::function<void(QString& text)>;

    explicit TextItem(QString name = {});

    const QFont& Font() const { return m_font; }
    void SetFont(const QFont& font) { m_font = font; }
    void SetFont(const QString& family, double pointSize, bool bold = false, bool italic = false);

    // Horizontal alignment inside the item's box: Qt::AlignLeft, Qt::AlignHCenter or
    // Qt::AlignRight.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);

    const QColor& TextColor() const { return m_textColor; }
    void SetTextColor(const QColor& color) { m_textColor = color; }
    // A transparent item (the default) lets the band show through; otherwise its box is filled.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent) { m_transparent = transparent; }
    const QColor& Background() const { return m_background; }
    // Sets the fill colour and makes the item opaque.
    void SetBackground(const QColor& color);

    // Auto-size: the box takes the width of its text (the edge given by the alignment stays put).
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize) { m_autoSize = autoSize; }
    // Word wrap: the text breaks into lines no wider than the box.
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wordWrap) { m_wordWrap = wordWrap; }
    // Stretch: the box grows downwards to show every line (and wraps); a growing band grows with
    // it.
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch) { m_stretch = stretch; }
    // Align to band: the box moves against the band's edge named by the alignment.
    bool AlignToBand() const { return m_alignToBand; }
    void SetAlignToBand(bool alignToBand) { m_alignToBand = alignToBand; }

    // Called with the text about to be printed; may change it.
    void SetOnGetText(GetText hook) { m_onGetText = std::move(hook); }

    // The text printed in the given context, after the OnGetText hook.
    QString PrintText(const PrintContext& context) const;

protected:
    virtual QString ResolveText(const PrintContext& context) const = 0;

private:
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QColor m_textColor = Qt::black;
    QColor m_background = Qt::white;
    bool m_transparent = true;
    bool m_autoSize = false;
    bool m_wordWrap = false;
    bool m_stretch = false;
    bool m_alignToBand = false;
    GetText m_onGetText;
};

// Fixed text, changeable at run time.
class Label : public TextItem
{
public:
    explicit Label(QString name = {}, QString text = {});
    ItemKind Kind() const override { return ItemKind::Label; }
    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }

protected:
    QString ResolveText(const PrintContext& context) const override;

private:
    QString m_text;
};

// A field of the report's cursor in the current row. Without a display format the cursor's own
// display text is printed; with one, the value formatted by FormatValue().
class DataText : public TextItem
{
public:
    explicit DataText(QString name = {}, QString field = {});
    ItemKind Kind() const override { return ItemKind::DataText; }
    const QString& Field() const { return m_field; }
    void SetField(const QString& field) { m_field = field; }
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format) { m_displayFormat = format; }

protected:
    QString ResolveText(const PrintContext& context) const override;

private:
    QString m_field;
    QString m_displayFormat;
};

enum class SysDataKind
{
    Date,
    Time,
    DateTime,
    PageNumber,
    PageNumberOfTotal,
    PageCount
};

// Values of the print run. Format: a Qt date-time format for the clock kinds (defaults
// "dd/MM/yyyy", "HH:mm:ss", "dd/MM/yyyy HH:mm:ss"); for the page kinds a pattern where %1 is the
// page number and %2 the page count (defaults "%1", "%1 de %2", "%2"). Prefix is printed before.
class SysData : public TextItem
{
public:
    explicit SysData(QString name = {}, SysDataKind kind = SysDataKind::Date);
    ItemKind Kind() const override { return ItemKind::SysData; }
    SysDataKind DataKind() const { return m_kind; }
    void SetDataKind(SysDataKind kind) { m_kind = kind; }
    // The format in use: the one set, or the default of the kind.
    QString Format() const;
    void SetFormat(const QString& format) { m_format = format; }
    const QString& Prefix() const { return m_prefix; }
    void SetPrefix(const QString& prefix) { m_prefix = prefix; }
    bool NeedsPageCount() const;

protected:
    QString ResolveText(const PrintContext& context) const override;

private:
    SysDataKind m_kind;
    QString m_format;
    QString m_prefix;
};

// A horizontal line at the item's top. Width 0 spans the band from the item's left edge.
class LineItem : public ReportItem
{
public:
    explicit LineItem(QString name = {});
    ItemKind Kind() const override { return ItemKind::Line; }
    double PenWidth() const { return m_penWidth; }
    void SetPenWidth(double mm) { m_penWidth = mm; }
    void SetPenWidthPx(double px);
    const QColor& Color() const { return m_color; }
    void SetColor(const QColor& color) { m_color = color; }

private:
    double m_penWidth;
    QColor m_color = Qt::black;
};

enum class ImageFit
{
    Stretch,    // fills the box
    KeepAspect, // as large as fits, centred
    Actual      // natural size (its dots per metre, or 96 dpi), from the top-left corner, clipped
};

class ImageItem : public ReportItem
{
public:
    explicit ImageItem(QString name = {});
    ItemKind Kind() const override { return ItemKind::Image; }
    const QImage& Image() const { return m_image; }
    void SetImage(const QImage& image) { m_image = image; }
    ImageFit Fit() const { return m_fit; }
    void SetFit(ImageFit fit) { m_fit = fit; }

private:
    QImage m_image;
    ImageFit m_fit = ImageFit::Stretch;
};

} // namespace report

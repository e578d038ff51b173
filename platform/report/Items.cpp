/*
 * Holds the settings of what a band prints and works out the text of the textual items. PrintText
 * is the way in: it calls the ResolveText of the concrete item, then lets the hook change the
 * result. Nothing is cached, so the same item gives a new text for each row and page from the
 * PrintContext it is handed. Geometry is stored in millimetres, and the pixel setters convert at
 * once.
 */
#include "platform/report/Items.h"

#include "platform/report/DataCursor.h"
#include "platform/report/Format.h"
#include "platform/report/Units.h"

namespace report {

ReportItem::ReportItem(QString name) : m_name(std::move(name)) {}

ReportItem::~ReportItem() = default;

void ReportItem::SetBounds(double left, double top, double width, double height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

void ReportItem::SetBoundsPx(double left, double top, double width, double height)
{
    SetBounds(units::PxToMm(left), units::PxToMm(top), units::PxToMm(width), units::PxToMm(height));
}

TextItem::TextItem(QString name) : ReportItem(std::move(name)), m_font(QStringLiteral("Arial"), 10)
{
}

void TextItem::SetFont(const QString& family, double pointSize, bool bold, bool italic)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    m_font = font;
}

void TextItem::SetAlignment(Qt::Alignment alignment)
{
    // Vertical flags are masked off, and justify or no horizontal flag at all falls back to left,
    // since the layout only tells right and centre from the rest.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    if (m_alignment == Qt::AlignJustify || m_alignment == Qt::AlignAbsolute || !m_alignment)
        m_alignment = Qt::AlignLeft;
}

void TextItem::SetBackground(const QColor& color)
{
    m_background = color;
    m_transparent = false;
}

QString TextItem::PrintText(const PrintContext& context) const
{
    // The hook changes this local copy, so its change lasts for one call and the item's own text
    // stays as set.
    QString text = ResolveText(context);
    if (m_onGetText)
        m_onGetText(text);
    return text;
}

Label::Label(QString name, QString text) : TextItem(std::move(name)), m_text(std::move(text)) {}

QString Label::ResolveText(const PrintContext&) const
{
    return m_text;
}

DataText::DataText(QString name, QString field)
    : TextItem(std::move(name)), m_field(std::move(field))
{
}

QString DataText::ResolveText(const PrintContext& context) const
{
    // Past the last row, as on a summary band, the field prints as empty text without asking the
    // cursor for a value.
    if (!context.cursor || context.cursor->Eof() || m_field.isEmpty())
        return {};
    if (m_displayFormat.isEmpty())
        return context.cursor->DisplayText(m_field);
    return FormatValue(context.cursor->Value(m_field), m_displayFormat, context.locale);
}

SysData::SysData(QString name, SysDataKind kind) : TextItem(std::move(name)), m_kind(kind) {}

QString SysData::Format() const
{
    if (!m_format.isEmpty())
        return m_format;
    switch (m_kind) {
    case SysDataKind::Date:
        return QStringLiteral("dd/MM/yyyy");
    case SysDataKind::Time:
        return QStringLiteral("HH:mm:ss");
    case SysDataKind::DateTime:
        return QStringLiteral("dd/MM/yyyy HH:mm:ss");
    case SysDataKind::PageNumber:
        return QStringLiteral("%1");
    case SysDataKind::PageNumberOfTotal:
        return QStringLiteral("%1 de %2");
    case SysDataKind::PageCount:
        return QStringLiteral("%2");
    }
    return {};
}

bool SysData::NeedsPageCount() const
{
    switch (m_kind) {
    case SysDataKind::PageNumber:
    case SysDataKind::PageNumberOfTotal:
    case SysDataKind::PageCount:
        // The format decides, not the kind: a PageNumber item with the format "%1/%2" needs the
        // count, while a PageNumberOfTotal item with just "%1" does not.
        return Format().contains(QStringLiteral("%2"));
    default:
        return false;
    }
}

QString SysData::ResolveText(const PrintContext& context) const
{
    const QString format = Format();
    switch (m_kind) {
    case SysDataKind::Date:
    case SysDataKind::Time:
    case SysDataKind::DateTime:
        return m_prefix + context.locale.toString(context.printDateTime, format);
    case SysDataKind::PageNumber:
    case SysDataKind::PageNumberOfTotal:
    case SysDataKind::PageCount: {
        QString text = format;
        // On page 3 the default "%1 de %2" becomes "3 de " followed by the count text, which may
        // still be the layout's marker.
        text.replace(QStringLiteral("%1"), QString::number(context.pageNumber));
        text.replace(QStringLiteral("%2"), context.pageCountText);
        return m_prefix + text;
    }
    }
    return m_prefix;
}

LineItem::LineItem(QString name) : ReportItem(std::move(name)), m_penWidth(units::PxToMm(1)) {}

void LineItem::SetPenWidthPx(double px)
{
    m_penWidth = units::PxToMm(px);
}

ImageItem::ImageItem(QString name) : ReportItem(std::move(name)) {}

} // namespace report

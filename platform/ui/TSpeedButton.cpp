/*
 * Draws a flat tool button by hand: the style paints the panel, and paintEvent then places glyph
 * and caption at fixed offsets. The setters keep caption, glyph and tooltip in the QToolButton
 * base, where paintEvent and Glyph() read them back.
 */
#include "platform/ui/TSpeedButton.h"

#include "platform/ui/Accessibility.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFixedSize(kWidth, kHeight);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(12, 12));
    setFocusPolicy(Qt::NoFocus);
    setFont(CaptionFont());
    // The disabled group is left alone; paintEvent reads its text colour for the greyed caption.
    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::ButtonText, CaptionColor());
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, CaptionColor());
    setPalette(pal);
}

TSpeedButton::TSpeedButton(const QString& objectName, const QString& caption, QWidget* parent)
    : TSpeedButton(parent)
{
    setObjectName(objectName);
    SetCaption(caption);
}

QFont TSpeedButton::CaptionFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setBold(true);
    return font;
}

void TSpeedButton::SetCaption(const QString& caption)
{
    setText(caption);
    ui::setAccessibleFromCaption(this, caption);
}

void TSpeedButton::SetHint(const QString& hint)
{
    m_hint = hint;
    setAccessibleDescription(hint);
    applyHint();
}

void TSpeedButton::SetShowHint(bool show)
{
    m_showHint = show;
    applyHint();
}

// The hint stays in m_hint while hidden, so SetHint and SetShowHint may be called in either order.
void TSpeedButton::applyHint()
{
    setToolTip(m_showHint ? m_hint : QString());
}

void TSpeedButton::SetGlyph(const QPixmap& normal, const QPixmap& disabled)
{
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(disabled.isNull() ? ui::disabledGlyph(normal) : disabled, QIcon::Disabled);
    setIcon(icon);
}

void TSpeedButton::SetGlyph(ui::Glyph glyph)
{
    SetGlyph(ui::drawGlyph(glyph, true), ui::drawGlyph(glyph, false));
}

QPixmap TSpeedButton::Glyph(bool enabled) const
{
    const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
    // Takes the first size stored for the mode; without a glyph the icon size stands in.
    const QList<QSize> sizes = icon().availableSizes(mode);
    return icon().pixmap(sizes.isEmpty() ? iconSize() : sizes.first(), mode);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Text and icon are taken out of the option so the style does not draw them a second time
    // under the ones painted below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option); // the flat panel: raised on hover

    constexpr int kGlyphTop = 2;
    const QPixmap glyph = Glyph(isEnabled());
    const QSize glyphSize = iconSize();
    // A pressed button moves glyph and caption one pixel right and down.
    const int shift = isDown() ? 1 : 0;
    painter.drawPixmap(
        QRect(QPoint((width() - glyphSize.width()) / 2 + shift, kGlyphTop + shift), glyphSize),
        glyph);
    // With the 12-pixel icon size the caption starts at y = 2 + 12 = 14 and has 26 - 2 - 12 = 12
    // pixels left.
    const QRect caption(shift, kGlyphTop + glyphSize.height() + shift, width(),
                        height() - kGlyphTop - glyphSize.height());
    painter.setPen(isEnabled() ? CaptionColor()
                               : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, text());
}

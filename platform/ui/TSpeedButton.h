#pragma once

#include "platform/ui/Glyphs.h"

#include <QToolButton>

// The toolbar button of the framework: flat, 65 x 26, "MS Sans Serif" 8 pt bold navy caption with
// an accelerator, glyph above the caption with a normal and a disabled state. The accessible name
// follows the caption; the hint is the tooltip while ShowHint is on.
class TSpeedButton : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int kWidth = 65;
    static constexpr int kHeight = 26;

    explicit TSpeedButton(QWidget* parent = nullptr);
    TSpeedButton(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    QString Caption() const { return text(); }
    void SetHint(const QString& hint);
    QString Hint() const { return m_hint; }
    void SetShowHint(bool show);
    bool ShowHint() const { return m_showHint; }

    // Normal and disabled glyph; without a disabled one, a greyed copy of the normal one.
    void SetGlyph(const QPixmap& normal, const QPixmap& disabled = {});
    void SetGlyph(ui::Glyph glyph);
    int NumGlyphs() const { return 2; }
    QPixmap Glyph(bool enabled = true) const;

    static QFont CaptionFont();
    static QColor CaptionColor() { return QColor(0, 0, 128); }

protected:
    // Glyph and caption painted tightly in 26 pixels, as the toolbars are that high.
    void paintEvent(QPaintEvent* event) override;

private:
    void applyHint();

    QString m_hint;
    bool m_showHint = false;
};

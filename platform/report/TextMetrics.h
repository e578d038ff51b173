#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

namespace report {

// Font measurements in millimetres, taken on a 1200 dpi reference device so that the layout does
// not depend on the screen or on the device the pages are painted on later.
class TextMetrics
{
public:
    explicit TextMetrics(const QFont& font);

    double LineHeight() const; // distance between baselines
    double Ascent() const;
    double Width(const QString& text) const;

private:
    QFontMetricsF m_metrics;
    double m_mmPerDot;
};

// The text's lines as written: "\r\n", "\r" and "\n" end a line, empty lines are kept, a single
// line break at the very end does not open another line.
QStringList SplitLines(const QString& text);

// The text broken into lines no wider than widthMm: at blanks where possible, inside a word when
// the word alone is wider than the line; the written line breaks and empty lines are kept.
QStringList WrapText(const QString& text, const QFont& font, double widthMm);

} // namespace report

/*
 * Measures text in millimetres and breaks it into lines that fit a width. Fonts are measured
 * against one shared high-resolution image, so line breaks do not depend on the output device's
 * resolution. WrapText() splits the text into paragraphs, then fills lines word by word and cuts
 * words that are too wide on their own.
 */
#include "platform/report/TextMetrics.h"

#include "platform/report/Units.h"

#include <QImage>

namespace report {
namespace {

constexpr double kReferenceDpi = 1200.0;
// Slack in millimetres, so that rounding in the conversion does not push out text that fits
// exactly.
constexpr double kEpsilon = 1e-6;

const QPaintDevice* ReferenceDevice()
{
    // Built once, on first use. Only its resolution matters, 47244 dots per metre, so one pixel is
    // enough.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(kReferenceDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// Longest prefix of the word (at least one character, never splitting a surrogate pair) whose
// width fits.
qsizetype FittingPrefix(const QString& word, const TextMetrics& metrics, double widthMm)
{
    qsizetype lo = 1;
    qsizetype hi = word.size();
    while (lo < hi) {
        // Rounds up so that the search always advances: with lo 3 and hi 4, rounding down would
        // try 3 forever.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (metrics.Width(word.left(mid)) <= widthMm + kEpsilon)
            lo = mid;
        else
            hi = mid - 1;
    }
    // A cut after a high surrogate moves back one unit, or forward if the pair opens the word,
    // even when the pair is too wide.
    if (lo < word.size() && word.at(lo - 1).isHighSurrogate())
        lo = lo > 1 ? lo - 1 : lo + 1;
    return lo;
}

void WrapParagraph(const QString& paragraph, const TextMetrics& metrics, double widthMm,
                   QStringList& out)
{
    if (paragraph.isEmpty()) {
        out.append(QString());
        return;
    }
    // Consecutive spaces yield empty words, which put the spaces back when the line is joined
    // again.
    const QStringList words = paragraph.split(u' ');
    QString line;
    bool lineStarted = false; // the line holds at least one word (possibly an empty one)
    bool wrapped = false;     // the current line continues a broken paragraph
    for (QString word : words) {
        if (!lineStarted && wrapped && word.isEmpty())
            continue; // blanks at a break are swallowed
        for (;;) {
            const QString candidate = lineStarted ? line + u' ' + word : word;
            if (metrics.Width(candidate) <= widthMm + kEpsilon) {
                line = candidate;
                lineStarted = true;
                break;
            }
            if (lineStarted) {
                out.append(line);
                line.clear();
                lineStarted = false;
                wrapped = true;
                if (word.isEmpty())
                    break;
                // Tries the same word again on a fresh line.
                continue;
            }
            // With room for four equal characters, "abcdefghij" gives "abcd" and "efgh", and "ij"
            // starts a line that later words can join.
            const qsizetype cut = FittingPrefix(word, metrics, widthMm);
            out.append(word.left(cut));
            word = word.mid(cut);
            wrapped = true;
            if (word.isEmpty())
                break;
        }
    }
    if (lineStarted)
        out.append(line);
}

} // namespace

TextMetrics::TextMetrics(const QFont& font)
    : m_metrics(font, ReferenceDevice()),
      m_mmPerDot(units::kMmPerInch / ReferenceDevice()->logicalDpiX())
{
}

double TextMetrics::LineHeight() const
{
    return m_metrics.lineSpacing() * m_mmPerDot;
}

double TextMetrics::Ascent() const
{
    return m_metrics.ascent() * m_mmPerDot;
}

double TextMetrics::Width(const QString& text) const
{
    return m_metrics.horizontalAdvance(text) * m_mmPerDot;
}

QStringList SplitLines(const QString& text)
{
    QString normalised = text;
    // Must come before the lone "\r" replacement, or each "\r\n" would count as two breaks.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    // Drops a single final break: "a\n" is one line, "a\n\n" is "a" and a blank one. Empty text
    // still gives one empty line.
    if (normalised.endsWith(u'\n'))
        normalised.chop(1);
    return normalised.split(u'\n');
}

QStringList WrapText(const QString& text, const QFont& font, double widthMm)
{
    const TextMetrics metrics(font);
    QStringList out;
    for (const QString& paragraph : SplitLines(text))
        WrapParagraph(paragraph, metrics, widthMm, out);
    return out;
}

} // namespace report

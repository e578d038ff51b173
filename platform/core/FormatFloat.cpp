/*
 * Formats a number by a picture such as #,##0.00 with optional literal text around it.
 * splitPicture first separates the literals from the digits; FormatFloat then counts the 0 and #
 * places, rounds, trims or pads, and puts the locale's separators in. The picture always uses a
 * point and a comma, whatever the locale prints.
 */
#include "platform/core/FormatFloat.h"

#include <algorithm>
#include <cmath>

namespace {

bool isPictureChar(QChar c)
{
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

// Splits a picture into literal prefix, number picture and literal suffix.
struct Picture
{
    QString prefix;
    QString number;
    QString suffix;
};

Picture splitPicture(const QString& picture)
{
    Picture result;
    QString* target = &result.prefix;
    QChar quote;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture.at(i);
        // Inside quotes everything is literal, picture characters too: 'No. '000 gives the prefix
        // "No. " and the number 000. A quote left open makes the rest literal.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                target->append(c);
            continue;
        }
        if (c == u'\'' || c == u'"') {
            if (target == &result.number)
                target = &result.suffix;
            quote = c;
            continue;
        }
        // There is one number part only. Once the suffix has begun, digits are plain text: 0 kg 0
        // gives the number 0 and the suffix " kg 0".
        if (isPictureChar(c) && target != &result.suffix) {
            target = &result.number;
            target->append(c);
            continue;
        }
        if (target == &result.number)
            target = &result.suffix;
        target->append(c);
    }
    return result;
}

} // namespace

QString FormatFloat(double value, const QString& picture, const QLocale& locale)
{
    const Picture pic = splitPicture(picture);
    if (pic.number.isEmpty())
        return pic.prefix + pic.suffix;

    const qsizetype point = pic.number.indexOf(u'.');
    const QString intPart = point < 0 ? pic.number : pic.number.left(point);
    const QString fracPart = point < 0 ? QString() : pic.number.mid(point + 1);
    const bool grouping = intPart.contains(u',');
    // Each 0 is a digit that must appear, each # one that may. For #,##0.0# this gives at least
    // one integer digit and one or two decimals.
    const int minInt = static_cast<int>(intPart.count(u'0'));
    const int maxFrac = static_cast<int>(fracPart.count(u'0') + fracPart.count(u'#'));
    const int minFrac = static_cast<int>(fracPart.count(u'0'));

    // Halves round away from zero, as people expect of amounts, despite the binary error of
    // values such as 9.995.
    const double scale = std::pow(10.0, maxFrac);
    const double scaled = std::fabs(value) * scale;
    // 9.995 times 100 is stored slightly below 999.5, and adding 0.5 alone would give 999. The
    // tiny share of the value lifts it over the edge, and the result is 10.00.
    const double rounded = std::floor(scaled + 0.5 + scaled * 1e-12);
    const QString fixed = QString::number(rounded / scale, 'f', maxFrac);
    const qsizetype dot = fixed.indexOf(u'.');
    QString digits = dot < 0 ? fixed : fixed.left(dot);
    QString frac = dot < 0 ? QString() : fixed.mid(dot + 1);
    while (frac.size() > minFrac && frac.endsWith(u'0'))
        frac.chop(1);
    // A value that rounds to zero is shown without its sign.
    const auto nonZero = [](QChar c) { return c != u'0'; };
    // The sign is decided on the rounded digits: -0.004 with 0.00 prints 0.00.
    const bool negative = value < 0 && (std::any_of(digits.cbegin(), digits.cend(), nonZero) ||
                                        std::any_of(frac.cbegin(), frac.cend(), nonZero));
    // Without a 0 before the point the lone zero is dropped: 0.5 with #.## prints .5, and 0 prints
    // no digits at all.
    if (digits == u"0" && minInt == 0)
        digits.clear();
    while (digits.size() < minInt)
        digits.prepend(u'0');
    if (grouping && !locale.groupSeparator().isEmpty()) {
        // Going from right to left keeps the remaining positions valid: 1234567 gets separators at
        // 4, then at 1. Padding came before, so 7 with 0,000 prints 0,007 where the separator is a
        // comma.
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, locale.groupSeparator());
    }
    QString number = digits;
    if (!frac.isEmpty())
        number += locale.decimalPoint() + frac;

    // The minus stands before the prefix: -5 with 'R$ '0.00 prints -R$ 5.00 in a locale with a
    // decimal point.
    return (negative ? QStringLiteral("-") : QString()) + pic.prefix + number + pic.suffix;
}

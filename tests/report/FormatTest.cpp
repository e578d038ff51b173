/*
 * Checks how report values become text, how rows held in memory are walked and how text is broken
 * into lines. Numbers and dates with a picture are formatted under an explicit Brazilian locale,
 * so the results do not depend on the machine, while the default display form takes no locale. The
 * wrapping tests measure with the same font they wrap with, and compare widths and content rather
 * than fixed break positions.
 */
#include "platform/report/Format.h"
#include "platform/report/MemoryCursor.h"
#include "platform/report/TextMetrics.h"

#include "QtPrinters.h"
#include <QDate>
#include <algorithm>

#include <gtest/gtest.h>

using namespace report;

namespace {

struct FloatCase
{
    double value;
    const char* picture;
    const char* expected;
};

TEST(FormatFloat, PicturesInBrazilianLocale)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The comma in a picture asks for grouping wherever it stands, so "Total:,0" gives Total:3 for
    // 3 and Total:12.345 for 12345. A # leaves out a digit that is not needed, even the zero
    // before the separator: 0.5 under "#.##" is ",5". 9.995 is stored slightly below its decimal
    // value, so rounding the exact binary value would give 9,99 instead of the expected 10,00.
    // Quoted parts are copied as they are, and an empty picture gives empty text.
    const FloatCase cases[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {1234567.891, "#,##0.00", "1.234.567,89"},
        {-1234.5, "#,##0.00", "-1.234,50"},
        {3, "Total:,0", "Total:3"},
        {12345, "Total:,0", "Total:12.345"},
        {2.5, "0.##", "2,5"},
        {2, "0.##", "2"},
        {0.5, "#.##", ",5"},
        {7, "000", "007"},
        {-0.001, "0.00", "0,00"}, // rounds to zero: no sign
        {9.995, "0.00", "10,00"},
        {0.125, "0.00", "0,13"}, // halves round away from zero
        {-0.125, "0.00", "-0,13"},
        {42, "'R$ '#,##0.00", "R$ 42,00"},
        {5, "0 \"kg\"", "5 kg"},
        {5, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.value, QString::fromUtf8(c.picture), brazil),
                  QString::fromUtf8(c.expected))
            << c.value << " " << c.picture;
}

TEST(FormatValue, ChoosesByValueType)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    EXPECT_EQ(FormatValue(QVariant(1500), QStringLiteral("#,##0"), brazil),
              QStringLiteral("1.500"));
    EXPECT_EQ(FormatValue(QVariant(QDate(2026, 12, 14)), QStringLiteral("dd/MM/yy"), brazil),
              QStringLiteral("14/12/26"));
    // A picture has no effect on a text value, which comes back unchanged.
    EXPECT_EQ(FormatValue(QVariant(QStringLiteral("texto")), QStringLiteral("0.00"), brazil),
              QStringLiteral("texto"));
    EXPECT_EQ(FormatValue(QVariant(), QStringLiteral("0.00"), brazil), QString());
    // This variant has the type double but holds no value. Converting it without a null check
    // would give 0 and print "0,00" where the field should stay blank.
    EXPECT_EQ(FormatValue(QVariant(QMetaType(QMetaType::Double)), QStringLiteral("0.00"), brazil),
              QString());
}

TEST(FormatDisplay, DefaultsForDatesAndNumbers)
{
    // A time of exactly midnight is left out, so a pure date kept as a date and time shows without
    // 00:00:00.
    EXPECT_EQ(FormatDisplay(QDateTime(QDate(2026, 1, 2), QTime(0, 0))),
              QStringLiteral("02/01/2026"));
    EXPECT_EQ(FormatDisplay(QDateTime(QDate(2026, 1, 2), QTime(8, 5, 9))),
              QStringLiteral("02/01/2026 08:05:09"));
    EXPECT_EQ(FormatDisplay(12.0), QStringLiteral("12"));
    // The default form uses a point as decimal separator and the short form of the number, unlike
    // the Brazilian pictures above.
    EXPECT_EQ(FormatDisplay(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(FormatDisplay(QVariant()), QString());
}

TEST(MemoryCursor, WalksRowsAndFindsFieldsWithoutRegardToCase)
{
    MemoryCursor cursor({{{QStringLiteral("CODIGO"), 1}}, {{QStringLiteral("CODIGO"), 2}}});
    QList<int> seen;
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        seen << cursor.Value(QStringLiteral("codigo")).toInt();
    EXPECT_EQ(seen, (QList<int>{1, 2}));
    EXPECT_FALSE(cursor.Value(QStringLiteral("CODIGO")).isValid()); // past the end
    // The loop left the cursor past the end, so it is rewound first. Otherwise the missing field
    // would be invalid just for lack of a row.
    cursor.First();
    EXPECT_FALSE(cursor.Value(QStringLiteral("OUTRO")).isValid());
    EXPECT_EQ(cursor.DisplayText(QStringLiteral("CODIGO")), QStringLiteral("1"));

    MemoryCursor empty;
    empty.First();
    EXPECT_TRUE(empty.Eof());
}

TEST(SplitLines, KeepsEmptyLinesAndDropsOneFinalBreak)
{
    // A carriage return with a line feed counts as one break. A final break closes the last line
    // without opening another, so "a\n" is one line and "a\n\n" is two. Empty text is still one
    // empty line, not an empty list.
    const struct
    {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("a\n\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a\r\nb\rc"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("a\n"), {QStringLiteral("a")}},
        {QStringLiteral("a\n\n"), {QStringLiteral("a"), QString()}},
        {QString(), {QString()}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text.toStdString();
}

TEST(WrapText, BreaksAtBlanksThenInsideLongWords)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    const TextMetrics metrics(font);
    // The limit is the width of ten letters, with a little slack so that a line of exactly this
    // width is not refused through rounding.
    const double width = metrics.Width(QStringLiteral("abcdefghij")) + 0.01;

    const QString longWord = QString(35, u'x');
    const QString text =
        QStringLiteral("um dois três quatro cinco seis\n\n") + longWord + QStringLiteral(" fim");
    const QStringList lines = WrapText(text, font, width);

    for (const QString& line : lines)
        EXPECT_LE(metrics.Width(line), width + 1e-6) << line.toStdString();
    // Nothing is lost but the blanks at the breaks.
    QString joined = lines.join(QString());
    joined.remove(u' ');
    QString expected = text;
    // Line breaks are removed from the source text only, because the wrapped lines do not contain
    // them.
    expected.remove(u' ').remove(u'\n');
    EXPECT_EQ(joined, expected);
    // The empty line stays, and the long word is cut into full lines.
    const qsizetype empty = lines.indexOf(QString());
    // A missing empty line would give -1, and 0 would mean that no text came before it. The checks
    // below index from this position, so the test stops here if it fails.
    ASSERT_GT(empty, 0);
    EXPECT_TRUE(lines.at(empty + 1).startsWith(u'x'));
    // At roughly ten letters to a line, the 35 letters of the long word need at least four lines.
    EXPECT_GE(lines.size() - empty - 1, 4);
    EXPECT_TRUE(lines.last().endsWith(
        QStringLiteral("fim"))); // after the long word, on its line or the next
    // Words that fit on a line of their own are never split.
    for (const QString& word : QStringLiteral("um dois três quatro cinco seis").split(u' ')) {
        // Each line is split at blanks and compared word by word, so a piece such as "qua" would
        // not count as "quatro".
        const bool whole = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            return line.split(u' ').contains(word);
        });
        EXPECT_TRUE(whole) << word.toStdString();
    }
}

TEST(WrapText, TextThatFitsStaysOneLine)
{
    QFont font(QStringLiteral("Arial"));
    EXPECT_EQ(WrapText(QStringLiteral("curto"), font, 100), QStringList{QStringLiteral("curto")});
    EXPECT_EQ(WrapText(QString(), font, 100), QStringList{QString()});
}

} // namespace

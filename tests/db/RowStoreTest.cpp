/*
 * Checks that rows put into a RowStore read back equal, wherever its blocks happen to cut them. A
 * row goes in through append(), with one value and one field type per column, or through a Writer
 * that is then finished or discarded. Appending or finishing yields an offset, which the tests
 * keep to read the row later with value() for one column or values() for the leading ones. Each
 * test fills its own store and compares it with what it wrote, including after a discard, after a
 * clear and when variants are reused between rows.
 */
#include "platform/db/RowStore.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

QString repeated(QChar c, int count)
{
    // The count is in UTF-16 units, not bytes: 42 euro signs are 42 units but 126 bytes in UTF-8.
    return QString(count, c);
}

struct Case
{
    const char* name;
    Variant value;
    TFieldType type;
};

// Values whose encodings sit on the edges: length headers of one, two and three bytes, every
// width of UTF-8, whole and fractional numbers, and a text longer than any block.
std::vector<Case> edgeCases()
{
    // The lengths lie on either side of 2^7 = 128 and 2^14 = 16384 bytes. With three-byte
    // characters, 42 make 126 bytes and 43 make 129, so a header sized by characters instead of
    // bytes would be wrong. 1e16 lies above 2^53, about 9.007e15, past which a double no longer
    // holds every whole number.
    return {
        {"null", Variant(), TFieldType::ftString},
        {"empty text", QString(""), TFieldType::ftString},
        {"127 bytes", repeated(u'a', 127), TFieldType::ftString},
        {"128 bytes", repeated(u'a', 128), TFieldType::ftString},
        {"42 three-byte chars, 126 bytes", repeated(QChar(0x20ac), 42), TFieldType::ftString},
        {"43 three-byte chars, 129 bytes", repeated(QChar(0x20ac), 43), TFieldType::ftString},
        {"16383 bytes", repeated(u'b', 16383), TFieldType::ftString},
        {"16384 bytes", repeated(u'b', 16384), TFieldType::ftString},
        {"accents", QStringLiteral("Situação tributária ÇÃO"), TFieldType::ftString},
        {"surrogate pair", QStringLiteral("nota \U0001F4C4 fiscal"), TFieldType::ftString},
        {"longer than a block", repeated(QChar(0xe9), 3 * 1024 * 1024), TFieldType::ftString},
        {"zero", 0.0, TFieldType::ftFloat},
        {"negative whole", -123456789.0, TFieldType::ftFloat},
        {"fraction", 1234.5678, TFieldType::ftFloat},
        {"beyond whole-number range", 1e16, TFieldType::ftFloat},
        {"blob", QByteArray("\x00\x01\xff", 3), TFieldType::ftBlob},
        {"date", QDateTime(QDate(2026, 10, 18), QTime(0, 0), Qt::UTC), TFieldType::ftDateTime},
    };
}

TEST(RowStoreTest, RowsReadBackAsWrittenAcrossBlockEdges)
{
    RowStore store;
    std::vector<std::pair<RowStore::Offset, const Case*>> written;
    // The entries of written point into this vector, so it must neither change nor go away before
    // they are checked.
    const std::vector<Case> cases = edgeCases();
    // Enough rows that blocks fill and rows are cut at every kind of value: 20 MB in all.
    for (int round = 0; round < 6; ++round)
        for (const Case& c : cases)
            written.emplace_back(store.append({QString::number(round), c.value, round},
                                              {TFieldType::ftString, c.type, TFieldType::ftFloat}),
                                 &c);
    for (size_t i = 0; i < written.size(); ++i) {
        const auto [offset, c] = written[i];
        // Rows were written case by case within each round, so the division recovers the round:
        // with 17 cases, row 20 gives 20 / 17 = 1. The round stands in the columns before and
        // after the value, where a wrongly measured value would spoil the last one.
        const int round = static_cast<int>(i / cases.size());
        Variant values[3];
        store.values(offset, 3, values);
        EXPECT_EQ(values[0], QString::number(round)) << c->name;
        EXPECT_EQ(values[1], c->value) << c->name;
        // The round was given as an int but stored as ftFloat, so it comes back as a double.
        EXPECT_EQ(values[2], double(round)) << c->name;
        // Reading one column alone has to step over the column before it, unlike values(), which
        // decodes them in turn.
        EXPECT_EQ(store.value(offset, 1), c->value) << c->name;
    }
}

TEST(RowStoreTest, NegativeZeroKeepsItsSign)
{
    RowStore store;
    const RowStore::Offset row = store.append({-0.0}, {TFieldType::ftFloat});
    // -0.0 == 0.0 is true, so an equality check would pass even if the sign were lost. Storing the
    // value as a whole number would lose it.
    EXPECT_TRUE(std::signbit(store.value(row, 0).toDouble()));
}

TEST(RowStoreTest, ALoneSurrogateIsStoredAsQtEncodesIt)
{
    RowStore store;
    const QString lone = QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b");
    const RowStore::Offset row = store.append({lone}, {TFieldType::ftString});
    // UTF-8 has no form for half a surrogate pair, so the text cannot come back equal. The encoded
    // forms are compared instead.
    EXPECT_EQ(store.value(row, 0).toString().toUtf8(), lone.toUtf8());
}

TEST(RowStoreTest, ADiscardedRowLeavesNoTrace)
{
    RowStore store;
    const RowStore::Offset first = store.append({QStringLiteral("first")}, {TFieldType::ftString});
    {
        // The inner block ends the writer's life before the store is appended to again.
        RowStore::Writer writer(store);
        writer.addText(repeated(u'x', 40000)); // runs past the first block
        writer.discard();
    }
    const RowStore::Offset second =
        store.append({QStringLiteral("second")}, {TFieldType::ftString});
    EXPECT_EQ(store.value(first, 0), QStringLiteral("first"));
    // Both neighbours are read: the discard must neither harm the row before it nor leave bytes
    // that the next row would pick up.
    EXPECT_EQ(store.value(second, 0), QStringLiteral("second"));
}

// Stores a one-column row from raw bytes. Going through a QString would never produce the
// malformed UTF-8 that the decoding test needs.
RowStore::Offset appendUtf8(RowStore& store, const QByteArray& bytes)
{
    RowStore::Writer writer(store);
    writer.addUtf8(bytes.constData(), static_cast<int>(bytes.size()));
    return writer.finish();
}

// The current row is decoded into the same variants at every move: each text must come out as
// QString::fromUtf8 gives it whatever the variant held before, and a string a caller took must
// not change when the next row is decoded.
TEST(RowStoreTest, TextDecodedOverThePreviousRowReadsAsFromUtf8)
{
    struct TextCase
    {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    // In the malformed cases each bad byte becomes its own U+FFFD: the cut-short E2 82 gives two,
    // the encoded surrogate ED A0 80 three. The overlong literal is split before the b because
    // \x80b would be read as one longer hex escape.
    const std::vector<TextCase> cases = {
        {"accents", "Descri\xC3\xA7\xC3\xA3o", QStringLiteral("Descrição")},
        {"long runs of ASCII between accents",
         "Opera\xC3\xA7\xC3\xA3o tribut\xC3\xA1vel com al\xC3\xADquota diferenciada "
         "(cumulativo)",
         QStringLiteral("Operação tributável com alíquota diferenciada (cumulativo)")},
        {"four-byte char", "nota \xF0\x9F\x93\x84", QStringLiteral("nota \U0001F4C4")},
        {"noncharacter", "\xEF\xBF\xBE", QString(QChar(0xFFFE))},
        {"leading byte-order mark dropped", "\xEF\xBB\xBFx", QStringLiteral("x")},
        {"inner byte-order mark kept", "x\xEF\xBB\xBF", QStringLiteral("x\uFEFF")},
        {"overlong form",
         QByteArray("a\xC0\x80"
                    "b",
                    4),
         QStringLiteral("a\uFFFD\uFFFDb")},
        {"encoded surrogate", "\xED\xA0\x80", QStringLiteral("\uFFFD\uFFFD\uFFFD")},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD")},
        {"cut short", "d\xE2\x82", QStringLiteral("d\uFFFD\uFFFD")},
        {"stray continuation byte", "\x80z", QStringLiteral("\uFFFDz")},
    };
    RowStore store;
    // At 100 characters this row is longer than every case, so decoding it first would expose any
    // tail left behind in the variant.
    const RowStore::Offset longer = appendUtf8(store, QByteArray(100, 'L'));
    for (const TextCase& c : cases) {
        const RowStore::Offset row = appendUtf8(store, c.bytes);
        Variant current;
        store.values(longer, 1, &current);
        store.values(row, 1, &current);
        EXPECT_EQ(current.toString(), c.expected) << c.name;
        EXPECT_EQ(current.toString().size(), c.expected.size()) << c.name;
    }

    Variant current;
    store.values(appendUtf8(store, "first row"), 1, &current);
    // QString copies share their data until one is changed, so decoding the next row in place must
    // not write into a buffer that a caller still holds.
    const QString taken = current.toString();
    store.values(appendUtf8(store, "second"), 1, &current);
    EXPECT_EQ(taken, QStringLiteral("first row"));
    EXPECT_EQ(current.toString(), QStringLiteral("second"));
}

TEST(RowStoreTest, ClearedStoreTakesRowsAgain)
{
    RowStore store;
    for (int i = 0; i < 1000; ++i) // past the first block
        store.append({QString::number(i)}, {TFieldType::ftString});
    // Offsets taken before this no longer name rows; only those returned by later appends are
    // used.
    store.clear();
    std::vector<RowStore::Offset> rows;
    // Text lengths run from 0 to 39 and start over, so row 79 has 39 characters and row 80 none.
    // Empty texts thus recur among rows of varying size.
    for (int i = 0; i < 3000; ++i)
        rows.push_back(
            store.append({repeated(u'r', i % 40), i}, {TFieldType::ftString, TFieldType::ftFloat}));
    for (int i = 0; i < 3000; ++i) {
        EXPECT_EQ(store.value(rows[i], 0), repeated(u'r', i % 40));
        ASSERT_EQ(store.value(rows[i], 1), double(i));
    }
}

} // namespace

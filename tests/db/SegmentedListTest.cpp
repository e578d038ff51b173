/*
 * Checks that a SegmentedList never moves its entries while it grows at the end, and that inserts
 * and erases leave it equal to a std::vector given the same changes.
 */
#include "platform/db/SegmentedList.h"

#include <QtGlobal>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Entry
{
    quint64 a = 0;
    quint32 b = 0;
    quint32 c = 0;
};

void expectSame(const SegmentedList<Entry>& list, const std::vector<quint64>& expected)
{
    // The size comes first because the loop indexes the list up to the expected size. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(list.size(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(list[static_cast<int>(i)].a, expected[i]) << "at " << i;
}

// 300,000 entries span every doubling segment and several of the largest (131,072 entries each).
TEST(SegmentedListTest, GrowsAcrossSegmentsWithoutMovingEntries)
{
    SegmentedList<Entry> list;
    std::vector<const Entry*> addresses;
    for (quint64 i = 0; i < 300000; ++i) {
        Entry& entry = list.emplace_back();
        entry.a = i;
        // Kept while the list grows: storage that was reallocated would leave these pointers
        // dangling.
        addresses.push_back(&entry);
    }
    for (size_t i = 0; i < addresses.size(); ++i) {
        ASSERT_EQ(&list[static_cast<int>(i)], addresses[i]) << "at " << i;
        ASSERT_EQ(addresses[i]->a, i);
    }
}

TEST(SegmentedListTest, InsertAndEraseAtSegmentEdgesAgreeWithAVector)
{
    SegmentedList<Entry> list;
    std::vector<quint64> expected;
    for (quint64 i = 0; i < 140000; ++i) {
        list.push_back({i, 0, 0});
        expected.push_back(i);
    }
    // First and last places, the edges of the first segments and of the first largest segment.
    for (const int position : {0, 63, 64, 191, 192, 131007, 131008, 131009, 139999}) {
        // Segments of 64, 128 and so on up to 65,536 entries end at 64, 192 and finally 131,008,
        // where the first largest one starts.
        list.insert(position, {1000000u + quint64(position), 0, 0});
        expected.insert(expected.begin() + position, 1000000u + quint64(position));
    }
    list.insert(list.size(), {7, 0, 0});
    expected.push_back(7);
    expectSame(list, expected);
    // Going from high to low, no erase shifts a position still to come.
    for (const int position : {131008, 192, 64, 63, 0}) {
        list.erase(position);
        expected.erase(expected.begin() + position);
    }
    list.erase(list.size() - 1);
    expected.pop_back();
    expectSame(list, expected);

    list.clear();
    EXPECT_TRUE(list.empty());
    list.push_back({42, 0, 0});
    expectSame(list, {42});
}

} // namespace

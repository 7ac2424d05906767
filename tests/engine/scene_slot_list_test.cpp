// SlotList: items keep their order and know their place; a removal leaves a hole until the
// owner compacts, and a walk by index sees the holes as nulls and new items past its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/scene/slot_list.h"

namespace {

struct Item {
    int id = 0;
    std::int32_t place = -1;
};

std::vector<int> Ids(const engine::SlotList<Item>& p_list) {
    std::vector<int> ids;
    for (std::size_t i = 0; i < p_list.slots(); ++i) ids.push_back(p_list[i] ? p_list[i]->id : 0);
    return ids;
}

}  // namespace

TEST(SlotList, RemovalLeavesAHoleAndCompactingKeepsTheOrderAndRenumbers) {
    Item a{1}, b{2}, c{3}, d{4};
    engine::SlotList<Item> list(&Item::place);
    for (Item* item : {&a, &b, &c, &d}) EXPECT_TRUE(list.Add(*item));
    EXPECT_FALSE(list.Add(b));  // listed already: no second slot
    EXPECT_EQ(c.place, 2);

    EXPECT_TRUE(list.Remove(b));
    EXPECT_FALSE(list.Remove(b));
    EXPECT_EQ(b.place, -1);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 0, 3, 4}));
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.holes(), 1u);

    list.CompactIfSparse();  // one hole in four slots: not yet
    EXPECT_EQ(list.slots(), 4u);
    EXPECT_TRUE(list.Remove(d));
    list.CompactIfSparse();  // two in four: closed up
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(a.place, 0);
    EXPECT_EQ(c.place, 1);

    EXPECT_TRUE(list.Add(b));  // back at the end
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(b.place, 2);
    list.Remove(a);
    list.Compact();
    EXPECT_EQ(Ids(list), (std::vector<int>{3, 2}));
    EXPECT_EQ(c.place, 0);
    EXPECT_EQ(b.place, 1);
}

// A resting item keeps its place but reads as a hole; compacting keeps it, resting, in order.
TEST(SlotList, ARestingItemReadsAsAHoleKeepsItsPlaceAndIsSeenAgainOnceRoused) {
    Item a{1}, b{2}, c{3};
    engine::SlotList<Item> list(&Item::place);
    for (Item* item : {&a, &b, &c}) list.Add(*item);
    EXPECT_TRUE(list.Rest(b));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(list.count(), 3u);
    list.Remove(a);
    list.Compact();
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 3}));
    EXPECT_EQ(b.place, 0);
    EXPECT_TRUE(list.Rouse(b));
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 3}));
    list.Rest(c);
    list.Remove(c);  // a resting item leaves like any other
    list.Compact();
    EXPECT_EQ(Ids(list), (std::vector<int>{2}));
    EXPECT_FALSE(list.Rest(c));
}

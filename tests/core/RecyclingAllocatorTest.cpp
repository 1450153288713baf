#include "core/RecyclingAllocator.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

// The node of an entry that went is the node of the next one: a map whose entries come and go
// stops asking the heap once it has grown to its working size.
TEST(RecyclingAllocator, AMapReusesTheNodesOfErasedEntries)
{
    using Map = std::map<int, std::string, std::less<int>, lv::core::CRecyclingAllocator<std::pair<const int, std::string>>>;
    Map map;
    const std::string* first = &map.try_emplace(1, "a").first->second;
    const std::string* second = &map.try_emplace(2, "b").first->second;
    map.erase(1);
    map.erase(2);
    // Last kept, first given out again.
    EXPECT_EQ(&map.try_emplace(3, "c").first->second, second);
    EXPECT_EQ(&map.try_emplace(4, "d").first->second, first);
    const std::string* fresh = &map.try_emplace(5, "e").first->second;
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);
    EXPECT_EQ(map.at(3), "c");
    EXPECT_EQ(map.at(4), "d");
    // Another map of the same node type shares the kept nodes.
    map.erase(5);
    Map other;
    EXPECT_EQ(&other.try_emplace(9, "z").first->second, fresh);
}

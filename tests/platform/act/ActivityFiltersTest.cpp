// The filters' decision on one activity, for the values a file may hold beyond the known ones.
#include "platform/act/detail/ActivityFilters.h"
#include <climits>
#include <gtest/gtest.h>

using act::detail::ActivityFilters;
using act::detail::ActivityItem;

TEST(ActivityFilters, ValuesNoFilterCanNameAreNeverHiddenAndKnownOnesFollowTheirBit) {
    ActivityFilters everyBit;
    everyBit.hiddenTypes = everyBit.hiddenPriorities = INT_MAX; // bits 0 to 30
    ActivityFilters typeTwoOnly;
    typeTwoOnly.hiddenTypes = 1 << 2;
    typeTwoOnly.hiddenPriorities = 1 << 13; // 77 % 32 and 45 % 32: a shift that wraps would hit it
    struct Case {
        int type, priority;
        bool passesEveryBit, passesTypeTwo;
    };
    const Case cases[] = {
        {1, 1, false, true},       {2, 3, false, false},      {77, 77, true, true},
        {45, 31, true, true},      {31, 32, true, true},      {-1, -1, true, true},
        {INT_MIN, 2, false, true}, {3, INT_MAX, false, true}, {INT_MAX, INT_MIN, true, true},
    };
    for (const Case& c : cases) {
        ActivityItem it{1, "000000000001", 0, 46000, 0, 0, c.type, c.priority, 0};
        EXPECT_EQ(everyBit.Passes(it), c.passesEveryBit) << c.type << " " << c.priority;
        EXPECT_EQ(typeTwoOnly.Passes(it), c.passesTypeTwo) << c.type << " " << c.priority;
    }
}

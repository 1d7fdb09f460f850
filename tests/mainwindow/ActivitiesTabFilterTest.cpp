/*
 * Checks ActivitiesTabFlags against expected values for each type and cleared state. It also
 * checks that ActivitiesTabRange gives "1" in its true case, and otherwise a range from the first
 * displayed day to the day after the last.
 */
#include "mainwindow/ActivitiesTabFilter.h"
#include "platform/runtime/TextForms.h"
#include <gtest/gtest.h>

TEST(ActivitiesTabFilter, FlagsByTypeAndCleared) {
    struct Case {
        int type;
        bool cleared;
        int flags;
    };
    // The cleared value is 0x02 above the uncleared one for each type; types 5 and -1 give 0
    // before that.
    for (const Case c :
         {Case{0, false, 0xE4}, Case{1, false, 0xE8}, Case{2, false, 0xF0}, Case{0, true, 0xE6},
          Case{2, true, 0xF2}, Case{5, false, 0}, Case{5, true, 0x02}, Case{-1, false, 0}})
        EXPECT_EQ(ActivitiesTabFlags(c.type, c.cleared), c.flags) << c.type << " " << c.cleared;
}

TEST(ActivitiesTabFilter, RangeRunsToTheDayAfterTheLastDisplayedDay) {
    const rt::DateTime first = rt::DateSerial(2024, 12, 29);
    EXPECT_EQ(ActivitiesTabRange(true, first, 7), "1");
    // Seven days from 2024-12-29 end at 2025-01-05, crossing into the next year; one day ends at
    // 2024-12-30.
    EXPECT_EQ(ActivitiesTabRange(false, first, 7), "6\\" + rt::Format(first, "Short Date") + "\\" +
                                                       rt::Format(rt::DateSerial(2025, 1, 5), "Short Date"));
    EXPECT_EQ(ActivitiesTabRange(false, first, 1),
              "6\\" + rt::Format(first, "Short Date") + "\\" +
                  rt::Format(rt::DateSerial(2024, 12, 30), "Short Date"));
}

// The "Jump to:" entries and the day each stands for.
#include "mainwindow/JumpTo.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

namespace {

// Builds a day from the date alone; TargetDay compares the target's Value with it, so any time of
// day left in a result shows up as a mismatch.
rt::DateTime D(int y, int m, int d) {
    return rt::DateTime::FromDate(QDate(y, m, d));
}

// The whole list is compared in order, so the empty first entry and "Pick a date..." count as
// entries too, although TargetDate gives neither of them a day (see EntriesWithoutADay).
TEST(JumpToTest, SixteenEntriesInListOrder) {
    const QStringList expected = {"",
                                  "Pick a date...",
                                  "Today - 1 year",
                                  "Today - 6 months",
                                  "Today - 3 months",
                                  "Today - 1 month",
                                  "1st of previous month",
                                  "15th of previous month",
                                  "1st of this month",
                                  "Today",
                                  "1st of next month",
                                  "15th of next month",
                                  "Today + 1 month",
                                  "Today + 3 months",
                                  "Today + 6 months",
                                  "Today + 1 year"};
    EXPECT_EQ(JumpTo::Entries(), expected);
}

// One row of the table: the day taken as today, the entry's text as UTF-8, and the day it must
// lead to.
struct JumpCase {
    QDate today;
    const char* entry;
    QDate target;
};

// Each JumpCase in the Table below runs TargetDay once as its own test.
class JumpTargetTest : public ::testing::TestWithParam<JumpCase> {};

TEST_P(JumpTargetTest, TargetDay) {
    const JumpCase& c = GetParam();
    // The time of day of "now" must not leak into the target.
    const rt::DateTime now = rt::DateTime::FromDateAndTime(c.today, QTime(15, 42, 10));
    // TargetDate returns an optional that is empty for entries without a day.
    const auto target = JumpTo::TargetDate(QString::fromUtf8(c.entry), now);
    // Stops this row before an empty optional would be dereferenced below.
    ASSERT_TRUE(target.has_value()) << c.entry;
    EXPECT_EQ(target->Date(), c.target) << c.entry << " from " << c.today.toString(Qt::ISODate).toStdString();
    // Checks the time part as well: with today 2024-01-20 at 15:42:10, "Today" must equal D(2024,
    // 1, 20) exactly, not that afternoon.
    EXPECT_EQ(target->Value(), D(c.target.year(), c.target.month(), c.target.day()).Value());
}

// A month step keeps the day where the target month has it and otherwise takes its last day. For
// example, 2024-01-31 + 1 month gives 2024-02-29 in a leap year, and 2023-01-31 gives 2023-02-28.
// Steps that cross December wrap into the neighbouring year.
INSTANTIATE_TEST_SUITE_P(Table, JumpTargetTest,
                         ::testing::Values(
                             // January: the month before is December of the previous year.
                             JumpCase{{2024, 1, 20}, "1st of previous month", {2023, 12, 1}},
                             JumpCase{{2024, 1, 20}, "15th of previous month", {2023, 12, 15}},
                             JumpCase{{2024, 1, 20}, "15th of next month", {2024, 2, 15}},
                             JumpCase{{2024, 1, 20}, "1st of this month", {2024, 1, 1}},
                             JumpCase{{2024, 1, 20}, "Today", {2024, 1, 20}},
                             // December: the month after is January of the next year.
                             JumpCase{{2023, 12, 20}, "1st of next month", {2024, 1, 1}},
                             JumpCase{{2023, 12, 20}, "15th of next month", {2024, 1, 15}},
                             JumpCase{{2023, 12, 31}, "Today + 1 month", {2024, 1, 31}},
                             JumpCase{{2023, 12, 31}, "Today - 1 month", {2023, 11, 30}},
                             // The 31st of a month lands on the last day of a shorter one.
                             JumpCase{{2024, 1, 31}, "Today + 1 month", {2024, 2, 29}},
                             JumpCase{{2023, 1, 31}, "Today + 1 month", {2023, 2, 28}},
                             JumpCase{{2024, 1, 31}, "Today + 3 months", {2024, 4, 30}},
                             JumpCase{{2024, 1, 31}, "Today + 6 months", {2024, 7, 31}},
                             JumpCase{{2024, 3, 31}, "Today - 1 month", {2024, 2, 29}},
                             JumpCase{{2023, 3, 31}, "Today - 1 month", {2023, 2, 28}},
                             JumpCase{{2024, 5, 31}, "Today - 3 months", {2024, 2, 29}},
                             JumpCase{{2024, 8, 31}, "Today - 6 months", {2024, 2, 29}},
                             // February 29 a year away has no 29th.
                             JumpCase{{2024, 2, 29}, "Today + 1 year", {2025, 2, 28}},
                             JumpCase{{2024, 2, 29}, "Today - 1 year", {2023, 2, 28}},
                             JumpCase{{2023, 2, 28}, "Today + 1 year", {2024, 2, 28}},
                             JumpCase{{2024, 7, 15}, "Today - 6 months", {2024, 1, 15}},
                             JumpCase{{2024, 10, 15}, "Today + 3 months", {2025, 1, 15}},
                             JumpCase{{2024, 3, 15}, "15th of previous month", {2024, 2, 15}}),
                         // "From20240131_TodayPlus1Month"
                         [](const auto& info) {
                             // Builds each row's test name. For example, {2024, 1, 31} with "Today
                             // + 1 month" becomes "Today plus 1 month" and then
                             // "From20240131_TodayPlus1Month". The name then holds only letters,
                             // digits and the underscore, and the date plus the entry make it
                             // unique across the table.
                             QString entry = QString::fromUtf8(info.param.entry);
                             entry.replace(" + ", " plus ").replace(" - ", " minus ");
                             QString name = "From" + info.param.today.toString("yyyyMMdd") + "_";
                             // SkipEmptyParts drops the empty pieces left by repeated spaces. Only
                             // the first letter is raised, so "1st" stays "1st" and "of" becomes
                             // "Of".
                             for (const QString& word : entry.split(' ', Qt::SkipEmptyParts))
                                 name += word.left(1).toUpper() + word.mid(1);
                             return name.toStdString();
                         });

// An empty entry, the date picker's entry and any text that is not in the list all give no day.
TEST(JumpToTest, EntriesWithoutADay) {
    const rt::DateTime T = D(2024, 6, 12);
    EXPECT_FALSE(JumpTo::TargetDate("", T).has_value());
    EXPECT_FALSE(JumpTo::TargetDate("Pick a date...", T).has_value());
    EXPECT_FALSE(JumpTo::TargetDate("Tomorrow", T).has_value());
}

} // namespace

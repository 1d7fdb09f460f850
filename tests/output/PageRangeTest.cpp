// The pages a stored [Print] Range names, and the form a page list is stored in so that it reads
// back whole.
#include "output/PageRange.h"
#include "settings/IniLib.h"
#include <gtest/gtest.h>
#include <set>

namespace {

// One stored [Print] Range value and the pages it must name; the test checks pages 1 to 40 one by
// one, and `all` stands in for a set holding each of them.
struct StoredCase {
    const char* name;
    const char* stored;
    std::set<int> pages; // of pages 1 to 40
    bool all = false;    // every page
};

class StoredRangeTest : public ::testing::TestWithParam<StoredCase> {};

// A page counts when the case marks every page or its set holds that page; pages outside the set
// must read as absent, so a parse that names extra pages fails too.
TEST_P(StoredRangeTest, NamesThePagesBetweenCommas) {
    const PageRange::Pages pages(GetParam().stored);
    for (int page = 1; page <= 40; ++page)
        EXPECT_EQ(pages.Contains(page), GetParam().all || GetParam().pages.count(page) == 1)
            << "page " << page;
}

// Only an item with a comma on each side names a page: in "3,5,6" only 5 has one, so 3 and 6 name
// nothing. A run names every page from its first to its last, and overlapping runs name each page
// once.
INSTANTIATE_TEST_SUITE_P(
    Forms, StoredRangeTest,
    ::testing::Values(StoredCase{"All", "All", {}, true}, StoredCase{"LowerCaseAllIsNoPage", "all", {}},
                      StoredCase{"OnePage", ",2,", {2}}, StoredCase{"TwelveIsNotOneOrTwo", ",12,", {12}},
                      StoredCase{"PageByPage", ",1,3,5,6,7,", {1, 3, 5, 6, 7}},
                      StoredCase{"EmptyItemsNameNothing", ",2,,4,,", {2, 4}},
                      StoredCase{"OnlyBetweenCommas", "3,5,6", {5}},
                      StoredCase{"LeadingZeroIsNoPage", ",007,8,", {8}},
                      StoredCase{"LettersAreNoPage", ",abc,9,", {9}},
                      StoredCase{"Runs", ",2-4,10,30-32,", {2, 3, 4, 10, 30, 31, 32}},
                      StoredCase{"RunsOverlapping", ",5-8,7-9,6,", {5, 6, 7, 8, 9}},
                      StoredCase{"BackwardsRunIsNoPage", ",8-5,1,", {1}},
                      StoredCase{"HalfRunIsNoPage", ",-4,4-,2,", {2}}, StoredCase{"Nothing", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ",1,2,...,n," in the page-by-page form.
QString PageByPage(int first, int last, int step = 1) {
    // PageByPage(1, 3) gives ",1,2,3," and PageByPage(1, 5, 2) gives ",1,3,5,"; the tests drop the
    // leading comma with mid(1) so that two lists join with a single comma between them.
    QString s = QStringLiteral(",");
    for (int p = first; p <= last; p += step)
        s += QString::number(p) + ',';
    return s;
}

TEST(StorableRangeTest, AListThatReadsBackWholeIsStoredPageByPageALongerOneJoined) {
    // Lists short enough to read back are returned exactly as given, empty and letter items
    // included.
    for (const QString& list :
         {QStringLiteral(",1,3,5,6,7,"), QStringLiteral(",2,,4,,"), QStringLiteral(",abc,")})
        EXPECT_EQ(PageRange::Storable(list), list);
    // Pages 1 to 276 and an empty item: as long as a read returns; one comma more is not.
    const QString longest = PageByPage(1, 276) + ',';
    // The length is 1 + 9·2 + 90·3 + 177·4 + 1 = 998 characters, so the list fills a read value
    // exactly.
    ASSERT_EQ(longest.size(), IniLib::ValueChars);
    EXPECT_EQ(PageRange::Storable(longest), longest);
    // One comma over the limit turns the list into the joined form, which keeps no empty items.
    EXPECT_EQ(PageRange::Storable(longest + ','), QStringLiteral(",1-276,"));
}

TEST(StorableRangeTest, ALongerListIsStoredWithItsRunsJoinedAndNamesTheSamePages) {
    // Pages 1 to 300, then the even pages 302 to 340, then 1 to 12 again; the repeat adds no page
    // beyond the run, and the even pages have no neighbours to join.
    const QString asked = PageByPage(1, 300) + PageByPage(302, 340, 2).mid(1) + PageByPage(1, 12).mid(1);
    ASSERT_GT(asked.size(), IniLib::ValueChars);
    const std::optional<QString> stored = PageRange::Storable(asked);
    ASSERT_TRUE(stored);
    const QString expected = QStringLiteral(",1-300,") + PageByPage(302, 340, 2).mid(1);
    EXPECT_EQ(*stored, expected);
    // Both forms are parsed and compared over pages 0 to 400, past either end of the list.
    const PageRange::Pages before(asked), after(*stored);
    for (int page = 0; page <= 400; ++page)
        EXPECT_EQ(after.Contains(page), before.Contains(page)) << page;
}

TEST(StorableRangeTest, TooManySeparatePagesCannotBeStored) {
    // The odd pages 1 to 599 make no run to join, so the joined form is no shorter, and Storable
    // returns an empty optional.
    const QString everyOther = PageByPage(1, 599, 2); // 300 pages, no two in a run
    ASSERT_GT(everyOther.size(), IniLib::ValueChars);
    EXPECT_FALSE(PageRange::Storable(everyOther));
}

} // namespace

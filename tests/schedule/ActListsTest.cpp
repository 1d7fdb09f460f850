// Walking ACT!'s contact-field list into a drop-down list, on small field lists made to show
// where the walk stops and what it does with failures.
#include "platform/runtime/RuntimeError.h"
#include "schedule/modPopulateACTLists.h"
#include "tests/support/TestSupport.h"
#include <QComboBox>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QString kTypeList = "|1|2|3|4|5|6|8|9|10|14|15|";

// A field list: entries with ID -1 are empty. Past its entries it either raises, as ACT!'s list
// does, or answers empty entries for ever. Remembers the highest entry asked for.
struct FakeFields {
    struct Entry {
        int id;
        int type;
    };
    std::vector<Entry> entries;
    int count = 0;
    bool raisesPastEnd = true;
    int failAt = -1; // ID(failAt) raises
    mutable int highest = -1;

    int Count() const { return count; }
    int Entries() const { return static_cast<int>(entries.size()); }
    int ID(int i) const {
        highest = std::max(highest, i);
        if (i == failAt) rt::Raise(rt::errInvalidCall);
        if (i >= Entries()) {
            if (raisesPastEnd) rt::Raise(rt::errSubscript);
            return -1;
        }
        return entries[static_cast<size_t>(i)].id;
    }
    QString Label(int i) const { return QStringLiteral("F%1").arg(ID(i)); }
    int Type(int id) const {
        for (const Entry& e : entries)
            if (e.id == id) return e.type;
        rt::Raise(rt::errInvalidCall, "no such field");
    }
};

// Seven real fields and three empty entries among entries 0 to 9, the last real one at 9.
FakeFields SevenOfTen() {
    FakeFields f;
    f.entries = {{25, 1}, {-1, 0}, {26, 1}, {27, 1}, {-1, 0}, {30, 3}, {35, 8}, {-1, 0}, {70, 7}, {202, 4}};
    f.count = 7;
    return f;
}

std::vector<int> Values(const QComboBox& cbo) {
    std::vector<int> out;
    for (int i = 0; i < cbo.count(); ++i)
        out.push_back(cbo.itemData(i).toInt());
    return out;
}

TEST(PopulateFields, WalksUpToTheLastRealFieldAndNoFurther) {
    FakeFields f = SevenOfTen();
    f.entries.push_back({36, 8}); // an entry 10 the walk must not reach
    QComboBox cbo;
    kvtest::ScriptedMsgBoxes boxes;
    modPopulateACTLists::Populate_cboFieldsOf(f, cbo, kTypeList, "");
    EXPECT_EQ(f.highest, 9);
    // 70 has a type outside the list and 202 is never listed.
    EXPECT_EQ(Values(cbo), (std::vector<int>{25, 26, 27, 30, 35}));
    EXPECT_EQ(cbo.currentIndex(), -1);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST(PopulateFields, StopsAtTheEndOfAListWhoseCountIsTooLarge) {
    struct Case {
        const char* what;
        bool raisesPastEnd;
    };
    for (const Case& c :
         {Case{"list that raises past its end", true}, Case{"list that never raises", false}}) {
        SCOPED_TRACE(c.what);
        FakeFields f = SevenOfTen();
        f.count = 9; // more than the seven real entries
        f.raisesPastEnd = c.raisesPastEnd;
        QComboBox cbo;
        kvtest::ScriptedMsgBoxes boxes;
        modPopulateACTLists::Populate_cboFieldsOf(f, cbo, kTypeList, "35");
        EXPECT_LE(f.highest, 9);
        EXPECT_EQ(Values(cbo), (std::vector<int>{25, 26, 27, 30, 35}));
        EXPECT_EQ(cbo.currentData().toInt(), 35);
        EXPECT_EQ(boxes.Count(), 0);
    }
}

TEST(PopulateFields, OnlyAFailureOnTheFirstEntryIsReported) {
    struct Case {
        const char* what;
        int failAt;
        QString selected;
        int boxes;
        std::vector<int> listed;
    };
    const std::vector<Case> cases = {
        {"first entry", 0, "", 1, {}},
        {"a later entry", 3, "", 0, {25, 26}},
        {"Selected not a number", -1, "abc", 0, {25, 26, 27, 30, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFields f = SevenOfTen();
        f.failAt = c.failAt;
        QComboBox cbo;
        kvtest::ScriptedMsgBoxes boxes;
        modPopulateACTLists::Populate_cboFieldsOf(f, cbo, kTypeList, c.selected);
        EXPECT_EQ(Values(cbo), c.listed);
        ASSERT_EQ(boxes.Count(), c.boxes);
        if (c.boxes) {
            EXPECT_TRUE(
                boxes.Calls()[0].prompt.contains("in modPopulateACTLists: Sub Populate_cboFields - Line # "));
        }
        EXPECT_EQ(cbo.currentIndex(), -1);
    }
}

TEST(PopulateFields, SelectedPicksTheFirstEntryWithThatValue) {
    FakeFields f = SevenOfTen();
    QComboBox cbo;
    modPopulateACTLists::Populate_cboActyFields(cbo);
    modPopulateACTLists::Populate_cboFieldsOf(f, cbo, kTypeList, "928");
    EXPECT_EQ(cbo.currentText(), "_Activity Date");
    // A value nothing has leaves the selection alone.
    modPopulateACTLists::Populate_cboFieldsOf(f, cbo, kTypeList, "4711");
    EXPECT_EQ(cbo.currentText(), "_Activity Date");
    // The second call appended the fields again: the first of the two entries is chosen.
    modPopulateACTLists::Populate_cboFieldsOf(f, cbo, kTypeList, "26");
    EXPECT_EQ(cbo.currentIndex(), 9);
}

TEST(IncludeField, TypeInTheListAndNeither202Nor203) {
    FakeFields f;
    f.entries = {{25, 1}, {70, 7}, {202, 4}, {203, 4}, {20, 4}, {65, 11}, {80, 15}};
    struct Case {
        QString id;
        bool included;
    };
    kvtest::ScriptedMsgBoxes boxes;
    for (const Case& c : {Case{"25", true}, Case{"70", false}, Case{"202", false}, Case{"203", false},
                          Case{"20", true}, Case{"65", false}, Case{"80", true}})
        EXPECT_EQ(modPopulateACTLists::Include_FieldOf(f, c.id, kTypeList), c.included) << c.id.toStdString();
    EXPECT_EQ(boxes.Count(), 0);
    // A field the list does not have: the error box, and false.
    EXPECT_FALSE(modPopulateACTLists::Include_FieldOf(f, "99", kTypeList));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(
        boxes.Calls()[0].prompt.contains("in modPopulateACTLists: Function Include_Field - Line # 10"));
}

} // namespace

// The slot record: its list of activities and how Write_To_Grid draws them.
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Shell.h"
#include "schedule/Module2.h"
#include "tests/schedule/ScheduleFixture.h"
#include <QFile>
#include <algorithm>
#include <optional>

using namespace kvtest;

namespace {

// Keys are ordered by character code, not alphabetically. "" comes first, and "Ann||10:00 AM"
// precedes "Ann||9:00 AM" because '1' is below '9'. "B" precedes "a" because capitals have lower
// codes. Items 0 and 5 share the key "b" and must stay in that order.
TEST(Module2, SortByKeyIsAStableSortByCharacterCode) {
    std::vector<Module2::KeyColumn> table{
        {0, "b"}, {1, "Ann||9:00 AM"}, {2, "Ann||10:00 AM"}, {3, "a"}, {4, "B"}, {5, "b"}, {6, ""}};
    Module2::SortByKey(table, false);
    std::vector<int> order;
    for (const auto& c : table)
        order.push_back(c.Item);
    // "" < "Ann||10..." < "Ann||9..." < "B" < "a" < "b" (0 before 5: equal keys keep their order)
    EXPECT_EQ(order, (std::vector<int>{6, 2, 1, 4, 3, 0, 5}));

    // Descending order is not a reversal of the ascending result. The two "b" entries still come
    // out as 0 then 5, so stability holds in both directions.
    Module2::SortByKey(table, true);
    order.clear();
    for (const auto& c : table)
        order.push_back(c.Item);
    EXPECT_EQ(order, (std::vector<int>{0, 5, 3, 4, 1, 2, 6}));

    // An empty table must be accepted and left empty, with no error.
    std::vector<Module2::KeyColumn> none;
    Module2::SortByKey(none, false);
    EXPECT_TRUE(none.empty());
}

// CompareKeys answers "must a come after b?". With orEqual set, equal keys also count as out of
// order. "9:00" against "10:00" is out of order because times are compared as text, and "a"
// against "B" is out of order because 'a' has the higher code.
TEST(Module2, CompareKeysTellsWhetherTwoKeysAreOutOfOrder) {
    struct Case {
        const char *a, *b;
        bool descending, orEqual, outOfOrder;
    };
    for (const Case& c : {Case{"b", "a", false, false, true}, Case{"a", "b", false, false, false},
                          Case{"a", "a", false, false, false}, Case{"a", "a", false, true, true},
                          Case{"a", "b", true, false, true}, Case{"b", "a", true, false, false},
                          Case{"a", "a", true, true, true}, Case{"a", "B", false, false, true},
                          Case{"9:00", "10:00", false, false, true}})
        EXPECT_EQ(Module2::CompareKeys(c.a, c.b, c.descending, c.orEqual), c.outOfOrder)
            << c.a << " " << c.b << " " << c.descending << c.orEqual;
}

// Drawing helpers over the fixture's grid and the shared gSlots/gCells records; each test calls
// Shape first so the slot and cell arrays exist.
class SlotTest : public ScheduleTest {
protected:
    // Files an activity in slot (slot, col) as the activity loading does.
    void Act(int slot, int col, const QString& id, const QString& user, const QString& start,
             const QString& text, const QString& type = "1", const QString& fore = "255",
             const QString& recurring = "0", const QString& cleared = "0", const QString& details = "0",
             int span = 0) {
        // The contact ID is "C" plus the ID, and the fifth argument is always empty here. The sort
        // text is user, "||", start and text run together with no separator, e.g. "Ann||10:00Ten".
        gSlots(slot, col).SetCell(id, "C" + id, recurring, cleared, "", fore, type, text,
                                  user + "||" + start + text, details, span);
    }
    // Write_To_Grid returns "row,col" of the selected activity when it was drawn in this slot,
    // otherwise "".
    QString Draw(int slot, int col, const QString& select = "") {
        return gSlots(slot, col).Write_To_Grid(*grid, select, gOneRowPerUser);
    }
    QString TextAt(int r, int c) const { return grid->TextMatrix(r, c); }
    // CellPicture reads the grid's current cell, so the row and column are set first. Later calls
    // to CellForeColor, CellBackColor or CellFontStrikeThrough read this same cell.
    QImage PictureAt(int r, int c) {
        grid->SetRow(r);
        grid->SetCol(c);
        return grid->CellPicture().toImage();
    }
    // The reference image is loaded from the program folder, so these comparisons follow the
    // folder as currently set.
    static QImage Icon(const QString& name) { return QPixmap(rt::ProgramFolder() + "/" + name).toImage(); }
};

// Shape(2, 3, 1) gives slot 1 rows 4 to 6 (1 + 1*3). The list starts with exactly rowsPerSlot
// records, three here, and none of them is marked changed.
TEST_F(SlotTest, TheListKeepsRowsPerSlotRecordsReusesFreedOnesAndGrows) {
    Shape(2, 3, 1);
    clsMsgSchedSlot& slot = gSlots(1, 1);
    EXPECT_EQ(slot.FirstRow(), 4);
    EXPECT_EQ(slot.TimeSlot(), 1);
    EXPECT_EQ(slot.DayCol(), 1);
    EXPECT_EQ(slot.FirstDate(), gFirstDate);
    ASSERT_EQ(slot.SlotCells().size(), 3u);
    EXPECT_FALSE(slot.Changed());

    for (const char* id : {"A", "B", "C", "D"})
        Act(1, 1, id, "Ann", "9", id);
    // The fourth activity finds no free record, so the list grows past rowsPerSlot.
    ASSERT_EQ(slot.SlotCells().size(), 4u);
    EXPECT_TRUE(slot.Changed());

    // Drawing the slot is what clears Changed.
    slot.Write_To_Grid(*grid, "", false);
    EXPECT_FALSE(slot.Changed());
    slot.DeleteCell("Z"); // no match: nothing changes
    EXPECT_FALSE(slot.Changed());
    // Freeing a record only clears InUse; its position in the list is kept.
    slot.DeleteCell("B");
    EXPECT_TRUE(slot.Changed());
    EXPECT_FALSE(slot.SlotCells()[1].InUse);
    EXPECT_EQ(slot.SlotCells()[1].Text, "B") << "a freed record keeps its texts";

    // A new activity reuses the freed record at index 1, so the list stays at four.
    Act(1, 1, "E", "Ann", "9", "E");
    EXPECT_EQ(slot.SlotCells()[1].ActivityID, "E") << "the freed record is taken first";
    EXPECT_EQ(slot.SlotCells().size(), 4u);

    // The first record in list order with the ID is freed, freed ones included.
    slot.DeleteCell("A");
    // This call matches index 0 again, so "D" at index 3 stays in use.
    slot.DeleteCell("A");
    EXPECT_FALSE(slot.SlotCells()[0].InUse);
    EXPECT_TRUE(slot.SlotCells()[3].InUse);

    slot.Write_To_Grid(*grid, "", false);
    // ClearCells shrinks the list back to rowsPerSlot records. Because it does not set Changed, a
    // slot cleared after drawing is not redrawn on that account.
    slot.ClearCells();
    EXPECT_EQ(slot.SlotCells().size(), 3u);
    EXPECT_FALSE(slot.Changed()) << "ClearCells leaves Changed";
    for (const auto& c : slot.SlotCells())
        EXPECT_TRUE(!c.InUse && c.ActivityID.isEmpty());

    // Cleared again with nothing filed between; then a record filed and freed: its texts go too.
    slot.ClearCells();
    EXPECT_EQ(slot.SlotCells().size(), 3u);
    Act(1, 1, "F", "Ann", "9", "F");
    slot.DeleteCell("F");
    slot.ClearCells();
    ASSERT_EQ(slot.SlotCells().size(), 3u);
    for (const auto& c : slot.SlotCells())
        EXPECT_TRUE(!c.InUse && c.ActivityID.isEmpty() && c.Text.isEmpty() && c.SortText.isEmpty());
}

// Shape(2, 2, 1) puts slot 0 on rows 1-2 and slot 1 on rows 3-4. Every row is pre-filled with
// text, a picture, a green back colour and an "OLD" record to see what an empty draw removes.
TEST_F(SlotTest, AnEmptySlotBlanksItsRowsAndRecordsOnly) {
    Shape(2, 2, 1);
    for (int r = 1; r <= 4; ++r) {
        Module1::Write_Cell(*grid, r, 1, "", QString("old"), 0, 0x00FF00, 0, 0, 0, 0, 0, 0);
        grid->SetCellPicture(QPixmap(rt::ProgramFolder() + "/call.gif"));
        Module1::Add_toGridID(r, 1, {.ActivityID = QString("OLD"), .Text = "old"});
    }
    // With nothing filed, the selection "OLD" is not found in this slot, so the result is "".
    EXPECT_EQ(Draw(0, 1, "OLD"), "");
    EXPECT_FALSE(gSlots(0, 1).Changed());
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(TextAt(r, 1), "");
        // PictureAt makes (r, 1) current, so the back-colour check reads that same row.
        EXPECT_TRUE(PictureAt(r, 1).isNull());
        EXPECT_EQ(grid->CellBackColor(), 0x00FF00) << "colours are not reset";
        EXPECT_FALSE(gCells(r, 1).IsOccupied());
        EXPECT_EQ(gCells(r, 1).ActivityID(), "");
    }
    EXPECT_EQ(TextAt(3, 1), "old") << "the next slot is not touched";
    EXPECT_EQ(gCells(3, 1).ActivityID(), "OLD");
}

// Four activities in four rows means no overflow. With gShowIcons set, each text is indented by
// seven blanks to leave room for the icon.
TEST_F(SlotTest, FourActivitiesFillFourRowsInSortTextOrder) {
    Shape(2, 4, 1);
    gShowIcons = true;
    Act(0, 1, "A9", "Ann", "9:00", "Nine", "1");
    Act(0, 1, "A10", "Ann", "10:00", "Ten", "2", "16711680", "1", "0", "1");
    Act(0, 1, "BOB", "Bob", "8:00", "Bob early", "3", "255", "0", "1");
    Act(0, 1, "AL", "ann", "7:00", "Lower case", "1");
    EXPECT_EQ(Draw(0, 1), "");
    // "Ann||10" < "Ann||9" < "Bob" < "ann": by character code
    EXPECT_EQ(TextAt(1, 1), "       Ten");
    EXPECT_EQ(TextAt(2, 1), "       Nine");
    EXPECT_EQ(TextAt(3, 1), "       Bob early");
    EXPECT_EQ(TextAt(4, 1), "       Lower case");
    // Type "2" filed as recurring shows the recurring-meeting icon; the row's fore colour and
    // alignment come from the filed values.
    EXPECT_EQ(PictureAt(1, 1), Icon("rwdmeeting.gif"));
    EXPECT_EQ(grid->CellForeColor(), 16711680);
    EXPECT_EQ(grid->CellAlignment(), 0);
    // Type "3" shows the to-do icon, and the cleared flag turns on strike-through.
    EXPECT_EQ(PictureAt(3, 1), Icon("todo.gif"));
    EXPECT_TRUE(grid->CellFontStrikeThrough()) << "cleared";
    EXPECT_EQ(PictureAt(4, 1), Icon("call.gif")) << "no plus icon when everything fits";
    EXPECT_FALSE(grid->CellFontStrikeThrough());

    // gGridIDs maps each drawn ID to "row|col". "AL" lands on row 4 because its lower-case user
    // sorts after every capital.
    EXPECT_EQ(gGridIDs.value("A10"), "1|1");
    EXPECT_EQ(gGridIDs.value("AL"), "4|1");
    const clsMsgSchedCell& ten = gCells(1, 1);
    EXPECT_EQ(ten.ActivityID(), "A10");
    EXPECT_EQ(ten.ContactID(), "CA10");
    EXPECT_TRUE(ten.Recurring());
    EXPECT_TRUE(ten.HasDetails());
    EXPECT_FALSE(ten.Cleared());
    EXPECT_EQ(ten.ForeColor(), 16711680);
    // Icon index 5 pairs with the recurring meeting; a plain meeting is 2 (see the flag test
    // below).
    EXPECT_EQ(ten.IconIndex(), 5);
    EXPECT_EQ(ten.SortText(), "Ann||10:00Ten");
    EXPECT_EQ(ten.Text(), "Ten");
    EXPECT_TRUE(gCells(3, 1).Cleared());
    EXPECT_EQ(gCells(3, 1).IconIndex(), 3);
}

// A slot's activities are drawn by sort text, by character code; those with the same sort text in
// the order they were filed, in a quiet slot as in a busy one; freed records are not drawn.
TEST_F(SlotTest, ActivitiesWithTheSameSortTextKeepTheOrderTheyWereFiledIn) {
    // Five records form a quiet slot, and forty fill all forty rows. Starts cycle 9:00, 8:00,
    // 7:00, and the texts are empty, so many sort texts are equal and only filing order separates
    // them.
    for (const int filed : {5, 40}) {
        Shape(1, 40, 1);
        std::vector<std::pair<QString, QString>> expected; // sort text, ID
        for (int i = 0; i < filed; ++i) {
            const QString id = QString("ID%1").arg(i, 2, 10, QChar('0'));
            const QString start = QString::number(9 - i % 3) + ":00"; // three starts, many alike
            Act(0, 1, id, "Ann", start, "", "1");
            expected.emplace_back("Ann||" + start, id);
        }
        gSlots(0, 1).DeleteCell("ID01");
        std::erase_if(expected, [](const auto& e) { return e.second == "ID01"; });
        // QString's operator< compares code units, so this stable sort models the expected drawing
        // order.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        Draw(0, 1);
        // With one record freed, 4 or 39 activities are drawn. The rows after them must hold no
        // ID, so row 40 stays empty even in the busy case.
        for (int r = 1; r <= 40; ++r) {
            const size_t k = static_cast<size_t>(r - 1);
            EXPECT_EQ(gCells(r, 1).ActivityID(), k < expected.size() ? expected[k].second : QString())
                << filed << " filed, row " << r;
        }
    }
}

// The short texts of a record (flags, type, colours) read back exactly as they were filed, those
// that are a number's decimal form and those that only look like one alike.
TEST_F(SlotTest, TheRecordsShortTextsReadBackAsFiled) {
    // The list covers a null and an empty text, leading zeros, signs, blanks, decimals, values
    // just past the 32-bit range and a non-number. Each one must survive unchanged, with no
    // numeric conversion on the way in.
    Shape(1, 4, 1);
    const QString texts[] = {QString(),
                             QStringLiteral(""),
                             "0",
                             "1",
                             "3",
                             "16711680",
                             "-5",
                             "01",
                             "-0",
                             "+1",
                             " 1",
                             "1.0",
                             "2147483647",
                             "2147483648",
                             "-2147483648",
                             "-2147483649",
                             "99999999999999999",
                             "x"};
    for (const QString& text : texts) {
        clsMsgSchedSlot& slot = gSlots(0, 1);
        slot.ClearCells();
        slot.SetCell("A", "C", text, text, text, text, text, "Text", "Ann||Text", text, 0);
        const auto& c = slot.SlotCells().front();
        for (const QString& read : {QString(c.Recurring), QString(c.Cleared), QString(c.BackColor),
                                    QString(c.ForeColor), QString(c.ActivityType), QString(c.HasDetails)}) {
            EXPECT_EQ(read, text) << "'" << text.toStdString() << "'";
            // A null text must read back as null and an empty one as empty, not merged into one.
            EXPECT_EQ(read.isNull(), text.isNull()) << "'" << text.toStdString() << "'";
        }
        EXPECT_EQ(c.ForeColor.isEmpty(), text.isEmpty()) << "'" << text.toStdString() << "'";
    }
}

// The record reads a flag as the number 1 (rt::Val), the icon as the text "1".
TEST_F(SlotTest, TheRecordReadsFlagsAsNumbersTheIconAsText) {
    // Each flag is filed as recurring, cleared and details at once. The record's boolean getters
    // test rt::Val(flag) == 1, while the icon and the strike-through require the exact text "1". A
    // flag that Val reads as 1 but that is spelled differently gives true getters with a plain
    // meeting icon and no strike-through.
    Shape(1, 4, 1);
    gShowIcons = true;
    const char* const flags[] = {"1", "0", "1.0", " 1", "", "2", "&H1"};
    for (const char* flag : flags) {
        gSlots(0, 1).ClearCells();
        Act(0, 1, "A", "Ann", "9:00", "Text", "2", "255", flag, flag, flag);
        Draw(0, 1);
        const bool one = rt::Val(flag) == 1.0;
        const clsMsgSchedCell& cell = gCells(1, 1);
        EXPECT_EQ(cell.Recurring(), one) << flag;
        EXPECT_EQ(cell.Cleared(), one) << flag;
        EXPECT_EQ(cell.HasDetails(), one) << flag;
        const bool text = QString(flag) == "1";
        EXPECT_EQ(cell.IconIndex(), text ? 5 : 2) << flag;
        EXPECT_EQ(PictureAt(1, 1), Icon(text ? "rwdmeeting.gif" : "meeting.gif")) << flag;
        EXPECT_EQ(grid->CellFontStrikeThrough(), text) << flag;
    }
}

// Six activities in four rows: rows 1-3 draw normally and row 4 draws activity 4 with the plus
// icon. Row 5 belongs to slot 1 and is pre-filled to prove the overflow never spills into it.
TEST_F(SlotTest, SixActivitiesInFourRowsShowThePlusIconAndHideTheLastTwo) {
    Shape(2, 4, 1);
    gShowIcons = true;
    Module1::Write_Cell(*grid, 5, 1, "", QString("next slot"), 0, 0, 0, 0, 0, 0, 0, 0);
    Module1::Add_toGridID(5, 1, {.ActivityID = QString("NEXT"), .Text = "next slot"});
    for (int i = 1; i <= 6; ++i)
        Act(0, 1, QString("ID%1").arg(i), "Ann", QString("0%1:00").arg(i), QString("Act %1").arg(i), "2");

    // ID5 is beyond the last row, so it is neither drawn nor registered and gives no selection.
    EXPECT_EQ(Draw(0, 1, "ID5"), "") << "a hidden activity gives no selection";

    EXPECT_EQ(TextAt(3, 1), "       Act 3");
    EXPECT_EQ(PictureAt(3, 1), Icon("meeting.gif"));
    EXPECT_EQ(TextAt(4, 1), "              Act 4") << "fourteen blanks beside the plus icon";
    EXPECT_EQ(PictureAt(4, 1), Icon("plus.gif"));
    EXPECT_EQ(gCells(4, 1).IconIndex(), 2) << "the record still names its type";
    EXPECT_EQ(gCells(4, 1).ActivityID(), "ID4");
    for (const char* hidden : {"ID5", "ID6"})
        EXPECT_FALSE(gGridIDs.contains(hidden)) << hidden;
    EXPECT_EQ(TextAt(5, 1), "next slot");
    EXPECT_EQ(gCells(5, 1).Text(), "next slot");
    EXPECT_EQ(gCells(5, 1).ActivityID(), "NEXT");
    EXPECT_EQ(Draw(0, 1, "ID4"), "4,1");
}

// Four activities remain in use and would fit the four rows. The list still holds five records,
// though, and that count decides the plus icon. The survivors fill rows 1-4 in order: ID1, ID3,
// ID4, ID5.
TEST_F(SlotTest, AFreedRecordStillCountsForThePlusIcon) {
    Shape(1, 4, 1);
    gShowIcons = true;
    for (int i = 1; i <= 5; ++i)
        Act(0, 1, QString("ID%1").arg(i), "Ann", QString::number(i), "x", "3");
    gSlots(0, 1).DeleteCell("ID2");
    Draw(0, 1);
    EXPECT_EQ(gCells(4, 1).ActivityID(), "ID5");
    EXPECT_EQ(PictureAt(4, 1), Icon("plus.gif")) << "five records in a slot of four rows";
    EXPECT_EQ(TextAt(4, 1), "              x");
    EXPECT_EQ(gCells(2, 1).ActivityID(), "ID3");
}

// With users given, Shape sets rowsPerSlot to the user count (3) and the first day column to 2.
// Slot 0 covers rows 1-3 and slot 1 covers rows 4-6. Bob's activities carry span 1, and each row
// shows only its user's first activity by sort text.
TEST_F(SlotTest, OneRowPerUserDrawsAUsersFirstActivityAndMarksTheOthers) {
    const QStringList users{"Ann", "Bob", "Cy"};
    struct Case {
        bool icons;
        int activitiesOfBob;
        QString bobText;
    };
    for (const Case& c : {Case{true, 2, "       Bob 1"}, Case{false, 2, "       Bob 1"},
                          Case{false, 3, "              Bob 1"}, Case{true, 1, "       Bob 1"}}) {
        SCOPED_TRACE(testing::Message() << "icons " << c.icons << ", activities " << c.activitiesOfBob);
        // The state is reset and SetUp's settings file and first date are restored, so each case
        // starts from a clean shape.
        ResetScheduleState();
        gSettingsFile = env.Path("Kalvendo.ini");
        gFirstDate = rt::DateSerial(2024, 1, 15);
        Shape(2, 0, 1, users);
        gShowIcons = c.icons;
        Act(0, 2, "ANN1", "Ann", "09:00", "Ann 1", "2");
        for (int i = 1; i <= c.activitiesOfBob; ++i)
            Act(0, 2, QString("BOB%1").arg(i), "Bob", QString("0%1:00").arg(i), QString("Bob %1").arg(i), "1",
                "255", "0", "0", "0", 1);
        // "Dan" matches no user title, so his activity gets no row.
        Act(0, 2, "DAN1", "Dan", "09:00", "Dan 1"); // no row for Dan

        EXPECT_EQ(Draw(0, 2, "DAN1"), "") << "an activity without a user row gives no selection";
        EXPECT_EQ(TextAt(1, 2), c.icons ? "       Ann 1" : "Ann 1");
        // The expected text for each case comes from the table: with icons, always seven blanks.
        // Without icons, a single activity has no indent, and more than one takes the case's text
        // (seven blanks for two, fourteen for three).
        EXPECT_EQ(TextAt(2, 2), c.icons ? "       Bob 1" : c.activitiesOfBob > 1 ? c.bobText : "Bob 1");
        EXPECT_EQ(TextAt(3, 2), "");
        EXPECT_EQ(gCells(2, 2).ActivityID(), "BOB1");
        EXPECT_EQ(PictureAt(2, 2).isNull(), !c.icons && c.activitiesOfBob == 1);
        if (c.activitiesOfBob > 1) {
            EXPECT_EQ(PictureAt(2, 2), Icon("plus.gif"));
        } else if (c.icons) {
            EXPECT_EQ(PictureAt(2, 2), Icon("call.gif"));
        }
        if (c.icons) {
            EXPECT_EQ(PictureAt(1, 2), Icon("meeting.gif")) << "other users' rows keep their icons";
        }
        EXPECT_EQ(gGridIDs.value("BOB1"), "2|2");
        for (const char* hidden : {"BOB2", "BOB3", "DAN1"})
            EXPECT_FALSE(gGridIDs.contains(hidden)) << hidden;
        // Only the drawn activity marks the next slot's row of its user as continued.
        EXPECT_EQ(gSpanList, "5,2,255|");
        EXPECT_EQ(gCells(5, 2).DependsOnActivity(), "BOB1");
        EXPECT_EQ(Draw(0, 2, "BOB1"), "2,2");
    }
}

TEST_F(SlotTest, ContinuationMarksGoToTheSameRowOfTheFollowingSlots) {
    // Shape(4, 4, 7) puts slot 1 on rows 5-8. In column 3, the sort order LONG, ONE, CLEARED,
    // SHORT places them on rows 5 to 8.
    Shape(4, 4, 7);
    Act(1, 3, "LONG", "Ann", "09:00", "Long", "2", "255", "0", "0", "0", 2);
    Act(1, 3, "ONE", "Ann", "09:30", "One", "1", "65280", "0", "0", "0", 1);
    Act(1, 3, "CLEARED", "Ann", "09:45", "Cleared", "1", "0", "0", "1", "0", 2);
    Act(1, 3, "SHORT", "Ann", "09:50", "Short", "1", "0", "0", "0", "0", 0);
    EXPECT_EQ(Draw(1, 3, "ONE"), "6,3");

    // LONG has span 2, so its rows 9 and 13 are marked four rows apart. ONE has span 1, so only
    // row 10 is marked. CLEARED (span 2) adds no entries, and neither does SHORT (span 0). Each
    // entry carries the activity's fore colour.
    EXPECT_EQ(gSpanList, "9,3,255|13,3,255|10,3,65280|");
    struct Case {
        int row;
        const char* dependsOn;
        int x;
    };
    // X is the origin activity's row (5 or 6) and Y its column (3); unmarked rows keep an empty ID
    // and zeros.
    for (const Case& c : {Case{9, "LONG", 5}, Case{13, "LONG", 5}, Case{10, "ONE", 6}, Case{11, "", 0},
                          Case{14, "", 0}, Case{12, "", 0}}) {
        EXPECT_EQ(gCells(c.row, 3).DependsOnActivity(), c.dependsOn) << "row " << c.row;
        EXPECT_EQ(gCells(c.row, 3).DependsOnActivityX(), c.x) << "row " << c.row;
        EXPECT_EQ(gCells(c.row, 3).DependsOnActivityY(), c.x ? 3 : 0) << "row " << c.row;
    }
    EXPECT_EQ(TextAt(9, 3), "") << "the loading writes the continuation text, not the slot";
}

TEST_F(SlotTest, AnActivityWithoutTextIsRegisteredButNotShown) {
    Shape(1, 2, 1);
    gShowIcons = true;
    Act(0, 1, "EMPTY", "Ann", "09:00", "", "1");
    // The empty-text activity is still selectable at "1,1" and registered, but the cell is not
    // occupied and gets no text or picture.
    EXPECT_EQ(Draw(0, 1, "EMPTY"), "1,1");
    EXPECT_EQ(gGridIDs.value("EMPTY"), "1|1");
    EXPECT_EQ(gCells(1, 1).ActivityID(), "EMPTY");
    EXPECT_EQ(gCells(1, 1).ContactID(), "CEMPTY");
    EXPECT_FALSE(gCells(1, 1).IsOccupied());
    EXPECT_EQ(TextAt(1, 1), "");
    EXPECT_TRUE(PictureAt(1, 1).isNull());
}

TEST_F(SlotTest, MissingIconFilesLeaveCellsWithoutPicturesButWithTextAndRecord) {
    Shape(1, 2, 1);
    gShowIcons = true;
    // The program folder is pointed at an empty directory, so every icon load fails.
    rt::SetProgramFolderForTesting(env.Dir()); // no icons there
    for (int i = 1; i <= 3; ++i)
        Act(0, 1, QString("ID%1").arg(i), "Ann", QString::number(i), QString("Act %1").arg(i));
    ScriptedMsgBoxes boxes;
    const QString selected = Draw(0, 1, "ID2");
    rt::SetProgramFolderForTesting(QString());
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(selected, "2,1");
    EXPECT_FALSE(gSlots(0, 1).Changed());
    EXPECT_EQ(TextAt(1, 1), "       Act 1");
    // Row 2 is the overflow row for three activities in two rows, so it keeps the fourteen-blank
    // indent even without its plus picture.
    EXPECT_EQ(TextAt(2, 1), "              Act 2");
    for (int r : {1, 2}) {
        EXPECT_TRUE(PictureAt(r, 1).isNull()) << r;
        EXPECT_EQ(grid->CellForeColor(), 255);
        // Missing icon files trigger no message box and do not change the record's icon index, 1
        // for type "1".
        EXPECT_EQ(gCells(r, 1).IconIndex(), 1);
        EXPECT_EQ(gCells(r, 1).ActivityID(), QString("ID%1").arg(r));
    }

    // One row per slot: the missing plus icon is the first picture of the slot's first activity.
    for (const bool icons : {true, false}) {
        // One row per slot: two activities in slot 0 overflow at once. SECOND's span 1 is not
        // drawn, and slot 1's row 2 still shows NEXT.
        Shape(2, 1, 1);
        gShowIcons = icons;
        Act(0, 1, "FIRST", "Ann", "1", "First");
        Act(0, 1, "SECOND", "Ann", "2", "Second", "1", "255", "0", "0", "0", 1);
        Act(1, 1, "NEXT", "Ann", "3", "Next");
        rt::SetProgramFolderForTesting(env.Dir());
        const QString first = Draw(0, 1, "FIRST");
        const QString next = Draw(1, 1, "NEXT");
        rt::SetProgramFolderForTesting(QString());
        EXPECT_EQ(boxes.Count(), 0) << icons;
        EXPECT_EQ(first, "1,1") << icons;
        EXPECT_EQ(next, "2,1") << icons;
        EXPECT_FALSE(gSlots(0, 1).Changed()) << icons;
        // With icons the first row is an overflow row and takes fourteen blanks; without icons it
        // takes seven, even though the plus picture is missing.
        EXPECT_EQ(TextAt(1, 1), icons ? "              First" : "       First") << icons;
        EXPECT_TRUE(PictureAt(1, 1).isNull()) << icons;
        EXPECT_EQ(gCells(1, 1).ActivityID(), "FIRST") << icons;
        EXPECT_EQ(gGridIDs.value("FIRST"), "1|1") << icons;
        EXPECT_FALSE(gGridIDs.contains("SECOND")) << icons;
        EXPECT_EQ(gCells(2, 1).ActivityID(), "NEXT") << icons;
    }
}

// Within a drawing pass an icon is loaded once; one that could not be loaded is asked for again.
TEST_F(SlotTest, ADrawingPassLoadsEachIconOnceAndRetriesAMissingOne) {
    Shape(2, 3, 3);
    gShowIcons = true;
    for (int col = 1; col <= 3; ++col)
        Act(0, col, QString("CALL%1").arg(col), "Ann", "09:00", "Call");
    const QString shipped = rt::ProgramFolder();
    rt::SetProgramFolderForTesting(env.Dir()); // no icons there yet
    const QString call = env.Path("call.gif");
    // Constructing a DrawingPass opens a cache that lasts as long as the object; reset() ends it,
    // so emplace and reset bracket the three draws.
    std::optional<clsMsgSchedSlot::DrawingPass> pass;
    pass.emplace();
    // Column 1 is drawn while call.gif is absent; the failure is not cached.
    Draw(0, 1);
    ASSERT_TRUE(QFile::copy(shipped + "/call.gif", call));
    // The file now exists, so column 2 loads it and the pass keeps it.
    Draw(0, 2);
    ASSERT_TRUE(QFile::remove(call));
    // The file is gone again, but column 3 gets the copy held by the pass.
    Draw(0, 3);
    pass.reset();
    Act(1, 1, "LATER", "Ann", "10:00", "Later");
    // Slot 1 starts at row 4 (rowsPerSlot 3). With no pass open, the load hits the missing file.
    Draw(1, 1); // after the pass: the file is gone
    rt::SetProgramFolderForTesting(QString());

    EXPECT_TRUE(PictureAt(1, 1).isNull()) << "the file was missing";
    EXPECT_EQ(PictureAt(1, 2), Icon("call.gif")) << "asked for again once it is there";
    EXPECT_EQ(PictureAt(1, 3), Icon("call.gif")) << "remembered for the rest of the pass";
    EXPECT_TRUE(PictureAt(4, 1).isNull()) << "not remembered beyond the pass";
    for (int col = 1; col <= 3; ++col)
        EXPECT_EQ(TextAt(1, col), "       Call") << col;
}

TEST_F(SlotTest, FailuresShowTheBoxesOfTheSlot) {
    Shape(2, 2, 1);
    ScriptedMsgBoxes boxes;
    // A stored start that is no time: its one message, and the slot's default start.
    WriteSetting("Slots", "Slot1", "not a time");
    // The bad stored start for slot 1 gives exactly one message box quoting the section, key and
    // value, and 9:00 is used instead.
    EXPECT_EQ(gSlots(1, 1).Time(), rt::TimeSerial(9, 0, 0));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains("[Slots] Slot1 = \"not a time\""));

    // A slot whose rows lie outside the grid: the drawing stops with its box, Changed stays.
    clsMsgSchedSlot stray;
    gRowsPerSlot = 2;
    // With two rows per slot, slot 5 covers rows 11-12, but the grid built for two slots has only
    // 5 rows, so writing there is out of range.
    stray.Initialize(5, 1);
    stray.SetCell("X", "", "0", "0", "", "0", "1", "x", "x", "0", 0);
    EXPECT_EQ(stray.Write_To_Grid(*grid, "X", false), "");
    ASSERT_EQ(boxes.Count(), 2);
    // The box reports error 9 and, on its second line, the module, procedure and line; the draw
    // returns "" and leaves Changed set.
    EXPECT_TRUE(boxes.Calls()[1].prompt.startsWith("Error 9: 'Subscript out of range'"));
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[1]), "in clsMsgSchedSlot: Function Write_To_Grid - Line # 20");
    EXPECT_TRUE(stray.Changed());
}

} // namespace

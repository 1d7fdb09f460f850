// The shared schedule state: record arrays with bounds, the reset, the geometry rules.
#include "schedule/LoadCache.h"
#include "tests/schedule/ScheduleFixture.h"

using namespace kvtest;

namespace {

TEST(RecordArray2D, ElementsInsideTheBoundsOnlyOtherwiseSubscriptOutOfRange) {
    RecordArray2D<clsMsgSchedSlot> array;
    EXPECT_EQ(ErrorOf([&] { array(0, 0); }), rt::errSubscript) << "never dimensioned";
    EXPECT_FALSE(array.Holds(0, 0));

    array.ReDim(0, 8, 2, 8); // array 0..8, day columns 2..8
    EXPECT_EQ(array.LBound(1), 0);
    EXPECT_EQ(array.UBound(1), 8);
    EXPECT_EQ(array.LBound(2), 2);
    EXPECT_EQ(array.UBound(2), 8);
    struct Case {
        int i, j, error;
    };
    for (const Case& c :
         {Case{0, 2, 0}, Case{8, 8, 0}, Case{4, 5, 0}, Case{-1, 2, rt::errSubscript},
          Case{9, 2, rt::errSubscript}, Case{0, 1, rt::errSubscript}, Case{0, 9, rt::errSubscript}}) {
        EXPECT_EQ(ErrorOf([&] { array(c.i, c.j).Changed(); }), c.error) << c.i << "," << c.j;
        EXPECT_EQ(array.Holds(c.i, c.j), c.error == 0) << c.i << "," << c.j;
    }

    // Each element is a record of its own.
    array(1, 3).SetCell("A", "", "0", "0", "", "0", "1", "x", "x", "0", 0);
    EXPECT_TRUE(array(1, 3).Changed());
    EXPECT_FALSE(array(2, 3).Changed());
    EXPECT_FALSE(array(1, 4).Changed());

    EXPECT_EQ(ErrorOf([&] { array.ReDim(0, -1, 2, 8); }), rt::errSubscript);
    array.Erase();
    EXPECT_EQ(ErrorOf([&] { array(0, 2); }), rt::errSubscript);
    EXPECT_FALSE(array.Holds(0, 2));
}

TEST(RecordArray2D, AnEmptiedElementRaisesObjectNotSet) {
    RecordArray2D<clsMsgSchedCell> cells;
    cells.ReDim(0, 1, 0, 1);
    cells.Ref(1, 1).reset();
    EXPECT_EQ(ErrorOf([&] { cells(1, 1).Text(); }), rt::errObjectNotSet);
    EXPECT_EQ(ErrorOf([&] { cells(0, 1).Text(); }), 0);
}

TEST_F(ScheduleTest, CurrentCellOutlivesARebuildOfTheGrid) {
    Shape(2, 4, 1);
    Module1::Add_toGridID(2, 1, {.ActivityID = QString("ACT000000001"), .Text = "Smith"});
    gCurrentCell = gCells.Ref(2, 1);
    Shape(3, 2, 7); // the rebuild drops every record of the old shape
    EXPECT_EQ(gCurrentCell->ActivityID(), "ACT000000001");
    EXPECT_EQ(gCurrentCell->Text(), "Smith");
    EXPECT_EQ(gCurrentCell->Row(), 2);
    EXPECT_NE(gCurrentCell.get(), gCells.Ref(2, 1).get());
    EXPECT_TRUE(gCells(2, 1).ActivityID().isEmpty());
}

TEST_F(ScheduleTest, AnEmptyCurrentCellRaisesObjectNotSet) {
    EXPECT_EQ(ErrorOf([] { rt::Deref(gCurrentCell).Row(); }), rt::errObjectNotSet);
}

TEST_F(ScheduleTest, ResetBringsEveryValueBackToItsStartState) {
    Shape(2, 4, 7, {"Ann", "Bob"});
    gUserCount = 2;
    gSpanText = gSpanList = gColor0 = gColor1 = gColor2 = gColor3 = gColor4 = gHolidaysFile = gHolidayList =
        "x";
    gFirstDayOfWeek = 2;
    gShowIcons = gCheckRecurring = gRestartAct = gIsMilitary = true;
    gShowActyColors = 2;
    gUserFilter = "ABCDEFGHIJKL ";
    gRowTimes = QStringList{"", "8:00"};
    gFieldDefaults[0] = gLabelDefaults[11] = gNewLineDefaults[5] = "1";
    gMainFieldID = 26;
    gShownIDs = gHiddenDays = "17";
    gLastRefresh = rt::Now();
    gStdColWidth = gStdRowHeight = gAutoRefreshMs = 5;
    gGridIDs.insert("a", "1|2");
    gUserNames.insert("u", "Ann");
    gUserIDs.insert("Ann", "u");
    gCalcCell = std::make_shared<clsMsgSchedCell>();
    gCurrentCell = gCells.Ref(1, 2);

    ResetScheduleState();

    EXPECT_EQ(gUserCount, 0);
    EXPECT_EQ(gFirstDate.Value(), 0.0);
    EXPECT_EQ(gLastDate.Value(), 0.0);
    EXPECT_EQ(gLastRefresh.Value(), 0.0);
    EXPECT_EQ(gNbSlots + gRowsPerSlot + gFirstDayCol + gFirstDayOfWeek + gShowActyColors + gMainFieldID +
                  gNbDays,
              0);
    for (const QString* s :
         {&gSpanText, &gSpanList, &gColor0, &gColor1, &gColor2, &gColor3, &gColor4, &gHolidaysFile,
          &gHolidayList, &gUserFilter, &gShownIDs, &gHiddenDays, &gSettingsFile})
        EXPECT_TRUE(s->isEmpty());
    EXPECT_TRUE(gRowTimes.isEmpty());
    EXPECT_TRUE(gFieldDefaults[0].isEmpty() && gLabelDefaults[11].isEmpty() && gNewLineDefaults[5].isEmpty());
    EXPECT_EQ(gStdColWidth + gStdRowHeight + gAutoRefreshMs, 0);
    EXPECT_TRUE(gGridIDs.isEmpty() && gUserNames.isEmpty() && gUserIDs.isEmpty());
    EXPECT_FALSE(gSlots.IsAllocated());
    EXPECT_FALSE(gCells.IsAllocated());
    EXPECT_EQ(gCalcCell, nullptr);
    EXPECT_EQ(gCurrentCell, nullptr);
    EXPECT_FALSE(gShowIcons || gOneRowPerUser || gCheckRecurring || gRestartAct || gIsMilitary);
}

TEST_F(ScheduleTest, KeyedMapsCompareKeysExactly) {
    gUserIDs.insert("Ann", "ANN000000001");
    EXPECT_EQ(gUserIDs.value("Ann"), "ANN000000001");
    EXPECT_FALSE(gUserIDs.contains("ann"));
    EXPECT_FALSE(gUserIDs.contains("Ann "));
}

// gShownIDs lists each ID once, whether it is set, cleared or added to here or elsewhere, and is
// read at 12-character boundaries only.
TEST_F(ScheduleTest, ShownIDsListEachIdOnceWhateverChangedTheText) {
    const QString a = "AAAAAAAAAAA1", b = "AAAAAAAAAAA2", c = "BAAAAAAAAAA1";
    gShownIDs.clear();
    for (const QString& id : {a, b, a, c, b, c})
        ListShownID(id);
    EXPECT_EQ(gShownIDs, a + b + c);
    EXPECT_TRUE(IsShownID(a) && IsShownID(b) && IsShownID(c));
    EXPECT_FALSE(IsShownID("AAAAAAAAAAA3"));
    EXPECT_FALSE(IsShownID("AAAAAAAAAA") || IsShownID("AAAAA2BAAAAA")) << "only whole IDs";

    // Set elsewhere to a text of the same length: the set is made again from the text.
    gShownIDs = c + "CCCCCCCCCCCC" + a;
    EXPECT_FALSE(IsShownID(b));
    EXPECT_TRUE(IsShownID("CCCCCCCCCCCC"));
    ListShownID(b);
    ListShownID("CCCCCCCCCCCC");
    EXPECT_EQ(gShownIDs, c + "CCCCCCCCCCCC" + a + b);

    // Cleared, as a load starts: nothing is listed, and the same IDs are listed again.
    gShownIDs.clear();
    EXPECT_FALSE(IsShownID(a));
    ListShownID(b);
    ListShownID(a);
    ListShownID(b);
    EXPECT_EQ(gShownIDs, b + a);

    // An ID of another length is searched for in the text; the whole IDs after it still are.
    ListShownID("SHORT");
    EXPECT_EQ(gShownIDs, b + a + "SHORT");
    EXPECT_TRUE(IsShownID("SHORT"));
    gShownIDs.chop(5);
    ListShownID(c);
    ListShownID(a);
    EXPECT_EQ(gShownIDs, b + a + c);
    EXPECT_TRUE(IsShownID(c));
}

TEST_F(ScheduleTest, GeometryOfRowsColumnsSlotsAndDays) {
    EXPECT_EQ(FirstDayColFor(false), 1);
    EXPECT_EQ(FirstDayColFor(true), 2);
    EXPECT_EQ(RowsPerSlotFor(false, 3, 4), 4);
    EXPECT_EQ(RowsPerSlotFor(true, 3, 4), 3);

    // "CellsPerSlot" 4, 9 array, weekly view without user column: 37 rows, 8 columns.
    gFirstDayCol = 1;
    gNbDays = 7;
    gNbSlots = 9;
    gRowsPerSlot = 4;
    EXPECT_EQ(GridRows(), 37);
    EXPECT_EQ(GridCols(), 8);
    EXPECT_EQ(SlotFirstRow(2), 9);
    EXPECT_EQ(SlotLastRow(2), 12);
    struct Case {
        int row, slot;
    };
    for (const Case& c :
         {Case{0, -1}, Case{1, 0}, Case{4, 0}, Case{5, 1}, Case{9, 2}, Case{12, 2}, Case{36, 8}})
        EXPECT_EQ(SlotOfRow(c.row), c.slot) << "row " << c.row;
    EXPECT_EQ(DayOfCol(1), gFirstDate);
    EXPECT_EQ(DayOfCol(7), gFirstDate + 6);

    // One row per user with three users and 3 array: 10 rows.
    gFirstDayCol = FirstDayColFor(true);
    gRowsPerSlot = RowsPerSlotFor(true, 3, 4);
    gNbSlots = 3;
    EXPECT_EQ(GridRows(), 10);
    EXPECT_EQ(GridCols(), 9);
    EXPECT_EQ(SlotOfRow(7), 2);

    gRowsPerSlot = 0; // a grid not built yet divides by zero, it does not crash
    EXPECT_EQ(ErrorOf([] { SlotOfRow(3); }), rt::errDivByZero);
}

} // namespace

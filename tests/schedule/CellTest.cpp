// The cell record: position-derived values, content, Clear, and the errors it lets through.
#include "tests/schedule/ScheduleFixture.h"

using namespace kvtest;

namespace {

// Occupancy goes by the stored string not being empty, while Text() drops only the spaces at
// either end: a carriage return stays, leading or inside, as the last two cases show.
TEST_F(ScheduleTest, BlanksOccupyACellButReadAsNoText) {
    struct Case {
        QString stored, read;
        bool occupied;
    };
    for (const Case& c : {Case{"", "", false}, Case{" ", "", true}, Case{"       ", "", true},
                          Case{"       Smith ", "Smith", true}, Case{"Smith\r, Acme", "Smith\r, Acme", true},
                          Case{"\rx ", "\rx", true}}) {
        clsMsgSchedCell cell;
        cell.SetText(c.stored);
        EXPECT_EQ(cell.IsOccupied(), c.occupied) << c.stored.toStdString();
        EXPECT_EQ(cell.Text(), c.read) << c.stored.toStdString();
    }
}

TEST_F(ScheduleTest, InitializeBindsThePositionAndKeepsContentForEmptyArguments) {
    gFirstDayCol = 1;
    gRowsPerSlot = 4;
    clsMsgSchedCell cell;
    cell.Initialize(3, 2, "Smith", "ACT000000001");
    EXPECT_TRUE(cell.Initialized());
    EXPECT_EQ(cell.Row(), 3);
    EXPECT_EQ(cell.Col(), 2);

    // Row 5 with two rows per slot lands in slot 2, because rows 1 and 2 form slot 0 and rows 3
    // and 4 form slot 1.
    gRowsPerSlot = 2; // a later Initialize takes the new copy
    cell.Initialize(5, 3, "", "");
    EXPECT_EQ(cell.Text(), "Smith");
    EXPECT_EQ(cell.ActivityID(), "ACT000000001");
    EXPECT_EQ(cell.Row(), 5);
    EXPECT_EQ(cell.Slot(), 2);

    // Each empty argument is judged on its own. The new text replaces "Smith", while the empty
    // activity ID still leaves the old ID in place.
    cell.Initialize(5, 3, "Jones", "");
    EXPECT_EQ(cell.Text(), "Jones");
    EXPECT_EQ(cell.ActivityID(), "ACT000000001");
}

TEST_F(ScheduleTest, SlotOfTheRowWithFourRowsPerSlot) {
    Shape(3, 4, 1);
    struct Case {
        int row, slot;
    };
    // Row 0 lies above every slot and answers -1. With four rows per slot, rows 1 to 4 are slot 0,
    // rows 5 to 8 are slot 1, and row 9 begins slot 2.
    for (const Case& c :
         {Case{0, -1}, Case{1, 0}, Case{2, 0}, Case{4, 0}, Case{5, 1}, Case{8, 1}, Case{9, 2}}) {
        clsMsgSchedCell& cell = gCells(c.row, 1);
        EXPECT_EQ(cell.Slot(), c.slot) << "row " << c.row;
    }
}

TEST_F(ScheduleTest, DayTimeAndDurationComeFromThePositionAndTheSettingsFile) {
    Shape(3, 4, 7);
    WriteSetting("Slots", "Slot1", "09:30 AM");
    WriteSetting("Slots", "DurationSlot1", "45");
    WriteSetting("Slots", "Slot2", "01:15 PM");

    // Row 6 falls in rows 5 to 8, so it reads the keys Slot1 and DurationSlot1. Column 3 is two
    // days past the first day column, 2024-01-15 + 2 = 2024-01-17.
    clsMsgSchedCell& cell = gCells(6, 3); // slot 1, third day
    EXPECT_EQ(cell.DateDay(), rt::DateSerial(2024, 1, 17));
    EXPECT_EQ(cell.Time(), rt::TimeSerial(9, 30, 0));
    EXPECT_EQ(cell.DateTime(), rt::TimeSerial(9, 30, 0));
    EXPECT_EQ(cell.Duration(), "45");
    // Row 9 opens slot 2, so it reads the Slot2 key.
    EXPECT_EQ(gCells(9, 1).Time(), rt::TimeSerial(13, 15, 0));

    // Missing keys: 8:00 plus n hours and 60 minutes.
    EXPECT_EQ(gCells(1, 1).Time(), rt::TimeSerial(8, 0, 0));
    // Slot 0 has no keys at all, so it gets 8:00 and the default duration.
    EXPECT_EQ(gCells(1, 1).Duration(), "60");

    // No grid laid out, so read from the file on every call: a change of the slots shows at once;
    // so does a new first date.
    WriteSetting("Slots", "Slot1", "10:00 AM");
    EXPECT_EQ(cell.Time(), rt::TimeSerial(10, 0, 0));
    gFirstDate = rt::DateSerial(2024, 2, 1);
    // The day moves by the same two-column offset: 2024-02-01 + 2 = 2024-02-03.
    EXPECT_EQ(cell.DateDay(), rt::DateSerial(2024, 2, 3));

    // A value that is no time is reported once and read as the slot's default.
    WriteSetting("Slots", "Slot1", "half past nine");
    ScriptedMsgBoxes boxes;
    // Slot 1's default is 8:00 plus one hour, 9:00. The second call reads the same bad value again
    // without a second box.
    EXPECT_EQ(cell.Time(), rt::TimeSerial(9, 0, 0));
    EXPECT_EQ(cell.Time(), rt::TimeSerial(9, 0, 0));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains("[Slots] Slot1 = \"half past nine\""));
}

TEST_F(ScheduleTest, ARecordNeverInitialisedRaisesDivisionByZeroInsteadOfCrashing) {
    clsMsgSchedCell cell; // as the rebuild creates them: no RowsPerSlot yet
    // Each of the four reads raises the runtime's division-by-zero error on a record built with no
    // rows-per-slot. It does not crash, and so they all share one expected error.
    for (auto* op :
         {+[](const clsMsgSchedCell& c) { c.Slot(); }, +[](const clsMsgSchedCell& c) { c.Time(); },
          +[](const clsMsgSchedCell& c) { c.DateTime(); }, +[](const clsMsgSchedCell& c) { c.Duration(); }})
        EXPECT_EQ(ErrorOf([&] { op(cell); }), rt::errDivByZero);
}

TEST_F(ScheduleTest, AfterClearTheRecordStillKnowsItsPlace) {
    Shape(3, 4, 7);
    WriteSetting("Slots", "Slot2", "11:00 AM");
    WriteSetting("Slots", "DurationSlot2", "30");
    Module1::Add_toGridID(10, 4,
                          {.ActivityID = QString("ACT000000001"),
                           .ContactID = QString("CON000000001"),
                           .Recurring = 1,
                           .Cleared = 1,
                           .BackColor = 2,
                           .ForeColor = 255,
                           .IconIndex = 4,
                           .SortText = "Ann||x",
                           .Text = "Smith",
                           .HasDetails = 1});
    clsMsgSchedCell& cell = gCells(10, 4);
    cell.SetDependsOnActivity("ACT000000009");
    cell.SetDependsOnActivityX(6);
    cell.SetDependsOnActivityY(4);

    // Clear empties the content but keeps the position, the rows-per-slot copy and the dependency
    // fields. The derived values below therefore still come out of row 10 and column 4.
    cell.Clear();

    EXPECT_FALSE(cell.Initialized());
    EXPECT_FALSE(cell.IsOccupied());
    EXPECT_TRUE(cell.ActivityID().isEmpty() && cell.ContactID().isEmpty() && cell.SortText().isEmpty());
    EXPECT_FALSE(cell.Recurring() || cell.Cleared() || cell.HasDetails());
    EXPECT_EQ(cell.ForeColor() + cell.IconIndex(), 0);
    EXPECT_EQ(cell.BackColor(), 2) << "the band's index stays for the export";
    EXPECT_EQ(cell.Row(), 10);
    EXPECT_EQ(cell.Col(), 4);
    // Column 4 is three days past the first date, 2024-01-15 + 3. Row 10 lies in rows 9 to 12,
    // which is slot 2 with four rows per slot.
    EXPECT_EQ(cell.DateDay(), rt::DateSerial(2024, 1, 18));
    EXPECT_EQ(cell.Slot(), 2);
    EXPECT_EQ(cell.Time(), rt::TimeSerial(11, 0, 0));
    EXPECT_EQ(cell.Duration(), "30");
    EXPECT_EQ(cell.DependsOnActivity(), "ACT000000009");
    EXPECT_EQ(cell.DependsOnActivityX(), 6);
    EXPECT_EQ(cell.DependsOnActivityY(), 4);
}

TEST_F(ScheduleTest, UserIsTheNameInColumnOneOfTheRowInOneRowPerUserMode) {
    Shape(2, 0, 1, {"Ann", "Bob", "Cy"});
    EXPECT_EQ(gCells(2, 2).User(), "Bob");
    EXPECT_EQ(gCells(6, 2).User(), "Cy");
    // UserIs answers as User() == name does; the name column's blanks around the name do not count.
    gCells(2, 1).SetText("  Bob ");
    for (const char* name : {"Bob", " Bob", "Bo", "bob", ""}) {
        EXPECT_EQ(gCells(2, 2).UserIs(QString(name)), gCells(2, 2).User() == name) << name;
        EXPECT_EQ(gCells(2, 2).UserIs(QString(name)), QString(name) == "Bob") << name;
    }

    // Without one row per user, every cell has the empty user, and only the empty name matches it.
    gOneRowPerUser = false;
    EXPECT_EQ(gCells(2, 2).User(), "");
    EXPECT_TRUE(gCells(2, 2).UserIs(u""));
    EXPECT_FALSE(gCells(2, 2).UserIs(u"Bob"));

    gOneRowPerUser = true;
    clsMsgSchedCell outside;
    // Row 40 has no entry in the name column, so both lookups raise the subscript error instead of
    // answering empty.
    outside.Initialize(40, 2, "", "");
    EXPECT_EQ(ErrorOf([&] { outside.User(); }), rt::errSubscript);
    EXPECT_EQ(ErrorOf([&] { outside.UserIs(u"Bob"); }), rt::errSubscript);
}

} // namespace

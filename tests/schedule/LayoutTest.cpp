// The grid's shape: period, rebuild, sizes, titles, hidden days and the conversions.
#include "platform/runtime/TextForms.h"
#include "settings/CRegSettings.h"
#include "tests/schedule/LayoutFixture.h"

using namespace kvtest;
using rt::DateSerial;
using rt::TimeSerial;

namespace {

// A width as the grid keeps it: whole pixels of the screen.
int OnScreen(int twips) {
    // The grid keeps widths in twips but only as whole screen pixels, so a width is rounded to the
    // nearest pixel and scaled back. At 15 twips per pixel, 1000 twips is 66.7 pixels, kept as 67
    // and read back as 1005.
    const int tpp = grid::FlexGrid::TwipsPerPixelX();
    return qRound(double(twips) / tpp) * tpp;
}

// Each case sets the view length, the first day of the week and the days off, then checks the
// period Initialize_Dates derives from D. Day digits run from 1 for Sunday to 7 for Saturday, so
// "17" takes the weekend off.
TEST_F(LayoutTest, PeriodFollowsViewFirstDayOfWeekAndDaysOff) {
    struct Case {
        const char* what;
        int nbDays;
        const char* firstDay; // key "1stday"; nullptr: missing
        const char* hidden;
        rt::DateTime d;
        rt::DateTime first;
    };
    // Worked: 20 Jan 2024 is a Saturday, so with days 1 and 7 off the daily view moves on to
    // Monday 22. 21 Jan is a Sunday, so a Monday-first week reaches back six days to 15 Jan. 1 Jan
    // 2025 falls in the Sunday-first week that starts 29 Dec 2024. With all seven days off, the
    // daily view stops six days on, at 26 Jan.
    const Case cases[] = {
        {"daily Saturday, weekend off: next Monday", 1, nullptr, "17", DateSerial(2024, 1, 20) + 0.4,
         DateSerial(2024, 1, 22)},
        {"daily Saturday, nothing off", 1, nullptr, "", DateSerial(2024, 1, 20) + 0.4,
         DateSerial(2024, 1, 20)},
        {"daily, every day off: D + 6", 1, nullptr, "1234567", DateSerial(2024, 1, 20),
         DateSerial(2024, 1, 26)},
        {"weekly from Monday on a Sunday: six days before", 7, "2", "", DateSerial(2024, 1, 21) + 0.9,
         DateSerial(2024, 1, 15)},
        {"weekly from Sunday on a Sunday: that day", 7, "1", "", DateSerial(2024, 1, 21),
         DateSerial(2024, 1, 21)},
        {"weekly, default first day Sunday, Wednesday", 7, nullptr, "", DateSerial(2024, 1, 17),
         DateSerial(2024, 1, 14)},
        {"weekly keeps days off inside the week", 7, "2", "17", DateSerial(2024, 1, 20),
         DateSerial(2024, 1, 15)},
        {"weekly across the year end", 7, "1", "", DateSerial(2025, 1, 1), DateSerial(2024, 12, 29)},
    };
    for (const Case& c : cases) {
        // Deleting the section before each case keeps an earlier case's "1stday" from leaking into
        // a case that expects the key to be missing.
        IniLib::DeleteSection("Settings");
        if (c.firstDay) WriteSetting("Settings", "1stday", c.firstDay);
        gHiddenDays = c.hidden;
        gNbDays = c.nbDays;
        Initialize_Dates(main, c.d);
        // The period starts on a whole date even when D carries a time of day, such as the 0.4 of
        // the first case.
        EXPECT_EQ(gFirstDate, c.first) << c.what;
        // The last date lies nbDays - 1 days after the first, so in a daily view the first and
        // last dates are equal.
        EXPECT_EQ(gLastDate, c.first + (c.nbDays - 1)) << c.what;
        // The year label follows the first day shown, so the week from 29 Dec 2024 shows 2024 even
        // though D lies in 2025.
        EXPECT_EQ(year->text(), QString::number(rt::Year(c.first))) << c.what;
        // A missing key leaves Sunday, 1, as the first day of the week.
        EXPECT_EQ(gFirstDayOfWeek, c.firstDay ? QString(c.firstDay).toInt() : 1) << c.what;
    }
}

// Rows are one title row plus slots times rows per slot. Columns are the time column, a user
// column in one-row-per-user mode, and one column per day.
TEST_F(LayoutTest, RebuildShapesGridSlotsAndRecords) {
    struct Case {
        const char* what;
        QStringList userRows; // one row per user when not empty
        const char* cellsPerSlot;
        const char* slotsCount;
        int nbDays;
        int rows, cols, rowsPerSlot;
    };
    // Worked: users A, B and C with 3 slots give 3 rows per slot, so 1 + 3 × 3 = 10 rows and 1 + 1
    // + 7 = 9 columns. The defaults give 9 slots of 4 rows, so 37 rows. One user with 2 slots
    // gives 1 + 2 × 1 = 3 rows.
    const Case cases[] = {
        {"users A, B, C and 3 slots", {"A", "B", "C"}, nullptr, "3", 7, 10, 9, 3},
        {"4 rows per slot, 9 slots, weekly", {}, "4", "9", 7, 37, 8, 4},
        {"defaults, daily", {}, nullptr, nullptr, 1, 37, 2, 4},
        {"one user, 2 slots, daily", {"Ann"}, nullptr, "2", 1, 3, 3, 1},
    };
    for (const Case& c : cases) {
        // Both sections are cleared, so a case without a key falls back to the default instead of
        // the previous case's value.
        IniLib::DeleteSection("Settings");
        IniLib::DeleteSection("Slots");
        if (c.cellsPerSlot) WriteSetting("Settings", "CellsPerSlot", c.cellsPerSlot);
        if (c.slotsCount) WriteSetting("Slots", "SlotsCount", c.slotsCount);
        Build(c.nbDays, DateSerial(2024, 1, 17), c.userRows);
        EXPECT_EQ(grid->Rows(), c.rows) << c.what;
        EXPECT_EQ(grid->Cols(), c.cols) << c.what;
        EXPECT_EQ(gRowsPerSlot, c.rowsPerSlot) << c.what;
        // gSlots is indexed by slot from 0 and by the grid's day columns from gFirstDayCol. gCells
        // spans every grid row and column, the fixed ones included.
        EXPECT_EQ(gSlots.UBound(1), gNbSlots - 1) << c.what;
        EXPECT_EQ(gSlots.LBound(2), gFirstDayCol) << c.what;
        EXPECT_EQ(gSlots.UBound(2), c.cols - 1) << c.what;
        EXPECT_EQ(gCells.UBound(1), c.rows - 1) << c.what;
        EXPECT_EQ(gCells.UBound(2), c.cols - 1) << c.what;
        for (int i = 0; i < gNbSlots; ++i) {
            // Row 0 holds the titles, so slot i starts at row i × rowsPerSlot + 1; slot 2 of 4
            // rows starts at row 9.
            EXPECT_EQ(gSlots(i, c.cols - 1).FirstRow(), i * c.rowsPerSlot + 1) << c.what;
            EXPECT_EQ(gSlots(i, gFirstDayCol).RowsPerSlot(), c.rowsPerSlot) << c.what;
        }
        // Column 1 names the user of each row, slot after slot.
        for (int r = 1; r < grid->Rows() && !c.userRows.isEmpty(); ++r) {
            // In user-row mode rowsPerSlot equals the number of users, so the names repeat in
            // every slot. With A, B and C, row 5 gives (5 - 1) % 3 = 1, which is user B.
            const QString user = c.userRows[(r - 1) % c.rowsPerSlot];
            EXPECT_EQ(grid->TextMatrix(r, 1), user) << c.what << " row " << r;
            EXPECT_EQ(gCells(r, gFirstDayCol).User(), user) << c.what << " row " << r;
        }
    }
    // Slot 2 of 4 rows occupies rows 9 to 12.
    IniLib::DeleteSection("Slots");
    // Clearing both sections brings back the default of 4 rows per slot before rows are mapped
    // back to slots.
    IniLib::DeleteSection("Settings");
    Build(7, DateSerial(2024, 1, 17));
    for (int r = 9; r <= 12; ++r)
        EXPECT_EQ(SlotOfRow(r), 2);
    // Row 13 is the first row of slot 3, just past the boundary of slot 2.
    EXPECT_EQ(SlotOfRow(13), 3);
}

// A rebuild replaces every cell record. A record still held through a shared pointer stays alive
// and unchanged, while the grid's new record at that place starts empty.
TEST_F(LayoutTest, RebuildDropsTheRecordsOfThePreviousShape) {
    Build(7, DateSerial(2024, 1, 17));
    Module1::Add_toGridID(5, 3, {.ActivityID = QString("ACT000000001")});
    const std::shared_ptr<clsMsgSchedCell> before = gCells.Ref(5, 3);
    // gCurrentCell shares ownership of the old record, and this keeps it alive across the rebuild.
    gCurrentCell = before;
    Build(7, DateSerial(2024, 1, 24));
    // A different pointer at row 5, column 3 shows that the rebuild created a new record rather
    // than clearing the old one.
    EXPECT_NE(gCells.Ref(5, 3), before);
    EXPECT_TRUE(gCells(5, 3).ActivityID().isEmpty());
    EXPECT_EQ(gCurrentCell->ActivityID(), "ACT000000001") << "the old record stays valid where it is held";
}

TEST_F(LayoutTest, SizesComeFromRegistryAndStandardSizes) {
    {
        // The registry object lives only inside this block, so it is gone before the rebuild reads
        // the stored width.
        CRegSettings registry;
        registry.SaveSetting("Settings", "FixedColWidth1", "2000");
    }
    gStdColWidth = 1500;
    gStdRowHeight = 600;
    // Two users make column 1 the user column, so the days start at column 2.
    Build(7, DateSerial(2024, 1, 17), {"Ann", "Bob"});
    EXPECT_EQ(grid->ColWidth(0), OnScreen(1000)) << "default 1000 + 300 x 0";
    EXPECT_EQ(grid->ColWidth(1), OnScreen(2000)) << "stored in the registry";
    for (int c = 2; c < grid->Cols(); ++c)
        EXPECT_EQ(grid->ColWidth(c), OnScreen(1500));
    for (int r = 1; r < grid->Rows(); ++r)
        EXPECT_EQ(grid->RowHeight(r), OnScreen(600));

    // A jump keeps the sizes the user set.
    grid->SetColWidth(3, 2500);
    // With KeepCellDims set, a second Setup_Calendar on the same period keeps the user's 2500.
    // With it cleared, the standard 1500 comes back.
    main.KeepCellDims = true;
    Setup_Calendar(main, gFirstDate, gLastDate);
    EXPECT_EQ(grid->ColWidth(3), OnScreen(2500));
    main.KeepCellDims = false;
    Setup_Calendar(main, gFirstDate, gLastDate);
    EXPECT_EQ(grid->ColWidth(3), OnScreen(1500));
}

// Slot titles sit only on the first row of each slot, in bold, in the 12- or 24-hour clock that
// gIsMilitary chooses. The other rows of the slot have empty but initialized records.
TEST_F(LayoutTest, RowTitlesInTwelveAndTwentyFourHourClock) {
    WriteSetting("Slots", "SlotsCount", "3");
    WriteSetting("Slots", "Slot0", "8:00:00 AM");
    WriteSetting("Slots", "Slot1", "1:30:00 PM");
    // Slot2 missing: 8:00 plus 2 hours.
    struct Case {
        bool military;
        std::array<const char*, 3> titles;
    };
    // The 24-hour titles drop the leading zero of the hour ("8:00"), while the 12-hour titles keep
    // it ("08:00 AM").
    const Case cases[] = {{false, {"08:00 AM", "01:30 PM", "10:00 AM"}}, {true, {"8:00", "13:30", "10:00"}}};
    for (const Case& c : cases) {
        gIsMilitary = c.military;
        Build(7, DateSerial(2024, 1, 17));
        for (int i = 0; i < 3; ++i) {
            // With the default 4 rows per slot, slots 0, 1 and 2 start at rows 1, 5 and 9.
            const int first = i * 4 + 1;
            EXPECT_EQ(grid->TextMatrix(first, 0), c.titles[i]) << c.military;
            EXPECT_TRUE(BoldAt(first, 0));
            EXPECT_EQ(gCells(first, 0).Text(), c.titles[i]);
            for (int r = first + 1; r < first + 4; ++r) {
                EXPECT_EQ(grid->TextMatrix(r, 0), "");
                EXPECT_TRUE(gCells(r, 0).Initialized());
            }
        }
        // The row times are the system's time form, whatever the clock of the titles.
        EXPECT_EQ(gRowTimes.size(), 3 * 4 + 2);
        EXPECT_EQ(gRowTimes[0], "");
        // Every row of a slot carries the slot's time: row 8 is the last row of slot 1, and row 12
        // is the last row of slot 2.
        EXPECT_EQ(gRowTimes[1], "8:00:00 AM");
        EXPECT_EQ(gRowTimes[8], "1:30:00 PM");
        EXPECT_EQ(gRowTimes[12], "10:00:00 AM");
    }
}

// main.PMRow is the first row of the first slot that starts at or after the PM time. The PM time
// is noon when the key is missing, and PMRow is 0 when no slot reaches it.
TEST_F(LayoutTest, AfternoonRowIsTheFirstSlotFromThePMTime) {
    struct Case {
        const char* slotsCount;
        const char* pm; // nullptr: key missing (noon)
        int pmRow;
    };
    // Default slots start at 8:00 plus their index in hours. With 9 slots, noon is slot 4, at row
    // 4 × 4 + 1 = 17; 10:00 AM is slot 2, at row 9; 11:30 also leads to the 12:00 slot. With 3
    // slots the last one starts at 10:00, so the result is 0.
    for (const Case& c : {Case{"9", nullptr, 17}, Case{"3", nullptr, 0}, Case{"9", "10:00:00 AM", 9},
                          Case{"9", "11:30", 17}, Case{"9", "12:00:00PM", 17}}) {
        IniLib::DeleteSection("Settings");
        WriteSetting("Slots", "SlotsCount", c.slotsCount);
        if (c.pm) WriteSetting("Settings", "PM", c.pm);
        // The -1 keeps a value left over from the previous case from passing as the expected one.
        main.PMRow = -1;
        Build(7, DateSerial(2024, 1, 17));
        EXPECT_EQ(main.PMRow, c.pmRow) << c.slotsCount << " " << (c.pm ? c.pm : "noon");
    }
}

TEST_F(LayoutTest, ColumnTitlesNameWeekdayMonthAndDayAndBoldenToday) {
    WriteSetting("Settings", "1stday", "2");
    // 29 Apr 2024 is a Monday. With Monday as the first day, the week runs to Sunday 5 May and
    // crosses into the next month; May's title has no period after it.
    Build(7, DateSerial(2024, 4, 29));
    const char* titles[] = {"Monday Apr. 29", "Tuesday Apr. 30", "Wednesday May 1", "Thursday May 2",
                            "Friday May 3",   "Saturday May 4",  "Sunday May 5"};
    for (int c = 1; c <= 7; ++c) {
        EXPECT_EQ(grid->TextMatrix(0, c), titles[c - 1]);
        EXPECT_EQ(gCells(0, c).Text(), titles[c - 1]);
        EXPECT_FALSE(BoldAt(0, c));
    }
    EXPECT_EQ(grid->TextMatrix(0, 0), "");

    Build(7, rt::Today(), {"Ann"});
    // In user-row mode column 1 is titled "Users", both in the grid and in its record.
    EXPECT_EQ(grid->TextMatrix(0, 1), "Users");
    EXPECT_EQ(gCells(0, 1).Text(), "Users");
    // With a user column the days begin at column 2, so column c holds gFirstDate + (c - 2). Only
    // the column equal to today is expected in bold.
    for (int c = 2; c < grid->Cols(); ++c)
        EXPECT_EQ(BoldAt(0, c), gFirstDate + (c - 2) == rt::Today()) << c;
}

// Days off get width 0. Calling Hide_DaysOff again without a rebuild gives the standard width back
// only to columns that were at 0.
TEST_F(LayoutTest, DaysOffAreHiddenAndWidenedColumnsKeepTheirWidth) {
    gHiddenDays = "17";
    WriteSetting("Settings", "1stday", "1");
    // With "17" and Sunday first, column 1 (Sunday 14) and column 7 (Saturday 20) are hidden, and
    // Monday to Friday keep 1800.
    Build(7, DateSerial(2024, 1, 17)); // Sunday 14 .. Saturday 20
    EXPECT_EQ(grid->ColWidth(1), 0);
    EXPECT_EQ(grid->ColWidth(7), 0);
    for (int c = 2; c <= 6; ++c)
        EXPECT_EQ(grid->ColWidth(c), 1800);

    grid->SetColWidth(3, 2600); // the user widened Tuesday
    gHiddenDays = "7";          // Sunday is no longer off
    // Column 7 (Saturday) stays hidden because "7" is still in the list.
    Hide_DaysOff(main);
    EXPECT_EQ(grid->ColWidth(1), 1800) << "width 0 gets the standard width back";
    EXPECT_EQ(grid->ColWidth(3), OnScreen(2600)) << "a width other than 0 stays";
    EXPECT_EQ(grid->ColWidth(7), 0);
}

// A change of the week's first day, as the main window makes it: the week of the new start that
// shares the most days with the one shown, the one that holds today when today was shown; going
// back to the old start shows the old week again, however often.
TEST_F(LayoutTest, AnotherFirstDayKeepsTheShownWeek) {
    const rt::DateTime sun13 = DateSerial(2026, 12, 13), elsewhere = DateSerial(2027, 3, 3);
    struct Case {
        const char* what;
        int nbDays;
        rt::DateTime first;    // shown before, from "1stday" "from"
        const char *from, *to; // "1stday" before and after
        rt::DateTime today;
        rt::DateTime want;
    };
    // Worked: the Sunday week 13–19, turned Monday-first, can become 7–13, sharing one day, or
    // 14–20, sharing six, so 14 wins. With today on Sunday 13, the week 7–13 that holds today wins
    // instead, despite the smaller overlap.
    const Case cases[] = {
        {"Sunday week to Monday, today on its Tuesday", 7, sun13, "1", "2", sun13 + 2, sun13 + 1},
        {"Sunday week to Monday, today elsewhere: six days shared", 7, sun13, "1", "2", elsewhere, sun13 + 1},
        {"Monday week to Sunday, today elsewhere", 7, sun13 + 1, "2", "1", elsewhere, sun13},
        {"Monday week to Sunday, today on its Saturday", 7, sun13 + 1, "2", "1", sun13 + 6, sun13},
        {"today the first day shown stays shown", 7, sun13, "1", "2", sun13 + 0.6, sun13 - 6},
        {"today the last day shown stays shown", 7, sun13 - 6, "2", "1", sun13, sun13},
        {"daily view keeps its day", 1, sun13 + 3, "1", "2", sun13 + 1, sun13 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gHiddenDays.clear();
        gNbDays = c.nbDays;
        // The shown period is set directly, as the previous start would have left it, without a
        // rebuild.
        gFirstDate = c.first;
        gLastDate = c.first + (c.nbDays - 1);
        // Three rounds of switching to the new first day and back check that the shown week does
        // not drift.
        for (int round = 0; round < 3; ++round) {
            WriteSetting("Settings", "1stday", c.to);
            // PeriodDayToKeep picks a day from the shown period and today, and Initialize_Dates
            // builds the new start's period around that day.
            Initialize_Dates(main, PeriodDayToKeep(gFirstDate, gLastDate, c.today));
            EXPECT_EQ(gFirstDate, c.want) << "round " << round;
            EXPECT_EQ(gLastDate, c.want + (c.nbDays - 1));
            WriteSetting("Settings", "1stday", c.from);
            Initialize_Dates(main, PeriodDayToKeep(gFirstDate, gLastDate, c.today));
            EXPECT_EQ(gFirstDate, c.first) << "back, round " << round;
        }
    }
}

TEST_F(LayoutTest, NextDayNotOff) {
    struct Case {
        const char* hidden;
        rt::DateTime d;
        bool backward;
        rt::DateTime want;
    };
    const rt::DateTime sat = DateSerial(2024, 1, 20);
    // Worked from Saturday 20: with the weekend off, forward gives Monday 22 and backward gives
    // Friday 19. With all seven days off, the search ends six days away in either direction. When
    // only Saturday is off, the 0.75 time of day is kept.
    for (const Case& c : {Case{"17", sat, false, sat + 2}, Case{"17", sat, true, sat - 1},
                          Case{"", sat, false, sat}, Case{"1234567", sat, false, sat + 6},
                          Case{"1234567", sat, true, sat - 6}, Case{"7", sat + 0.75, false, sat + 1.75}}) {
        gHiddenDays = c.hidden;
        EXPECT_EQ(GetNextNotHiddenDay(c.d, c.backward), c.want) << c.hidden << c.backward;
    }
}

TEST_F(LayoutTest, ConversionsBetweenDaysTimesColumnsAndRows) {
    WriteSetting("Slots", "Slot1", "9:30");
    // The two users put the week Sunday 14 to Saturday 20 into columns 2 to 8.
    Build(7, DateSerial(2024, 1, 17), {"Ann", "Bob"}); // Sunday 14 .. Saturday 20, columns 2..8
    EXPECT_EQ(GetDayCol(DateSerial(2024, 1, 14)), 2);
    // GetDayCol ignores the time of day, so 0.99 on Saturday still maps to column 8. It does not
    // clamp, so days outside the period give columns outside gSlots.
    EXPECT_EQ(GetDayCol(DateSerial(2024, 1, 20) + 0.99), 8);
    EXPECT_EQ(GetDayCol(DateSerial(2024, 1, 21)), 9) << "outside the period: outside the grid";
    // Column 9 lies past the last day column, and column 1 lies below gFirstDayCol, the lower
    // bound of gSlots' second dimension.
    EXPECT_EQ(ErrorOf([] { gSlots(0, GetDayCol(DateSerial(2024, 1, 21))); }), rt::errSubscript);
    EXPECT_EQ(ErrorOf([] { gSlots(0, GetDayCol(DateSerial(2024, 1, 13))); }), rt::errSubscript);

    // GetDate gives month/day/year without leading zeros.
    EXPECT_EQ(GetDate(2), "1/14/2024");
    EXPECT_EQ(GetDate(8), "1/20/2024");
    // With two users a slot has two rows. Rows 1 and 2 are slot 0 at the default 8:00, row 3 is
    // slot 1 as set, and row 17 is slot 8, which is 8:00 plus eight hours.
    EXPECT_EQ(GetTime(1), "8:00:00 AM");
    EXPECT_EQ(GetTime(2), "8:00:00 AM");
    EXPECT_EQ(GetTime(3), "9:30") << "as the settings file holds it";
    EXPECT_EQ(GetTime(17), "4:00:00 PM");
    // Form_Dat drops the time and pads the year to four digits, so the year 987 reads 0987.
    EXPECT_EQ(Form_Dat(DateSerial(2024, 1, 5) + 0.5), "20240105");
    EXPECT_EQ(Form_Dat(DateSerial(987, 11, 25)), "09871125");

    const char* months[] = {"",     "Jan.", "Feb.", "Mar.", "Apr.", "May", "Jun.",
                            "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
    for (int n = 0; n <= 12; ++n)
        EXPECT_EQ(GetMonth(n), months[n]);
}

TEST_F(LayoutTest, SpanCountsTheFollowingSlotsStartingBeforeTheEnd) {
    // Slots 3, 4 and 5 are set to 10:00, 11:00 and 12:00. The rest keep 8:00 plus their index in
    // hours, so slots 6 to 8 follow at 14:00 to 16:00.
    WriteSetting("Slots", "Slot3", "10:00");
    WriteSetting("Slots", "Slot4", "11:00");
    WriteSetting("Slots", "Slot5", "12:00:00 PM");
    Build(7, DateSerial(2024, 1, 17));
    const rt::DateTime day = DateSerial(2024, 1, 17);
    struct Case {
        int startSlot;
        rt::DateTime end;
        int span;
    };
    // Worked from slot 3: an end of 10:30 counts slot 3 alone, and an end of exactly 10:00 counts
    // none. 11:00:59 still counts only one, while from slot 4 an end of 11:01 counts slot 4. An
    // end of 23:00 counts slots 3 to 8, which is six. An end at 7:00 the next day counts none, and
    // slot 9, past the last slot, counts none.
    for (const Case& c :
         {Case{3, day + TimeSerial(10, 30, 0).Value(), 1}, Case{3, day + TimeSerial(10, 0, 0).Value(), 0},
          Case{3, day + TimeSerial(11, 0, 59).Value(), 1}, Case{4, day + TimeSerial(11, 1, 0).Value(), 1},
          Case{3, day + 1 + TimeSerial(7, 0, 0).Value(), 0}, Case{3, day + TimeSerial(23, 0, 0).Value(), 6},
          Case{9, day + 0.99, 0}}) {
        EXPECT_EQ(GetSpan(c.startSlot, c.end), c.span) << c.startSlot << " " << rt::CStr(c.end).toStdString();
    }
}

TEST_F(LayoutTest, FailuresShowTheBoxesOfFrmMain) {
    // Each failing helper shows one error box naming frmMain, the routine and a line number. It
    // then returns an empty or zero result.
    ScriptedMsgBoxes boxes;
    EXPECT_EQ(GetMonth(13), "");
    EXPECT_EQ(GetMonth(-1), "");
    gFirstDate = DateSerial(2024, 1, 1);
    gFirstDayCol = 1;
    // 1 Jan 2200 lies about 64,000 days after the first date, which is more than a 16-bit column
    // number can hold.
    EXPECT_EQ(GetDayCol(DateSerial(2200, 1, 1)), 0) << "a 16-bit column";
    gRowsPerSlot = 0; // one row per user without users
    // With 0 rows per slot, GetTime cannot map row 3 to a slot and reports division by zero.
    EXPECT_EQ(GetTime(3), "");
    WriteSetting("Settings", "1stday", "x");
    Initialize_Dates(main, DateSerial(2024, 1, 17));
    // Five boxes are expected: GetMonth(13), GetMonth(-1), GetDayCol, GetTime, and one for the bad
    // "1stday". The ASSERT stops the test before Calls() could be indexed past its end.
    ASSERT_EQ(boxes.Count(), 5);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in frmMain: Function GetMonth - Line # 10");
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith("Error 9: 'Subscript out of range'"));
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[2]), "in frmMain: Function GetDayCol - Line # 10");
    EXPECT_TRUE(boxes.Calls()[2].prompt.startsWith("Error 6: 'Overflow'"));
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[3]), "in frmMain: Function GetTime - Line # 10");
    EXPECT_TRUE(boxes.Calls()[3].prompt.startsWith("Error 11: 'Division by zero'"));
    // A first day that is no number is no failure: its one message, and Sunday.
    EXPECT_TRUE(boxes.Calls()[4].prompt.contains("[Settings] 1stday = \"x\""));
    EXPECT_EQ(gFirstDayOfWeek, 1);

    // The rebuild without a grid, and GetSpan without slots, raise instead of crashing.
    main.msgSched = nullptr;
    Initialize_Calendar(main);
    // The sixth box, at index 5, comes from the rebuild's own handler.
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[5]), "in frmMain: Sub Initialize_Calendar - Line # 40");
    // With the slots erased while gNbSlots still claims two, GetSpan reads a slot that does not
    // exist and raises a subscript error.
    gSlots.Erase();
    gNbSlots = 2;
    EXPECT_EQ(ErrorOf([] { GetSpan(0, rt::DateTime(0.5)); }), rt::errSubscript);
}

// A user-row view with no users has 0 rows per slot. The grid keeps only its title row, every slot
// starts at row 1, and mapping a row back to a slot divides by zero.
TEST_F(LayoutTest, OneRowPerUserWithoutUsersGivesSlotsWithoutRows) {
    ScriptedMsgBoxes boxes;
    Build(7, DateSerial(2024, 1, 17), {});
    // The row mode is switched on after Build and the user list is emptied; then the calendar is
    // laid out again on the same period.
    gOneRowPerUser = true;
    gFirstDayCol = 2;
    users->clear();
    Setup_Calendar(main, gFirstDate, gLastDate);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(gRowsPerSlot, 0);
    EXPECT_EQ(grid->Rows(), 1);
    // Slot 8 starts at 8 × 0 + 1 = 1, like every other slot.
    EXPECT_EQ(gSlots(8, 2).FirstRow(), 1);
    EXPECT_EQ(ErrorOf([] { SlotOfRow(1); }), rt::errDivByZero);
}

} // namespace

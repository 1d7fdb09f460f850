// Backgrounds: slot bands, holidays and inactive slots, on the main grid and the dialog grid.
#include "schedule/Colors.h"
#include "platform/runtime/TextForms.h"
#include "schedule/modColorOffSlot.h"
#include "settings/Cp1252.h"
#include "tests/schedule/LayoutFixture.h"
#include <QApplication>
#include <QFile>
#include <algorithm>

using namespace kvtest;
using rt::DateSerial;

namespace {

// These are the colours the tests expect. kWhite goes with band index 1 for even slots, kBand1
// with index 2 for odd slots, and kOff with index 3 for holidays and inactive slots.
constexpr std::int32_t kWhite = 0xFFFFFF, kBand1 = 0xC0E0FF, kOff = 0xFFC0C0;

class ColorsTest : public LayoutTest {
protected:
    void WriteHolidays(const QByteArray& text) {
        QFile f(gHolidaysFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        // The holiday list is reloaded after each write, so the next Build and IsHoliday use the
        // new file's dates.
        gHolidayList = Get_Holidays();
    }
    // The band colour and index that a data row of the main grid should have.
    std::pair<std::int32_t, int> Band(int r) const {
        // For example, with four rows per slot, row 5 gives (4 / 4) % 2 = 1, which is kBand1 with
        // index 2. Row 9 gives 2 % 2 = 0, which is white with index 1.
        return ((r - 1) / gRowsPerSlot) % 2 ? std::pair{kBand1, 2} : std::pair{kWhite, 1};
    }
};

TEST_F(ColorsTest, SlotBandsAlternateOverEveryColumnWithTheirIndex) {
    Build(7, DateSerial(2024, 1, 17), {});
    struct Case {
        int firstRow, lastRow;
        std::int32_t color;
        int index;
    };
    for (const Case& c :
         {Case{1, 4, kWhite, 1}, Case{5, 8, kBand1, 2}, Case{9, 12, kWhite, 1}, Case{33, 36, kWhite, 1}}) {
        for (int r = c.firstRow; r <= c.lastRow; ++r) {
            for (int col = 0; col < grid->Cols(); ++col) {
                EXPECT_EQ(BackAt(r, col), c.color) << r << "," << col;
                EXPECT_EQ(gCells(r, col).BackColor(), c.index) << r << "," << col;
            }
        }
    }
    // GetBackGroundColor answers by row with the same alternation as the grid.
    EXPECT_EQ(modColorOffSlot::GetBackGroundColor(5), kBand1);
    EXPECT_EQ(modColorOffSlot::GetBackGroundColor(9), kWhite);

    // Colours given in decimal paint the same; black (0) cannot be painted.
    WriteSetting("Settings", "Color0", "255");
    WriteSetting("Settings", "Color1", "0");
    // Color0 repaints the index-1 bands such as row 1, and Color1 the index-2 bands such as row 5.
    Color_BackGround(main);
    EXPECT_EQ(BackAt(1, 3), 255);
    EXPECT_EQ(BackAt(5, 3), kBand1) << "a background of 0 leaves the cell as it was";
}

TEST_F(ColorsTest, HolidaysFileListsDatesBetweenBars) {
    struct Case {
        const char* what;
        QByteArray file;
        const char* list;
    };
    const Case cases[] = {
        {"two holidays, CRLF", "[Holidays]\r\n1/1/2024=New Year\r\n11/1/2024=All Saints\r\n",
         "|1/1/2024||11/1/2024|"},
        {"no description, no equals sign, last line without end", "[Holidays]\n12/25/2024=\n7/4/2024",
         "|12/25/2024||7/4/2024|"},
        {"only the title line", "[Holidays]\r\n", ""},
    };
    // Each date is wrapped in its own pair of bars, so two holidays give "||" between them. A line
    // with no equals sign still counts, and the section line never does.
    for (const Case& c : cases) {
        WriteHolidays(c.file);
        EXPECT_EQ(gHolidayList, c.list) << c.what;
    }
    QFile::remove(gHolidaysFile);
    EXPECT_EQ(Get_Holidays(), "") << "no file, no holidays";
}

TEST_F(ColorsTest, HolidayColumnsArePaintedAndNamedByTheirOwnDate) {
    WriteHolidays("[Holidays]\r\n11/1/2024=All Saints\r\n1/6/2024=Epiphany\r\n" +
                  cp1252::Encode(rt::Format(rt::Today(), "Short Date") + "=Fête du jour") + "\r\n");
    struct Case {
        const char* what;
        rt::DateTime day; // shown in a daily view
        bool holiday;
        const char* title; // nullptr: the weekday title
    };
    // The bars make the lookup match whole dates only. Without them, 1/1/2024 would be found
    // inside 11/1/2024, and 1/6/2024 inside 11/6/2024.
    const Case cases[] = {
        {"1/1 is not a holiday for being part of 11/1", DateSerial(2024, 1, 1), false, nullptr},
        {"11/1 is one", DateSerial(2024, 11, 1), true, "All Saints"},
        {"1/6 is one", DateSerial(2024, 1, 6), true, "Epiphany"},
        {"11/6 is not one for containing 1/6", DateSerial(2024, 11, 6), false, nullptr},
        {"today's holiday", rt::Today(), true, "Fête du jour"},
    };
    for (const Case& c : cases) {
        // In the daily view with users, column 1 holds the users and column 2 is the one day.
        Build(1, c.day, {"Ann", "Bob"});
        EXPECT_EQ(IsHoliday(c.day), c.holiday) << c.what;
        for (int r = 1; r < grid->Rows(); ++r) {
            EXPECT_EQ(BackAt(r, 2), c.holiday ? kOff : Band(r).first) << c.what << " row " << r;
            EXPECT_EQ(gCells(r, 2).BackColor(), c.holiday ? 3 : Band(r).second) << c.what << " row " << r;
            EXPECT_EQ(BackAt(r, 1), Band(r).first) << "the user column is no day";
        }
        if (c.title)
            EXPECT_EQ(grid->TextMatrix(0, 2), QString::fromUtf8(c.title)) << c.what;
        else
            EXPECT_TRUE(grid->TextMatrix(0, 2).startsWith(rt::Format(c.day, "dddd"))) << c.what;
        EXPECT_EQ(BoldAt(0, 2), c.day == rt::Today()) << c.what << ": only today's title is bold";
    }

    // Leaving the period: the holiday column gets its bands back, its title stays.
    Build(7, DateSerial(2024, 11, 1));
    const int col = GetDayCol(DateSerial(2024, 11, 1));
    ASSERT_EQ(BackAt(3, col), kOff);
    // Remove_Holidays repaints the holiday column with the row bands and their indices, but leaves
    // the header text alone.
    Remove_Holidays(main);
    for (int r = 1; r < grid->Rows(); ++r) {
        EXPECT_EQ(BackAt(r, col), Band(r).first) << r;
        EXPECT_EQ(gCells(r, col).BackColor(), Band(r).second) << r;
    }
    EXPECT_EQ(grid->TextMatrix(0, col), "All Saints");
}

// The grid reads a holiday on any line but the section line, and titles its column, also in a
// file without that line or with a comment before it.
TEST_F(ColorsTest, AHolidayOnTheFirstLineIsPaintedAndTitled) {
    const QString mid = rt::Format(DateSerial(2024, 1, 17), "Short Date");
    const QString fri = rt::Format(DateSerial(2024, 1, 19), "Short Date");
    struct Case {
        const char* what;
        QByteArray file;
    };
    const Case cases[] = {
        {"the section line first",
         cp1252::Encode("[Holidays]\r\n" + mid + "=Midweek\r\n" + fri + "= Friday \r\n")},
        {"no section line", cp1252::Encode(mid + "=Midweek\r\n" + fri + "= Friday \r\n")},
        {"a comment first",
         cp1252::Encode("; ours\r\n[Holidays]\r\n" + mid + "=Midweek\n" + fri + "= Friday")},
        {"the section line twice",
         cp1252::Encode("[Holidays]\r\n[Holidays]\r\n" + mid + "=Midweek\r\n" + fri + "= Friday")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteHolidays(c.file);
        // Only the list's end is checked, since a comment line before the section line may still
        // add to it.
        EXPECT_TRUE(gHolidayList.endsWith("|" + mid + "||" + fri + "|")) << gHolidayList.toStdString();
        EXPECT_FALSE(gHolidayList.contains("[")) << "the section line is no holiday";
        Build(7, DateSerial(2024, 1, 17));
        for (const auto& [day, title] :
             {std::pair{DateSerial(2024, 1, 17), "Midweek"}, std::pair{DateSerial(2024, 1, 19), "Friday"}}) {
            const int col = GetDayCol(day);
            // The title is trimmed, so " Friday " in the file shows as "Friday".
            EXPECT_EQ(grid->TextMatrix(0, col), title);
            EXPECT_EQ(BackAt(1, col), kOff);
        }
    }
}

TEST_F(ColorsTest, InactiveRangesMarkTheSlotsThatStartInThem) {
    // Slots 8:00 .. 16:00; Monday 8:00-9:59 and 13:00-14:00, Wednesday 15:00 to the end.
    WriteSetting("Off", "Monday", "8:00:00 AM|9:59:00 AM,1:00:00 PM|2:00:00 PM");
    WriteSetting("Off", "Wednesday", "3:00:00 PM|11:59:00 PM");
    WriteSetting("Settings", "1stday", "2");
    Build(7, DateSerial(2024, 1, 17), {"Ann", "Bob"}); // Monday 15 .. Sunday 21, columns 2..8
    struct Case {
        int col;
        std::vector<int> offSlots;
    };
    // Monday 8:00-9:59 marks slots 0 and 1, and 13:00-14:00 marks slot 5 but not slot 6, which
    // starts exactly at 14:00. Wednesday from 15:00 marks slots 7 and 8, and Tuesday and Sunday
    // have no ranges.
    for (const Case& c : {Case{2, {0, 1, 5}}, Case{3, {}}, Case{4, {7, 8}}, Case{8, {}}}) {
        for (int slot = 0; slot < gNbSlots; ++slot) {
            const bool off = std::find(c.offSlots.begin(), c.offSlots.end(), slot) != c.offSlots.end();
            for (int r = SlotFirstRow(slot); r <= SlotLastRow(slot); ++r) {
                EXPECT_EQ(BackAt(r, c.col), off ? kOff : Band(r).first) << c.col << " slot " << slot;
                EXPECT_EQ(gCells(r, c.col).BackColor(), off ? 3 : Band(r).second)
                    << c.col << " slot " << slot;
            }
        }
    }
}

TEST_F(ColorsTest, MovingToADayWithoutRangesGivesTheBandsBackButKeepsHolidays) {
    WriteSetting("Off", "Monday", "8:00:00 AM|10:00:00 AM");
    WriteSetting("Off", "Tuesday", "8:00:00 AM|10:00:00 AM");
    WriteHolidays("[Holidays]\r\n1/16/2024=Holiday\r\n");
    Build(1, DateSerial(2024, 1, 15)); // a Monday
    ASSERT_EQ(BackAt(1, 1), kOff);
    ASSERT_EQ(BackAt(5, 1), kOff);

    // As navigation does: the period moves, the colours of the same grid follow.
    gFirstDate = DateSerial(2024, 1, 14); // a Sunday, no ranges
    gLastDate = gFirstDate;
    // The same grid is recoloured for a Sunday. Rows 1 to 8, slots 0 and 1 that Monday's range had
    // marked, must get their bands and indices back.
    modColorOffSlot::Color_offSlots(main.MainWindow(), *grid, true);
    for (int r = 1; r <= 8; ++r) {
        EXPECT_EQ(BackAt(r, 1), Band(r).first) << r;
        EXPECT_EQ(gCells(r, 1).BackColor(), Band(r).second) << r;
    }

    // A holiday keeps its colour, inactive range or not.
    gFirstDate = DateSerial(2024, 1, 16); // a Tuesday and a holiday
    gLastDate = gFirstDate;
    Insert_Holidays(main);
    WriteSetting("Off", "Tuesday", "");
    modColorOffSlot::Color_offSlots(main.MainWindow(), *grid, true);
    // Tuesday's range is now empty, yet every row of the holiday stays in the off colour.
    for (int r = 1; r <= 12; ++r)
        EXPECT_EQ(BackAt(r, 1), kOff) << r;
}

TEST_F(ColorsTest, DialogGridShowsAllSevenDaysFromTheFirstDayOfWeek) {
    WriteSetting("Off", "Monday", "8:00:00 AM|9:59:00 AM");
    WriteSetting("Off", "Sunday", "4:00:00 PM|5:00:00 PM");
    Build(1, DateSerial(2024, 1, 17)); // the main window in the daily view
    grid::FlexGrid msgOff;
    msgOff.SetRows(gNbSlots + 1);
    msgOff.SetCols(8);
    struct Case {
        int firstDayOfWeek;
        int mondayCol, sundayCol;
    };
    for (const Case& c : {Case{1, 2, 1}, Case{2, 1, 7}}) {
        // Every cell is reset to white first, because the dialog painting is expected to leave
        // unmarked cells as they are. Each case thus sees only its own marks.
        for (int r = 1; r < msgOff.Rows(); ++r) {
            for (int col = 1; col <= 7; ++col) {
                msgOff.SetRow(r);
                msgOff.SetCol(col);
                msgOff.SetCellBackColor(kWhite);
            }
        }
        gFirstDayOfWeek = c.firstDayOfWeek;
        modColorOffSlot::Color_offSlots(&msgOff, msgOff, false);
        for (int r = 1; r < msgOff.Rows(); ++r) {
            for (int col = 1; col <= 7; ++col) {
                // Row r is slot r - 1. Monday 8:00-9:59 marks rows 1 and 2, and Sunday 16:00-17:00
                // marks row 9, the 16:00 slot.
                const bool off = (col == c.mondayCol && (r == 1 || r == 2)) || (col == c.sundayCol && r == 9);
                msgOff.SetRow(r);
                msgOff.SetCol(col);
                EXPECT_EQ(msgOff.CellBackColor(), off ? kOff : kWhite)
                    << c.firstDayOfWeek << " " << r << "," << col;
            }
        }
    }
}

TEST_F(ColorsTest, UnreadableRangeStopsAtThatDayKeepingWhatWasPainted) {
    WriteSetting("Off", "Monday", "8:00:00 AM|9:00:00 AM");
    // Tuesday's value has no bar between a start and an end, so reading it fails.
    WriteSetting("Off", "Tuesday", "8:00:00 AM");
    WriteSetting("Off", "Wednesday", "8:00:00 AM|9:00:00 AM");
    WriteSetting("Settings", "1stday", "2");
    ScriptedMsgBoxes boxes;
    Build(7, DateSerial(2024, 1, 17)); // Monday 15 .. Sunday 21
    ASSERT_EQ(boxes.Count(), 1);
    // The failure is reported once, as a single box naming the routine and its line.
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in modColorOffSlot: Sub Color_offSlots - Line # 40");
    EXPECT_EQ(BackAt(1, 1), kOff) << "Monday was painted before";
    EXPECT_EQ(BackAt(1, 3), kWhite) << "Wednesday comes after the failing day";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    EXPECT_TRUE(grid->window()->updatesEnabled()) << "the window is unlocked";
}

} // namespace

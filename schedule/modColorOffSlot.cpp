/*
 * Reads each weekday's inactive ranges from the settings and paints every grid row of that day
 * whose slot starts inside one of them. Color_offSlots first rebuilds gOffRanges and then paints,
 * calling In_Slot for each row, and In_Slot answers only from those stored ranges, so it reflects
 * the last Color_offSlots. On the main grid it also updates the cell records and gives cells that
 * are no longer inactive their band colour back. Each routine reports an error with the last step
 * marker it reached.
 */
#include "schedule/modColorOffSlot.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/DayBands.h"
#include "schedule/Module1.h"
#include "schedule/ScheduleState.h"
#include "schedule/SlotTimes.h"
#include "schedule/clsMsgSchedCell.h"
#include "settings/SettingsKeys.h"
#include <array>
#include <utility>
#include <vector>

namespace modColorOffSlot {

namespace {

constexpr const char* kModule = "modColorOffSlot";

// The inactive ranges of each day k (1 to 7) of the last Color_offSlots, in seconds of the day:
// start included, end excluded.
std::array<std::vector<std::pair<int, int>>, 8> gOffRanges;

// A Sunday: weekday w (1 Sunday .. 7 Saturday) is this day plus w - 1.
constexpr rt::DateTime kSomeSunday{44927.0}; // 1 Jan 2023

} // namespace

void Color_offSlots(QWidget* Window, grid::FlexGrid& Grid, bool Main) {
    int line = 0;
    try {
        line = 10;
        rt::Hourglass hourglass;
        grid::WindowUpdateLock lock(Window);
        // All days are emptied first, so a day with no setting keeps no ranges from an earlier
        // call; index 0 is never filled.
        for (auto& ranges : gOffRanges)
            ranges.clear();
        line = 20;
        const int days = Main ? gNbDays : 7;
        const std::int32_t color3 = rt::CLng(gColor3);
        // The dialog's day names are counted from gFirstDayOfWeek, so a value outside 1 to 7 stops
        // the call before anything is painted.
        if (!Main && (gFirstDayOfWeek < 1 || gFirstDayOfWeek > 7)) rt::Raise(rt::errInvalidCall);
        for (int k = 1; k <= days; ++k) {
            line = 30;
            rt::DateTime day;
            int col = k;
            QString key;
            if (Main) {
                day = gFirstDate + (k - 1);
                col = gFirstDayCol + k - 1;
                key = rt::Format(day, "dddd");
            } else {
                key = DialogDayName(k);
            }
            line = 40;
            // The value is a comma-separated list of "start|end" pairs, of which only the time of
            // day counts: "8:00|9:30" is stored as (28800, 34200).
            const QString value = SettingsKeys::Read(SettingsKeys::OffRanges, key);
            if (!value.isEmpty()) {
                for (const QString& range : value.split(QLatin1Char(','))) {
                    const QStringList bounds = range.split(QLatin1Char('|'));
                    // A range without "|" ends the whole call; ranges already stored for this day
                    // stay, and this and later days are not painted.
                    if (bounds.size() < 2) rt::Raise(rt::errSubscript);
                    gOffRanges[k].emplace_back(SecondOfDay(rt::CDate(bounds[0]).TimePart()),
                                               SecondOfDay(rt::CDate(bounds[1]).TimePart()));
                }
            }
            line = 50;
            // Row 0 is never painted.
            for (int r = 1; r < Grid.Rows(); ++r) {
                if (In_Slot(Grid, r, k, Main)) {
                    line = 60;
                    Grid.SetRow(r);
                    Grid.SetCol(col);
                    Grid.SetCellBackColor(color3);
                    if (Main) Module1::Add_toGridID(r, col, {.BackColor = 3});
                } else if (Main) {
                    line = 70;
                    Grid.SetRow(r);
                    Grid.SetCol(col);
                    if (Grid.CellBackColor() == color3 && !IsHoliday(day)) {
                        Grid.SetCellBackColor(GetBackGroundColor(r));
                        Module1::Add_toGridID(r, col, {.BackColor = BandIndex(r)});
                    }
                }
            }
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Color_offSlots"}, line);
    }
}

bool In_Slot(grid::FlexGrid& /*Grid*/, int Row, int k, bool Main) {
    bool result = false;
    int line = 0;
    try {
        line = 10;
        rt::CheckIndex(k, 1, 7);
        // A day without ranges needs no slot time at all.
        if (gOffRanges[k].empty()) return false;
        int t = 0;
        if (Main) {
            rt::CheckIndex(Row, 0, gRowTimes.size() - 1);
            t = SecondOfDay(rt::CDate(gRowTimes[Row]).TimePart());
        } else {
            line = 20;
            // Row r of the dialog stands for slot r - 1: ask the scratch record at that slot.
            clsMsgSchedCell& calc = rt::Deref(gCalcCell);
            // The scratch record is pointed at the slot's first row: with gRowsPerSlot 4, Row 3
            // gives row 2 * 4 + 1 = 9.
            calc.Initialize((Row - 1) * gRowsPerSlot + 1, 1, QString(), QString());
            t = SecondOfDay(calc.Time());
        }
        line = 30;
        for (const auto& [start, end] : gOffRanges[k]) {
            // With the range (28800, 34200), a slot starting at 8:00 is inactive and one starting
            // at 9:30 is not.
            if (start <= t && t < end) {
                result = true;
                break;
            }
        }
    } catch (...) {
        // After an error the answer stays false, so the row is treated as active.
        rt::ReportError({kModule, "Function", "In_Slot"}, line);
    }
    return result;
}

QString DialogDayName(int k) {
    // With gFirstDayOfWeek 2, k 1 gives the Sunday plus 1, a Monday, and k 7 gives (1 + 6) % 7 =
    // 0, the Sunday.
    return rt::Format(kSomeSunday + (gFirstDayOfWeek - 1 + k - 1) % 7, "dddd");
}

std::int32_t GetBackGroundColor(int Row) {
    std::int32_t result = 0;
    int line = 0;
    try {
        line = 10;
        result = rt::CLng(BandColor(Row));
    } catch (...) {
        // After an error the colour is 0.
        rt::ReportError({kModule, "Function", "GetBackGroundColor"}, line);
    }
    return result;
}

} // namespace modColorOffSlot

/*
 * Lays out the schedule grid and converts between grid positions and dates or times.
 * Initialize_Calendar comes first in a rebuild: it reads the slot count, rows per slot and colours
 * into the globals, then sizes the grid and the gSlots and gCells arrays. The later steps (sizes,
 * titles, days off) read those globals and write into those arrays. Initialize_Dates must have set
 * gFirstDate before any column is titled or converted, because every day column is counted from
 * it. The routines with a handler report errors through rt::ReportError with frmMain and a step
 * marker, then return their default result.
 */
#include "schedule/GridLayout.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/LoadCache.h"
#include "schedule/Module1.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include "settings/IniLib.h"
#include "settings/SettingsKeys.h"
#include "settings/modLocaleINfo.h"
#include <QComboBox>
#include <QLabel>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kForm = "frmMain";

} // namespace

// The explicit Window is used when set; otherwise the top-level window of the grid widget, or null
// when neither exists.
QWidget* frmMainParts::MainWindow() const {
    if (Window) return Window;
    return msgSched ? msgSched->window() : nullptr;
}

grid::FlexGrid& frmMainParts::Grid() const {
    return rt::Deref(msgSched);
}

rt::DateTime WeekStart(rt::DateTime D) {
    // w counts from 1 on the week's first day, so going back w − 1 days reaches that day. A day
    // that is third in its week gives w = 3 and goes back 2 days. DatePart drops the time of day.
    const int w = rt::Weekday(D, gFirstDayOfWeek);
    return D.DatePart() - (w - 1);
}

rt::DateTime PeriodDayToKeep(rt::DateTime First, rt::DateTime Last, rt::DateTime Today) {
    const rt::DateTime first = First.DatePart(), last = Last.DatePart(), today = Today.DatePart();
    // With a seven-day period from day F and today outside it, last − first is 6 days, halved to
    // 3, so F + 3 (the fourth day) is kept.
    if (first <= today && today <= last) return today;
    return first + std::floor((last - first) / 2);
}

void Initialize_Dates(frmMainParts& Main, rt::DateTime D) {
    int line = 0;
    try {
        line = 10;
        gFirstDayOfWeek = rt::CInt(SettingsKeys::Read(SettingsKeys::FirstDay));
        line = 20;
        // A period other than a full week starts at D itself, moved forward past any day off. A
        // seven-day view starts on the week's first day even when that day is off; Hide_DaysOff
        // hides its column instead.
        if (gNbDays != 7) {
            gFirstDate = GetNextNotHiddenDay(D.DatePart(), false);
        } else {
            line = 30;
            gFirstDate = WeekStart(D);
        }
        line = 40;
        if (Main.lblYear) Main.lblYear->setText(QString::number(rt::Year(gFirstDate)));
        line = 50;
        // The period is gNbDays consecutive days, days off included; for five days, gLastDate is
        // gFirstDate plus 4.
        gLastDate = gFirstDate + (gNbDays - 1);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Initialize_Dates"}, line);
    }
}

void Initialize_Calendar(frmMainParts& Main) {
    int line = 0;
    try {
        line = 10;
        gColor0 = SettingsKeys::Read(SettingsKeys::Color0);
        gColor1 = SettingsKeys::Read(SettingsKeys::Color1);
        gColor3 = SettingsKeys::Read(SettingsKeys::Color3);
        gColor4 = SettingsKeys::Read(SettingsKeys::Color4);
        line = 20;
        gNbSlots = rt::CInt(SettingsKeys::Read(SettingsKeys::SlotsCount));
        line = 25;
        // Everything that ties rows to times reads these until the grid is laid out again.
        gSlotLayout = ReadStoredSlots(gNbSlots);
        line = 30;
        // With one row per user, each slot gets as many rows as cboUsers holds. Write_RowTitles
        // then writes the users' names into those rows in list order.
        gRowsPerSlot = gOneRowPerUser ? rt::Deref(Main.cboUsers).count()
                                      : rt::CInt(SettingsKeys::Read(SettingsKeys::CellsPerSlot));
        line = 40;
        grid::FlexGrid& g = Main.Grid();
        const int cols = gFirstDayCol + gNbDays;
        // Row 0 holds the day titles, and each slot has gRowsPerSlot rows. For example, 24 slots
        // of 2 rows give 49 rows, and 2 fixed columns with 7 days give 9 columns.
        const int rows = gRowsPerSlot * gNbSlots + 1;
        // A zero or negative setting stops the rebuild here, before the grid is changed, and the
        // error is reported.
        if (cols < 1 || rows < 1) rt::Raise(rt::errInvalidCall);
        g.SetCols(cols);
        g.SetRows(rows);
        // min keeps the fixed-column count within the columns that exist.
        g.SetFixedCols(std::min(gFirstDayCol, cols));
        line = 50;
        // gSlots is indexed by slot and by day column, so its second index starts at gFirstDayCol,
        // like the grid's day columns. Each record is initialised with its own slot and column.
        gSlots.ReDim(0, gNbSlots - 1, gFirstDayCol, cols - 1);
        for (int i = 0; i < gNbSlots; ++i)
            for (int c = gFirstDayCol; c < cols; ++c)
                gSlots(i, c).Initialize(i, c);
        line = 60;
        // gCells covers every cell, including the title row and the fixed columns; the title
        // writers initialise their own entries.
        gCells.ReDim(0, rows - 1, 0, cols - 1);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Initialize_Calendar"}, line);
    }
}

void Restore_CellDims(frmMainParts& Main) {
    int line = 0;
    try {
        line = 10;
        grid::FlexGrid& g = Main.Grid();
        g.Clear();
        line = 20;
        for (int i = 0; i < gFirstDayCol; ++i) {
            // Each fixed column has its own setting, told apart by its index. A missing one
            // defaults to 1000 + 300·i, so column 0 is 1000 wide and column 1 is 1300.
            const QString width = SettingsKeys::ReadOr(SettingsKeys::FixedColWidth,
                                                       QString::number(1000 + 300 * i), QString::number(i));
            g.SetColWidth(i, rt::CLng(width));
        }
        line = 30;
        for (int c = gFirstDayCol; c < g.Cols(); ++c)
            g.SetColWidth(c, gStdColWidth);
        line = 40;
        // Row 0, the title row, keeps its height.
        for (int r = 1; r < g.Rows(); ++r)
            g.SetRowHeight(r, gStdRowHeight);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Restore_CellDims"}, line);
    }
}

void Write_RowTitles(frmMainParts& Main) {
    int line = 0;
    try {
        line = 10;
        // Only the time of day of the PM setting is used; it is compared with each slot start in
        // seconds since midnight.
        const rt::DateTime afternoon = rt::CDate(SettingsKeys::Read(SettingsKeys::PM)).TimePart();
        const int afternoonSecond = SecondOfDay(afternoon);
        // PMRow stays 0 when no slot starts at or after that time. Otherwise it is the first row
        // of the first such slot: slot 6 with 2 rows per slot gives row 13.
        Main.PMRow = 0;
        line = 20;
        grid::FlexGrid& g = Main.Grid();
        // gRowTimes is rebuilt with one entry per row index from 0 through rows. Row 0 stays
        // empty, and all rows of a slot get the slot's start time.
        gRowTimes = QStringList();
        const int rows = gRowsPerSlot * gNbSlots + 1;
        for (int r = 0; r <= rows; ++r)
            gRowTimes.append(QString());
        for (int i = 0; i < gNbSlots; ++i) {
            line = 30;
            const rt::DateTime t = SlotStartTime(i);
            if (Main.PMRow == 0 && SecondOfDay(t) >= afternoonSecond) Main.PMRow = i * gRowsPerSlot + 1;
            // The time of day: a default slot past midnight is no date for its readers.
            const QString timeText = rt::Format(t.TimePart(), "Long Time");
            for (int j = 0; j < gRowsPerSlot; ++j) {
                line = 40;
                const int r = i * gRowsPerSlot + j + 1;
                gRowTimes[r] = timeText;
                // Only a slot's first row shows the time, in style 2 as Write_DayTitle gives
                // today's title. The other rows are blank, but their cell records are still reset.
                if (j == 0) {
                    const QString title = modLocaleINfo::FormatTime(t);
                    Module1::Write_Cell(g, r, 0, QString(), title, 2, 0, 0, grid::flexAlignCenterCenter, 0, 0,
                                        0, 0);
                    gCells(r, 0).Initialize(r, 0, title, QString());
                } else {
                    Module1::Write_Cell(g, r, 0, QString(), QString(), 0, 0, 0, grid::flexAlignCenterCenter,
                                        0, 0, 0, 0);
                    gCells(r, 0).Initialize(r, 0, QString(), QString());
                }
                if (gOneRowPerUser) {
                    line = 50;
                    QComboBox& users = rt::Deref(Main.cboUsers);
                    // Row j of every slot belongs to user j of cboUsers, so a user sits at the
                    // same offset in each slot; rows beyond the list get no name.
                    const QString name = j < users.count() ? users.itemText(j) : QString();
                    Module1::Write_Cell(g, r, 1, QString(), name, 0, 0, rt::CLng(gColor4),
                                        grid::flexAlignLeftCenter, 0, 0, 0, 0);
                    gCells(r, 1).Initialize(r, 1, name, QString());
                }
            }
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Write_RowTitles"}, line);
    }
}

void Write_ColTitles(frmMainParts& Main) {
    int line = 0;
    try {
        line = 10;
        grid::FlexGrid& g = Main.Grid();
        // The corner cell is left empty.
        Module1::Write_Cell(g, 0, 0, QString(), QString(), 0, 0, 0, grid::flexAlignCenterCenter, 0, 0, 0, 0);
        gCells(0, 0).Initialize(0, 0, QString(), QString());
        if (gOneRowPerUser) {
            line = 20;
            const QString users = QStringLiteral("Users");
            Module1::Write_Cell(g, 0, 1, QString(), users, 0, 0, 0, grid::flexAlignCenterCenter, 0, 0, 0, 0);
            gCells(0, 1).Initialize(0, 1, users, QString());
        }
        line = 30;
        for (int c = gFirstDayCol; c < g.Cols(); ++c) {
            // Each day column is titled from its date and recorded in gCells. Insert_Holidays
            // later rewrites only the grid text with a description, not this record.
            const rt::DateTime d = DayOfCol(c);
            const QString title = DayTitle(d);
            line = 40;
            Write_DayTitle(g, c, d, title);
            gCells(0, c).Initialize(0, c, title, QString());
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Write_ColTitles"}, line);
    }
}

void Hide_DaysOff(frmMainParts& Main) {
    int line = 0;
    try {
        line = 10;
        grid::FlexGrid& g = Main.Grid();
        for (int c = gFirstDayCol; c < g.Cols(); ++c) {
            line = 20;
            const rt::DateTime d = DayOfCol(c);
            // A visible column keeps whatever width it has, so only a column that was hidden gets
            // the standard width back.
            if (IsDayOff(d))
                g.SetColWidth(c, 0);
            else if (g.ColWidth(c) == 0)
                g.SetColWidth(c, gStdColWidth);
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Hide_DaysOff"}, line);
    }
}

int GetDayCol(rt::DateTime D) {
    int result = 0;
    int line = 0;
    try {
        line = 10;
        // rt::DateDiff("d", gFirstDate, D), without naming the interval: every filed activity asks.
        const long long col = gFirstDayCol + gFirstDate.Date().daysTo(D.Date());
        // A column outside the 16-bit range raises overflow, which is reported, and 0 is returned.
        // With gFirstDayCol 1, a day two days after gFirstDate gives column 3, and a day before
        // gFirstDate gives a column below gFirstDayCol.
        if (col < std::numeric_limits<std::int16_t>::min() || col > std::numeric_limits<std::int16_t>::max())
            rt::Raise(rt::errOverflow);
        result = static_cast<int>(col);
    } catch (...) {
        rt::ReportError({kForm, "Function", "GetDayCol"}, line);
    }
    return result;
}

rt::DateTime GetNextNotHiddenDay(rt::DateTime D, bool Backward) {
    rt::DateTime result;
    int line = 0;
    try {
        line = 10;
        const int step = Backward ? -1 : 1;
        // This fallback is kept only when none of the seven days tested (D and the six after or
        // before it) is usable. With Saturday and Sunday off and D a Saturday, a forward search
        // stops at k = 2, the Monday.
        result = D + 6 * step;
        for (int k = 0; k <= 6; ++k) {
            const rt::DateTime d = D + k * step;
            if (!IsDayOff(d)) {
                result = d;
                break;
            }
        }
    } catch (...) {
        rt::ReportError({kForm, "Function", "GetNextNotHiddenDay"}, line);
    }
    return result;
}

QString DayTitle(rt::DateTime D) {
    return rt::Format(D, "dddd") + " " + GetMonth(rt::Month(D)) + " " + QString::number(rt::Day(D));
}

void Write_DayTitle(grid::FlexGrid& Grid, int Col, rt::DateTime D, const QString& Title) {
    // Days compare as "yyyymmdd" texts, so the time of day of D has no effect.
    const int style = Form_Dat(D) == Form_Dat(rt::Today()) ? 2 : 1;
    Module1::Write_Cell(Grid, 0, Col, QString(), Title, style, 0, 0, grid::flexAlignCenterCenter, 0, 0, 0, 0);
}

QString GetDate(int Col) {
    QString result;
    int line = 0;
    try {
        line = 10;
        result = rt::Format(DayOfCol(Col), "Short Date");
    } catch (...) {
        rt::ReportError({kForm, "Function", "GetDate"}, line);
    }
    return result;
}

QString GetTime(int Row) {
    QString result;
    int line = 0;
    try {
        line = 10;
        // Rows 1 to gRowsPerSlot belong to slot 0; with 2 rows per slot, row 5 gives (5 − 1) / 2 =
        // slot 2.
        const int n = FloorDiv(Row - 1, gRowsPerSlot);
        line = 20;
        result = SlotStartText(n);
    } catch (...) {
        rt::ReportError({kForm, "Function", "GetTime"}, line);
    }
    return result;
}

QString GetMonth(int n) {
    static const char* const kMonths[] = {"",     "Jan.", "Feb.", "Mar.", "Apr.", "May", "Jun.",
                                          "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
    QString result;
    int line = 0;
    try {
        line = 10;
        // Outside 0 to 12 an index error is raised and reported, and "" is returned; entry 0 is
        // the empty text.
        rt::CheckIndex(n, 0, 12);
        result = QString::fromLatin1(kMonths[n]);
    } catch (...) {
        rt::ReportError({kForm, "Function", "GetMonth"}, line);
    }
    return result;
}

QString Form_Dat(rt::DateTime D) {
    QString result;
    int line = 0;
    try {
        line = 10;
        result = rt::Format(D, "yyyymmdd");
    } catch (...) {
        rt::ReportError({kForm, "Function", "Form_Dat"}, line);
    }
    return result;
}

int GetSpan(int StartSlot, rt::DateTime EndTime) {
    // "hh:mm AMPM" read back: the hours and minutes of the end, without its date.
    const int end = (rt::Hour(EndTime) * 60 + rt::Minute(EndTime)) * 60;
    int count = 0;
    // Counts consecutive slots from StartSlot and stops at the first one starting at or after the
    // end. With hourly slots from 8:00, StartSlot 0 and an end of 9:30 (34200 s), the slots at
    // 28800 and 32400 count and 36000 stops, giving 2. An end at or before the start slot's start
    // gives 0.
    for (int i = StartSlot; i <= gNbSlots - 1; ++i) {
        if (SlotStartSecond(i) >= end) break;
        ++count;
    }
    return count;
}

#include "schedule/ActivityLoading.h"
#include "platform/act/app/IdList.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityFiling.h"
#include "schedule/GridLayout.h"
#include "schedule/LoadCache.h"
#include "schedule/LoadInProgress.h"
#include "schedule/MainGridRoutines.h"
#include "schedule/Recurrence.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include "settings/IniLib.h"
#include "settings/SettingsKeys.h"
#include <QWidget>
#include <optional>

namespace {

constexpr const char* kForm = "frmMain";

// A setting of the kind "0" / "1" as a truth value ("True" and "False" read as well).
bool TruthOf(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return rt::CDbl(t) != 0.0;
}

// Forgets the activity that runs into the cell.
void DropMark(clsMsgSchedCell& cell) {
    cell.SetDependsOnActivityX(0);
    cell.SetDependsOnActivityY(0);
    // A load passes every cell, and most never had a mark.
    if (!cell.DependsOnActivity().isNull()) cell.SetDependsOnActivity(QString());
}

// Calls f(row, col, record) for every cell record marked as continued by an earlier slot.
template <class F> void ForEachMarked(F&& f) {
    for (int r = gCells.LBound(1); r <= gCells.UBound(1); ++r) {
        for (int c = gCells.LBound(2); c <= gCells.UBound(2); ++c) {
            clsMsgSchedCell& cell = gCells(r, c);
            if (!cell.DependsOnActivity().isEmpty()) f(r, c, cell);
        }
    }
}

// Removes the marks that the slots about to be drawn wrote last time: their activities may have
// moved to other rows or gone, and the drawing writes the marks of those still there. Marks are
// told by the cell they come from, so that a series keeps its marks in the columns not redrawn.
void ClearMarksOfDrawnSlots(grid::FlexGrid& g) {
    ForEachMarked([&](int r, int c, clsMsgSchedCell& cell) {
        const int x = cell.DependsOnActivityX();
        const int y = cell.DependsOnActivityY();
        if (x < 1 || !gSlots.Holds(SlotOfRow(x), y)) return;
        if (!gSlots(SlotOfRow(x), y).Changed() || IsDayOff(DayOfCol(y))) return;
        if (cell.Text().isEmpty()) g.SetTextMatrix(r, c, QString());
        DropMark(cell);
    });
}

// Writes the mark again into marked cells that the drawing of their own slot blanked, in the text
// colour of the activity that runs into them (its slot may not have been drawn this time).
void RewriteBlankedMarks(grid::FlexGrid& g) {
    ForEachMarked([&](int r, int c, clsMsgSchedCell& cell) {
        if (!g.TextMatrix(r, c).isEmpty()) return;
        const int x = cell.DependsOnActivityX();
        const int y = cell.DependsOnActivityY();
        if (!gCells.Holds(x, y) || gCells(x, y).ActivityID() != cell.DependsOnActivity()) return;
        g.SetRow(r);
        g.SetCol(c);
        g.SetText(gSpanText);
        g.SetCellForeColor(gCells(x, y).ForeColor());
        g.SetCellAlignment(grid::flexAlignLeftCenter);
    });
}

} // namespace

void Refresh_Data(frmMainParts& Main) {
    const LoadInProgress running;
    const rt::UserAction action; // a failure met once per record shows once
    int line = 0;
    try {
        line = 10;
        // A new action: a change another program made to the settings file is read now.
        IniLib::BeginAction();
        // Slot times, extra fields and colours are read once for the whole load.
        LoadScope load;
        gLastRefresh = rt::Now();
        gShownIDs.clear();
        grid::FlexGrid& g = Main.Grid();
        line = 20;
        if (!Main.Loading) {
            for (int i = 0; i <= gSlots.UBound(1); ++i)
                for (int j = gFirstDayCol; j <= gSlots.UBound(2); ++j)
                    gSlots(i, j).ClearCells();
        }

        line = 30;
        // Released on every path, also when the load fails part-way.
        rt::Hourglass hourglass;
        gShowIcons = TruthOf(SettingsKeys::Read(SettingsKeys::ShowIcons));
        gShowActyColors = rt::CInt(SettingsKeys::Read(SettingsKeys::ShowActyColors));
        gColor2 = SettingsKeys::Read(SettingsKeys::Color2);
        grid::WindowUpdateLock lock(Main.MainWindow());

        line = 40;
        const int lastRow = g.Rows() - 1;
        const int lastCol = g.Cols() - 1;
        for (int r = 1; r <= lastRow; ++r) {
            for (int c = gFirstDayCol; c <= lastCol; ++c) {
                // The marks of the previous load go too: this load writes its own.
                clsMsgSchedCell& cell = gCells(r, c);
                cell.Clear();
                DropMark(cell);
                g.SetRow(r);
                g.SetCol(c);
                g.SetText(QString());
                g.SetCellPicture(QPixmap());
            }
        }
        // No Clear_Msg of the same cells after this: they are blank, the cursor where it leaves it.

        line = 50;
        // One state of ACT!'s file for the whole walk, singles and series alike, and its read
        // lock taken once.
        std::optional<act::ActDatabase::ReadSnapshot> snapshot;
        snapshot.emplace(rt::Deref(gActDb));
        // Held here: a quick refresh run from an error box's event loop may replace gActActivity.
        const auto table = gActActivity;
        act::ActivityTable& activities = rt::Deref(table);
        activities.Rebuild();
        activities.ClearClearedFilter();
        activities.ClearDateScope();
        activities.ClearPriorityFilter();
        activities.ClearTypeFilter();
        activities.SetDateScope(gFirstDate, gFirstDate + gNbDays);

        line = 60;
        ActivityFilter::Read().SetOn(activities);

        line = 70;
        while (!activities.isEOF()) {
            if (!activities.isRecurring() && ForShownUser(activities)) {
                // A start that is no date is skipped, and so is one outside the period, whatever
                // ACT!'s scope let through.
                if (const auto start = DateOf(activities.Data(act::fldActyStart)); start && InRange(*start))
                    if (const auto duration = UsableDuration(activities))
                        Treat_Activity(*start, *duration, false);
            }
            activities.MoveNext();
        }

        line = 80;
        if (gCheckRecurring) Treat_Recurring();
        snapshot.reset();
        line = 90;
        Display_Changes(Main, QString());
        line = 100;
        if (QWidget* window = Main.MainWindow(); window && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Refresh_Data"}, line);
    }
}

void Display_Changes(frmMainParts& Main, const QString& ActivityID) {
    int line = 0;
    try {
        line = 10;
        grid::FlexGrid& g = Main.Grid();
        gSpanList.clear();
        if (!ActivityID.isEmpty()) Clear_Span(Main, ActivityID);
        line = 15;
        ClearMarksOfDrawnSlots(g);

        line = 20;
        QString position;
        const clsMsgSchedSlot::DrawingPass pass;
        for (int i = 0; i <= gSlots.UBound(1); ++i) {
            for (int j = gFirstDayCol; j <= gSlots.UBound(2); ++j) {
                clsMsgSchedSlot& slot = gSlots(i, j);
                if (IsDayOff(DayOfCol(j)) || !slot.Changed()) continue;
                const QString drawn = slot.Write_To_Grid(g, ActivityID, gOneRowPerUser);
                if (!drawn.isEmpty()) position = drawn;
            }
        }

        line = 30;
        int row = 0, col = 0;
        const bool drawnHere = !position.isEmpty();
        if (drawnHere) {
            row = position.section(QLatin1Char(','), 0, 0).toInt();
            col = position.section(QLatin1Char(','), 1, 1).toInt();
        } else {
            const clsMsgSchedCell& current = rt::Deref(gCurrentCell);
            row = current.Row();
            col = current.Col();
        }
        // The continuation marks move the grid's current cell: they are written before the cell
        // to select is made current, so that the selection stays where it belongs. Without a
        // drawn activity to select, a failure from here on is passed over.
        line = 40;
        try {
            if (!gSpanList.isEmpty()) Write_SpanText(Main, gSpanList);
            line = 45;
            RewriteBlankedMarks(g);
            line = 50;
            g.SetRow(row);
            g.SetCol(col);
        } catch (...) {
            if (drawnHere) throw;
        }
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Display_Changes"}, line);
    }
}

void Write_SpanText(frmMainParts& Main, const QString& List) {
    grid::FlexGrid& g = Main.Grid();
    // Views into the list rather than copies of its pieces: a week writes hundreds of marks.
    QList<QStringView> records = QStringView(List).split(u'|');
    records.removeLast(); // what follows the final "|"
    for (const QStringView record : records) {
        const QList<QStringView> parts = record.split(u',');
        rt::CheckIndex(1, 0, parts.size() - 1);
        const QString row = parts[0].toString(), col = parts[1].toString();
        if (!rt::IsNumeric(row) || !rt::IsNumeric(col)) continue;
        g.SetRow(rt::CLng(row));
        g.SetCol(rt::CLng(col));
        if (!g.Text().isEmpty()) continue;
        rt::CheckIndex(2, 0, parts.size() - 1);
        g.SetText(gSpanText);
        g.SetCellForeColor(rt::CLng(parts[2].toString()));
        g.SetCellAlignment(grid::flexAlignLeftCenter);
    }
}

void Clear_Span(frmMainParts& Main, const QString& ActivityID) {
    grid::FlexGrid& g = Main.Grid();
    for (int r = gCells.LBound(1); r <= gCells.UBound(1); ++r) {
        for (int c = gCells.LBound(2); c <= gCells.UBound(2); ++c) {
            clsMsgSchedCell& cell = gCells(r, c);
            if (cell.DependsOnActivity() != ActivityID) continue;
            // The record's own position may never have been bound: its place in the array is.
            if (cell.Text().isEmpty()) g.SetTextMatrix(r, c, QString());
            DropMark(cell);
        }
    }
}

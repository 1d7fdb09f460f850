#include "schedule/modRefresh.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/app/IdList.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityLoading.h"
#include "schedule/LoadCache.h"
#include "schedule/LoadInProgress.h"
#include "schedule/Recurrence.h"
#include "schedule/ReleaseLater.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include "settings/IniLib.h"
#include <QCoreApplication>
#include <QStringView>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr const char* kModule = "modRefresh";

// IDs compared as plain code units: a busy week holds thousands of records, all looked at for
// every activity re-read.
bool SameID(const QString& a, QStringView b) {
    return a.size() == b.size() &&
           std::memcmp(a.constData(), b.data(), static_cast<size_t>(b.size()) * sizeof(QChar)) == 0;
}

// Frees the activity's record in every slot that holds it in use (each slot holds an activity at
// most once): a series has one per occurrence, and a record need not be drawn to be there. An
// activity is listed in gShownIDs before it is filed, and the full load empties both: one not
// listed there, such as a new one, is in no slot. While the window loads, the full load does not
// empty the slots: then all are looked at.
void TakeOutOfSlots(const frmMainParts& Main, const QString& ID) {
    if (!gSlots.IsAllocated() || (!Main.Loading && !IsShownID(ID))) return;
    for (int i = gSlots.LBound(1); i <= gSlots.UBound(1); ++i) {
        for (int j = gSlots.LBound(2); j <= gSlots.UBound(2); ++j) {
            clsMsgSchedSlot& slot = gSlots(i, j);
            for (const clsMsgSchedSlot::SlotCell& c : slot.SlotCells()) {
                if (c.InUse && SameID(c.ActivityID, ID)) {
                    slot.DeleteCell(ID);
                    break;
                }
            }
        }
    }
}

} // namespace

void Refresh_Activity(frmMainParts& Main, const QString& ID, bool ClearCurrentCell) {
    int line = 0;
    try {
        line = 10;
        if (ClearCurrentCell) rt::Deref(gCurrentCell).Clear();
        line = 20;
        const ActivityFilter filter = ActivityFilter::Read();

        line = 30;
        LoadScope load;
        act::ActDatabase::ReadSnapshot snapshot(rt::Deref(gActDb));
        // The table replaced holds the rows of the last full load.
        ReleaseLater(std::exchange(gActActivity, rt::Deref(gActDb).Activity()));
        // Held here: a quick refresh run from an error box's event loop replaces gActActivity.
        const auto table = gActActivity;
        act::ActivityTable& activity = *table;
        activity.Rebuild();
        activity.Goto(ID);
        TakeOutOfSlots(Main, ID);

        line = 40;
        if (!ID.isEmpty() && activity.Data(act::fldActyID).toString() == ID && filter.Passes(activity)) {
            const auto start = DateOf(activity.Data(act::fldActyStart));
            if (!start) rt::Raise(rt::errTypeMismatch);
            const auto duration = UsableDuration(activity);
            line = 50;
            if (!duration) {
                // Left out, as the full load leaves it out.
            } else if (!activity.isRecurring()) {
                const auto day = DateOf(activity.Data(act::fldActyDay));
                if (day && InRange(*day)) Treat_Activity(*start, *duration, false);
            } else if (gCheckRecurring && SeriesReachesPeriod(*start)) {
                // Without the expansion the full load shows no series at all; nor does this.
                line = 60;
                Treat_Series(activity.recurringType(), *start, *duration);
            }
        }

        line = 70;
        Display_Changes(Main, ID);
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "Refresh_Activity"}, line);
    }
}

namespace modRefresh {

void Add_New(frmMainParts& Main, rt::DateTime Since) {
    const LoadInProgress running;
    // An action of its own, also when a timer runs it while another action's box is open.
    const rt::UserAction action(rt::UserAction::Own);
    int line = 0;
    try {
        line = 10;
        // A new action: a change another program made to the settings file is read now.
        IniLib::BeginAction();
        gLastRefresh = rt::Now();
        rt::Hourglass hourglass;

        line = 20;
        // The vanished ones are re-read first: a re-read that draws nothing puts the grid's cursor
        // back on the current cell, which must not undo the selection of a new activity's cell.
        const FoundIDs found = SearchNew(Since);
        const QString list = found.vanished + found.created;

        line = 30;
        QString done; // "|row,col|" of the cells dealt with
        for (qsizetype at = 0; at + act::kUniqueIdLength <= list.size(); at += act::kUniqueIdLength) {
            const QString id = list.mid(at, act::kUniqueIdLength);
            line = 40;
            if (const auto cell = gGridIDs.constFind(id); cell != gGridIDs.constEnd()) {
                const int row = rt::CLng(cell->section(QLatin1Char('|'), 0, 0));
                const int col = rt::CLng(cell->section(QLatin1Char('|'), 1, 1));
                const QString key = QStringLiteral("|%1,%2|").arg(row).arg(col);
                // The entry may be stale, even from a grid of another shape (an activity hidden
                // in the daily view keeps its weekly cell): outside the cells there is nothing to clear.
                if (gCells.Holds(row, col) && !done.contains(key)) {
                    // The cell may show another activity by now.
                    clsMsgSchedCell& record = gCells(row, col);
                    if (record.ActivityID() == id) record.Clear();
                    done += key;
                }
            } else {
                // Not on the grid (a new activity): the current cell stays as it is.
                const clsMsgSchedCell& current = rt::Deref(gCurrentCell);
                done += QStringLiteral("|%1,%2|").arg(current.Row()).arg(current.Col());
            }
            line = 50;
            Refresh_Activity(Main, id, false);
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Add_New"}, line);
    }
}

QString Find_New(rt::DateTime Since) {
    const FoundIDs found = SearchNew(Since);
    return found.created + found.vanished;
}

FoundIDs SearchNew(rt::DateTime Since) {
    FoundIDs result;
    int line = 0;
    try {
        line = 20;
        const auto table = gActActivity;
        act::ActivityTable& activities = rt::Deref(table);
        activities.Rebuild();
        line = 30;
        // What a walk over the table would find, from the file's change log: the listed records
        // created after Since, and the known ones no longer listed. gShownIDs holds only what the
        // full load filed from this table's lists, and what re-reads filed after it (each re-read
        // replaces the table, whose successor has read no list).
        const act::ActivityTable::NewAndGone found = activities.FindNew(Since, gShownIDs, true);
        // The table is left past its end, as the walk left it: a load or re-read that this
        // refresh interrupted (from an error box) stops there instead of filing again.
        activities.Goto(QString());

        line = 40;
        result.created = found.created.join(QString());
        result.vanished = found.gone.join(QString());
    } catch (...) {
        rt::ReportError({kModule, "Function", "Find_New"}, line);
    }
    return result;
}

} // namespace modRefresh

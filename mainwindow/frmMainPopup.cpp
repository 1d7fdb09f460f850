// frmMain: the commands of the grid's popup menu, and ACT! lookups of the contacts behind one cell
// or a group of cells.
#include "dialogs/frmActivityChange.h"
#include "frmMain.h"
#include "mainwindow/frmMainShared.h"
#include "platform/act/ActivityTable.h"
#include "platform/act/FieldNumbers.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/AppObject.h"
#include "platform/act/app/IdList.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityLoading.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include <algorithm>

using namespace frmMainShared;

namespace {

void AppendID(QString& IDs, const QString& id) {
    if (!act::IdListContains(IDs, id)) IDs += id;
}

// The activity table's current record is scheduled with more than its first contact.
bool HasOtherContacts(act::ActivityTable& table) {
    return table.Data(act::fldActyContactCount).toInt() > 1;
}

} // namespace

// ---- Schedule ----

void frmMain::ScheduleNew(const QString& ActType) {
    Setup_Tolvik(rt::Deref(gCurrentCell), ActType);
    {
        const rt::Hourglass waiting; // for as long as ACT!'s dialog is open
        rt::Deref(gActApp).Command(act::actCmdSchedule);
    }
    Ask_Refresh(false, "", 0, 0);
}

void frmMain::mnupopCall_Click() {
    try {
        ScheduleNew("C");
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnupopCall_Click"}, 0);
    }
}
void frmMain::mnupopMeeting_Click() {
    try {
        ScheduleNew("M");
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnupopMeeting_Click"}, 0);
    }
}
void frmMain::mnupopTodo_Click() {
    try {
        ScheduleNew("T");
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnupopTodo_Click"}, 0);
    }
}

// ---- Commands on the clicked activity ----

void frmMain::mnupopReschedule_Click() {
    msgSched_DblClick();
}

void frmMain::mnuPopRecurring_Click() {
    int line = 0;
    try {
        line = 10;
        const bool handedOver = Request_Recurring_Edit();
        line = 20;
        Select_and_Launch_Command(rt::Deref(gCurrentCell).ActivityID(), act::actCmdEdit, true, false,
                                  handedOver);
        line = 30;
        Refresh_Data(Parts_);
    } catch (...) {
        // The procedures called report their own errors; this catches only what escapes them.
        rt::ReportError({kModule, "Sub", "mnuPopRecurring_Click"}, line);
    }
}

// An occurrence opens in ACT! as an activity of its own; the period is loaded again when that
// changed the series.
void frmMain::OpenOccurrence(QString ActivityID, std::int16_t Cmd) {
    bool changed = false;
    Edit_Instance(ActivityID, Cmd, changed);
    if (changed) Refresh_Data(Parts_);
}

void frmMain::mnupopDetails_Click() {
    int line = 0;
    try {
        line = 10;
        const clsMsgSchedCell& cell = rt::Deref(gCurrentCell);
        QString id = cell.ActivityID();
        if (cell.Recurring()) {
            line = 20;
            OpenOccurrence(id, act::actCmdDetails);
        } else {
            line = 30;
            Select_and_Launch_Command(id, act::actCmdDetails, false, false, false);
            Ask_Refresh(true, "", 0, 0);
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnupopDetails_Click"}, line);
    }
}

void frmMain::mnupopSend_Click() {
    int line = 0;
    try {
        line = 10;
        const QString id = gCells(msgSched->Row(), msgSched->Col()).ActivityID();
        Select_and_Launch_Command(id, act::actCmdSend, false, false, false);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnupopSend_Click"}, line);
    }
}

void frmMain::mnupopClear_Click() {
    int line = 0;
    try {
        line = 10;
        // Held: the refreshes below replace the grid's records.
        const std::shared_ptr<clsMsgSchedCell> held = gCurrentCell;
        const clsMsgSchedCell& cell = rt::Deref(held);
        if (!cell.Recurring()) {
            line = 20;
            Select_and_Launch_Command(cell.ActivityID(), act::actCmdClear, false, false, false);
            line = 30;
            Ask_Refresh(true, cell.DependsOnActivity(), std::int16_t(cell.DependsOnActivityX()),
                        std::int16_t(cell.DependsOnActivityY()));
            return;
        }
        // One occurrence: ACT!'s clear dialog runs on a detached copy of it.
        line = 40;
        const QString seriesID = cell.ActivityID();
        act::ActivityTable& table = rt::Deref(gActActivity);
        table.Goto(seriesID);
        line = 50;
        const QString newID = Change_Instance(cell, cell, std::int32_t(cell.Duration().toDouble()));
        if (newID.isEmpty()) return; // Change_Instance told the user
        line = 60;
        if (!Select_and_Launch_Command(newID, act::actCmdClear, true, false, false)) {
            // The user was told; the copy holds nothing of theirs, so the series goes back.
            Undo_Instance(newID, cell);
            Refresh_Data(Parts_);
            return;
        }
        line = 70;
        act::ActivityTable& after = rt::Deref(gActActivity);
        after.Goto(newID);
        if (after.Data(act::fldActyID).toString() != newID) {
            // ACT! removed the cleared copy: the user says what becomes of the series.
            line = 80;
            {
                frmActivityChange dialog(Seam_);
                dialog.exec();
            }
            line = 90;
            if (Seam_.RecurringChoice == 1) {
                after.Goto(seriesID);
                after.Delete();
            } else if (Seam_.RecurringChoice == 2) {
                Remove_Exception(seriesID, cell.DateDay());
                return;
            }
        }
        line = 100;
        Refresh_Data(Parts_);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnupopClear_Click"}, line);
    }
}

// ---- Lookups ----

QString frmMain::AddOtherIDs(QString& IDs) {
    int line = 0;
    try {
        act::ActivityTable& table = rt::Deref(gActActivity);
        line = 10;
        QString id = table.FirstScheduledWith();
        if (!id.isEmpty()) AppendID(IDs, id);
        line = 20;
        while (!id.isEmpty()) {
            id = table.NextScheduledWith();
            if (!id.isEmpty()) AppendID(IDs, id);
        }
        return IDs;
    } catch (...) {
        rt::ReportError({kModule, "Function", "AddOtherIDs"}, line);
        return {};
    }
}

// ACT! takes the list only from the contacts of its current lookup: when it did not take every
// contact, the lookup is made again from all contacts.
void frmMain::CreateCheckedLookup(const QString& IDs) {
    act::ContactView& view = rt::Deref(gContactView);
    view.CreateLookup(IDs);
    if (view.GetCount() * act::kUniqueIdLength != IDs.length()) {
        rt::Deref(gActApp).Command(act::actCmdResetLookup);
        view.CreateLookup(IDs);
    }
}

void frmMain::mnupopGoto_Click() {
    int line = 0;
    try {
        line = 10;
        SetWindowState(1); // so that ACT! shows the result
        line = 20;
        act::ActivityTable& table = rt::Deref(gActActivity);
        table.Goto(gCells(msgSched->Row(), msgSched->Col()).ActivityID());
        line = 30;
        QString IDs = table.Data(act::fldActyContact).toString();
        if (HasOtherContacts(table)) IDs = AddOtherIDs(IDs);
        line = 40;
        CreateCheckedLookup(IDs);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnupopGoto_Click"}, line);
    }
}

void frmMain::mnupopLookup_Click() {
    int line = 0;
    try {
        line = 10;
        const grid::FlexGrid& g = *msgSched;
        int row0 = 1, row1 = g.Rows() - 1, col0 = gFirstDayCol, col1 = g.Cols() - 1;
        if (HeaderClicked_ && !FixedColClicked_) {
            col0 = col1 = g.Col();
        } else if (FixedColClicked_ && !HeaderClicked_) {
            row0 = row1 = g.Row();
        } else if (!HeaderClicked_ && MultiSelect_) {
            row0 = std::min(g.Row(), g.RowSel());
            row1 = std::max(g.Row(), g.RowSel());
            col0 = std::min(g.Col(), g.ColSel());
            col1 = std::max(g.Col(), g.ColSel());
        }
        line = 20;
        QString IDs;
        act::ActivityTable& table = rt::Deref(gActActivity);
        for (int r = row0; r <= row1; ++r)
            for (int c = col0; c <= col1; ++c) {
                const clsMsgSchedCell& cell = gCells(r, c);
                if (cell.ContactID().isEmpty()) continue;
                AppendID(IDs, cell.ContactID());
                table.Goto(cell.ActivityID());
                if (HasOtherContacts(table)) IDs = AddOtherIDs(IDs);
            }
        line = 30;
        if (IDs.isEmpty()) {
            rt::MsgBox("No records were found that match the specified criteria.",
                       rt::vbOKOnly | rt::vbExclamation, "ACT!");
            return;
        }
        line = 40;
        SetWindowState(1);
        CreateCheckedLookup(IDs);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnupopLookup_Click"}, line);
    }
}

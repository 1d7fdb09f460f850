// frmMain: moving an activity dropped on another cell, and single occurrences of recurring
// series: detaching one as a single activity, running ACT!'s dialog on it and then keeping it,
// copying it onto the whole series, or putting it back.
#include "dialogs/frmActivityChange.h"
#include "frmMain.h"
#include "mainwindow/frmMainShared.h"
#include "platform/act/ActivityTable.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityLoading.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"

using namespace frmMainShared;

namespace {

// A user or contact ID counts only at this length. An empty lookup result, or the empty entry that
// closes a saved contact list, fails this test.
constexpr int kIDLength = 12;

// A missed Goto leaves the cursor past the end, where every field reads empty: such a record
// must never be read to be written elsewhere.
void GotoRecord(act::ActivityTable& table, const QString& id) {
    table.Goto(id);
    // An empty id is refused before the cursor is read. The error names the id and stops the
    // caller before anything is written.
    if (id.isEmpty() || table.Data(act::fldActyID).toString() != id)
        rt::Raise(
            rt::errInvalidCall,
            QStringLiteral("The activity %1 is no longer in ACT!'s database; nothing was changed.").arg(id));
}

act::ActivityTable& Activities(std::shared_ptr<act::ActivityTable>& held) {
    // The table is held in the caller's pointer, so it stays alive even if a refresh swaps
    // gActActivity for another table.
    held = gActActivity; // a refresh replaces gActActivity
    return rt::Deref(held);
}

// What a detached copy and the series share.
struct CopiedValues {
    // Each Field member holds the field of the same number: 5 the alarm, 32 the lead time, 33 the
    // private flag, as ReadValues shows.
    std::int16_t Field5 = 0, Type = 0, Priority = 0, Duration = 0, Field32 = 0, Field33 = 0;
    std::int32_t Color = 0;
    QString Regarding, ScheduledFor, Group, Details, FirstContact;
    QStringList FurtherContacts; // without the closing empty entry
};

std::int16_t Int16(act::ActivityTable& t, int field) {
    // Field values are read as doubles and converted with CInt.
    return rt::CInt(t.Data(field).toDouble());
}

CopiedValues ReadValues(act::ActivityTable& t) {
    CopiedValues v;
    v.Field5 = Int16(t, act::fldActyAlarm);
    v.Field33 = Int16(t, act::fldActyPrivate);
    v.Duration = Int16(t, act::fldActyDuration);
    v.Regarding = t.Data(act::fldActyRegarding).toString();
    v.Type = Int16(t, act::fldActyType);
    v.Priority = Int16(t, act::fldActyPriority);
    v.Details = t.Data(act::fldActyDetails).toString();
    v.Color = rt::CLng(t.Data(act::fldActyColor).toDouble());
    v.Field32 = Int16(t, act::fldActyLeadTime);
    v.ScheduledFor = t.Data(act::fldActyScheduledFor).toString();
    v.Group = t.Data(act::fldActyGroup).toString();
    // The contacts are walked with First and then Next until an empty ID comes back. That empty ID
    // is not stored.
    v.FirstContact = t.FirstScheduledWith();
    for (QString c = t.NextScheduledWith(); !c.isEmpty(); c = t.NextScheduledWith())
        v.FurtherContacts << c;
    return v;
}

// Fields 5 to 45 in the order they are written, 37 only when given.
void WriteValues(act::ActivityTable& t, const CopiedValues& v, const QString* scheduledFor,
                 const rt::DateTime* start = nullptr, const rt::DateTime* end = nullptr) {
    // Only fields are set here; the caller opens the record with Add or Edit and saves it with
    // Update. Contacts are written separately by WriteContacts.
    t.SetData(act::fldActyAlarm, v.Field5);
    t.SetData(act::fldActyType, v.Type);
    t.SetData(act::fldActyPriority, v.Priority);
    t.SetData(act::fldActyRegarding, v.Regarding);
    if (start) t.SetData(act::fldActyStart, QVariant::fromValue(*start));
    if (end) t.SetData(act::fldActyEnd, QVariant::fromValue(*end));
    t.SetData(act::fldActyDuration, v.Duration);
    t.SetData(act::fldActyLeadTime, v.Field32);
    t.SetData(act::fldActyPrivate, v.Field33);
    t.SetData(act::fldActyColor, v.Color);
    if (scheduledFor) t.SetData(act::fldActyScheduledFor, *scheduledFor);
    t.SetData(act::fldActyGroup, v.Group);
    t.SetData(act::fldActyDetails, v.Details);
}

// In the order read; a further entry that is not an ID ends the list.
void WriteContacts(act::ActivityTable& t, const CopiedValues& v) {
    t.FirstScheduledWith(v.FirstContact);
    for (const QString& c : v.FurtherContacts) {
        // A contact of the wrong length stops the walk, so no later contacts are written.
        if (c.size() != kIDLength) break;
        t.NextScheduledWith(c);
    }
}

rt::DateTime SlotStartOn(const clsMsgSchedCell& ToCell, rt::DateTime day) {
    // The result is the day's date with the target cell's time of day. For example, the 14th with
    // a cell at 09:30 gives the 14th at 09:30.
    return day.DatePart() + ToCell.DateTime().TimePart().Value();
}

// The occurrence of a series starting at seriesStart on that day.
rt::DateTime OccurrenceOn(rt::DateTime day, rt::DateTime seriesStart) {
    return day.DatePart() + seriesStart.TimePart().Value();
}

rt::DateTime MinutesLater(rt::DateTime start, std::int32_t minutes) {
    // The "n" interval adds minutes. For example, 09:30 plus 90 gives 11:00.
    return rt::DateAdd("n", minutes, start);
}

QString Text(std::int32_t n) {
    return QString::number(n);
}

// gExceptionInfo holds the series' exception dates only while one changes.
template <class F> void ChangeExceptions(const QString& seriesID, F change) {
    std::shared_ptr<act::ActivityTable> held;
    act::ActivityTable& table = Activities(held);
    GotoRecord(table, seriesID);
    gExceptionInfo = table.ExceptionInfo();
    struct Release {
        // The destructor clears gExceptionInfo even when change throws.
        ~Release() { gExceptionInfo.reset(); }
    } release;
    change(*gExceptionInfo);
}

} // namespace

void frmMain::Reschedule(const clsMsgSchedCell& FromCell, const clsMsgSchedCell& ToCell) {
    int line = 0;
    try {
        line = 10;
        QString NewUser;
        // The prompt appears only in one-row-per-user mode. Answering No puts the selection back
        // on the source cell and changes nothing.
        if (gOneRowPerUser && FromCell.User() != ToCell.User()) {
            const int answer = rt::MsgBox("You are dropping this activity to a cell belonging to another "
                                          "user. Do you want to continue?",
                                          rt::vbYesNo | rt::vbExclamation, "Change of user");
            if (answer == rt::vbNo) {
                msgSched->SetRow(FromCell.Row());
                msgSched->SetCol(FromCell.Col());
                return;
            }
            // A user missing from gUserIDs gives an empty ID. That fails the length test below, so
            // the activity keeps its user.
            NewUser = gUserIDs.value(ToCell.User());
        }
        line = 20;
        std::shared_ptr<act::ActivityTable> held;
        act::ActivityTable& table = Activities(held);
        GotoRecord(table, FromCell.ActivityID());
        const std::int32_t Duration = rt::CLng(table.Data(act::fldActyDuration).toDouble());
        // The series length is used only when the whole series moves, where it sets the new end.
        const std::int32_t SeriesLength = rt::CLng(table.Data(act::fldActySeriesLength).toDouble());
        const bool newUser = NewUser.size() == kIDLength;
        line = 30;
        if (!FromCell.Recurring()) {
            // A single activity moves itself to the drop cell's day and time, keeping its
            // duration.
            const rt::DateTime NewStart = SlotStartOn(ToCell, ToCell.DateDay());
            const rt::DateTime NewEnd = MinutesLater(NewStart, Duration);
            line = 40;
            GotoRecord(table, FromCell.ActivityID());
            table.Edit();
            table.SetData(act::fldActyStart, QVariant::fromValue(NewStart));
            table.SetData(act::fldActyEnd, QVariant::fromValue(NewEnd));
            if (newUser) table.SetData(act::fldActyScheduledFor, NewUser);
            table.Update();
        } else if (ToCell.DateDay().DatePart() != FromCell.DateDay().DatePart()) {
            line = 50;
            const int answer =
                rt::MsgBox("You are changing the date of a recurring activity. This change will remove the "
                           "recurring settings for this instance of the activity.",
                           rt::vbOKCancel | rt::vbExclamation);
            if (answer != rt::vbOK) return;
            Change_Instance(FromCell, ToCell, Duration);
        } else {
            line = 60;
            {
                frmActivityChange dialog(Seam_);
                dialog.exec();
            }
            // A drop on the same day asks the user what to change. Choice 0 detaches only this
            // occurrence, 1 moves the whole series, and anything else returns without a refresh.
            switch (Seam_.RecurringChoice) {
            case 0:
                Change_Instance(FromCell, ToCell, Duration);
                break;
            case 1: {
                line = 70;
                GotoRecord(table, FromCell.ActivityID());
                const rt::DateTime firstDay = table.Data(act::fldActyStart).value<rt::DateTime>();
                // The series keeps its first day and takes only the drop cell's time. Its end
                // moves to SeriesLength minutes after the new start.
                const rt::DateTime NewStart = SlotStartOn(ToCell, firstDay);
                const rt::DateTime NewEnd = MinutesLater(NewStart, SeriesLength);
                table.Edit();
                table.SetRecurringChangeMode(false);
                table.SetData(act::fldActyStart, QVariant::fromValue(NewStart));
                table.SetData(act::fldActyEnd, QVariant::fromValue(NewEnd));
                if (newUser) table.SetData(act::fldActyScheduledFor, NewUser);
                table.Update();
                break;
            }
            default:
                return;
            }
        }
        line = 80;
        // The grid is reloaded and then shows the changes for the source activity's ID.
        Refresh_Data(Parts_);
        Display_Changes(Parts_, FromCell.ActivityID());
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Reschedule"}, line);
    }
}

QString frmMain::Change_Instance(const clsMsgSchedCell& FromCell, const clsMsgSchedCell& ToCell,
                                 std::int32_t Duration) {
    int line = 0;
    std::shared_ptr<act::ActivityTable> held;
    QString NewID;
    bool excepted = false;
    try {
        line = 10;
        act::ActivityTable& table = Activities(held);
        line = 20;
        // The caller made the series current; a record that vanished meanwhile reads empty.
        if (table.Data(act::fldActyID).toString() != FromCell.ActivityID())
            GotoRecord(table, FromCell.ActivityID());
        CopiedValues v = ReadValues(table);
        // A copy that stays where it is must be the occurrence itself, so that one nobody changed
        // compares equal and "All" carries nothing over that the user did not change.
        const bool inPlace = FromCell.Row() == ToCell.Row() && FromCell.Col() == ToCell.Col();
        const rt::DateTime NewStart =
            inPlace ? OccurrenceOn(FromCell.DateDay(), table.Data(act::fldActyStart).value<rt::DateTime>())
                    : SlotStartOn(ToCell, ToCell.DateDay());
        // A copy left in place keeps the series' own duration; a moved copy takes the Duration
        // passed in.
        const rt::DateTime NewEnd = MinutesLater(NewStart, inPlace ? v.Duration : Duration);
        // Outside one-row-per-user mode the row names no user: the copy keeps the series' user.
        const QString rowUser = gUserIDs.value(ToCell.User());
        if (rowUser.size() == kIDLength) v.ScheduledFor = rowUser;
        line = 30;
        table.Add();
        WriteValues(table, v, &v.ScheduledFor, &NewStart, &NewEnd);
        // Update saves the added record and returns its ID.
        NewID = table.Update();
        line = 40;
        // The contacts are written only once the record exists, on the record found again by its
        // new ID.
        GotoRecord(table, NewID);
        WriteContacts(table, v);
        line = 50;
        // The exception hides this day's occurrence in the series. excepted records that it must
        // be removed if a later step fails.
        Add_Exception(FromCell);
        excepted = true;
        line = 60;
        // SavedInstance keeps the copy as text for Compare_Instance, which compares each field's
        // text.
        SavedInstanceRecord& s = SavedInstance;
        s.Field5 = Text(v.Field5);
        s.Type = Text(v.Type);
        s.Priority = Text(v.Priority);
        s.Regarding = v.Regarding;
        s.Start = rt::CStr(NewStart);
        s.End = rt::CStr(NewEnd);
        s.Duration = Text(v.Duration);
        s.Field32 = Text(v.Field32);
        s.Field33 = Text(v.Field33);
        s.Color = Text(v.Color);
        s.ScheduledFor = v.ScheduledFor;
        s.Group = v.Group;
        s.Details = v.Details;
        s.FirstContact = v.FirstContact;
        s.FurtherContacts = v.FurtherContacts;
        // The closing empty entry matches the empty ID that ends the contact walk in
        // Compare_Instance.
        s.FurtherContacts << QString();
        return NewID;
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Change_Instance"}, line);
    }
    // A half-made detach would show the occurrence twice, or not at all: the series goes back.
    try {
        // The copy is deleted only when the cursor really stands on it.
        if (!NewID.isEmpty() && held && held->Goto(NewID) && held->Data(act::fldActyID).toString() == NewID)
            held->Delete();
        if (excepted) Remove_Exception(FromCell.ActivityID(), FromCell.DateDay());
    } catch (...) {
    }
    return {};
}

void frmMain::Add_Exception(const clsMsgSchedCell& Cell) {
    // Exceptions are keyed by the cell's day within the series.
    ChangeExceptions(Cell.ActivityID(), [&](act::ExceptionList& e) { e.Add(Cell.DateDay()); });
}

void frmMain::Remove_Exception(const QString& ActivityID, rt::DateTime Day) {
    ChangeExceptions(ActivityID, [&](act::ExceptionList& e) { e.Remove(Day); });
}

void frmMain::Undo_Instance(const QString& ActivityID, const clsMsgSchedCell& Cell) {
    std::shared_ptr<act::ActivityTable> held;
    act::ActivityTable& table = Activities(held);
    // A copy deleted behind our back: whatever the cursor stands on must not be deleted instead.
    GotoRecord(table, ActivityID);
    table.Delete();
    // Removing the exception makes the series show this day's occurrence again.
    Remove_Exception(Cell.ActivityID(), Cell.DateDay());
}

// This returns 0 when the copy still matches SavedInstance, 1 when any field or contact differs,
// and 2 when the copy has become recurring.
std::int16_t frmMain::Compare_Instance(const QString& ActivityID) {
    std::shared_ptr<act::ActivityTable> held;
    act::ActivityTable& t = Activities(held);
    GotoRecord(t, ActivityID);
    if (t.recurringType() != 0) return 2;
    const SavedInstanceRecord& s = SavedInstance;
    const std::pair<int, const QString*> fields[] = {
        {act::fldActyType, &s.Type},
        {act::fldActyPriority, &s.Priority},
        {act::fldActyRegarding, &s.Regarding},
        {act::fldActyStart, &s.Start},
        {act::fldActyEnd, &s.End},
        {act::fldActyDuration, &s.Duration},
        {act::fldActyLeadTime, &s.Field32},
        {act::fldActyPrivate, &s.Field33},
        {act::fldActyColor, &s.Color},
        {act::fldActyScheduledFor, &s.ScheduledFor},
        {act::fldActyGroup, &s.Group},
        {act::fldActyDetails, &s.Details},
        {act::fldActyAlarm, &s.Field5},
    };
    for (const auto& [field, saved] : fields)
        if (t.Data(field).toString() != *saved) return 1;
    if (t.FirstScheduledWith() != s.FirstContact) return 1;
    // Each contact is compared with the saved entry at the same position. For example, saved [A,
    // ""] returns 0 for contacts A then empty. For contacts A then B, the B meets "" and returns
    // 1.
    for (int k = 0;; ++k) {
        const QString c = t.NextScheduledWith();
        if (k >= s.FurtherContacts.size() || c != s.FurtherContacts[k]) return 1;
        if (c.isEmpty()) return 0;
    }
}

void frmMain::Change_All(const QString& InstanceID, const QString& SeriesID) {
    std::shared_ptr<act::ActivityTable> held;
    act::ActivityTable& t = Activities(held);
    GotoRecord(t, InstanceID);
    // The copy's values, its user included, are written onto the series. No start or end is
    // passed, so the series keeps its own dates.
    const CopiedValues v = ReadValues(t);
    GotoRecord(t, SeriesID);
    t.Edit();
    t.SetRecurringChangeMode(false);
    WriteValues(t, v, &v.ScheduledFor);
    t.Update();
    // The contacts go onto the series record, which is still current after Update.
    WriteContacts(t, v);
}

// ActivityID comes back naming the copy while one is kept, or the series otherwise. Changed tells
// the caller to reload the period.
void frmMain::Edit_Instance(QString& ActivityID, std::int16_t Cmd, bool& Changed) {
    Changed = false;
    const QString SeriesID = ActivityID;
    // The cell is copied because a refresh replaces the record that gCurrentCell points to.
    const clsMsgSchedCell cell = rt::Deref(gCurrentCell);
    bool detached = false;
    bool dialogRan = false;
    try {
        std::shared_ptr<act::ActivityTable> held;
        act::ActivityTable& table = Activities(held);
        GotoRecord(table, ActivityID);
        const rt::DateTime firstDay = table.Data(act::fldActyStart).value<rt::DateTime>().DatePart();
        // The occurrence on the series' first day is edited as the series itself, without a copy.
        if (cell.DateDay().DatePart() != firstDay) {
            const QString copy = Change_Instance(cell, cell, rt::CLng(cell.Duration()));
            if (copy.isEmpty()) return;
            ActivityID = copy;
            detached = true;
        }
        dialogRan = Select_and_Launch_Command(ActivityID, Cmd, true, false, false);
        // Without a copy, any run of the dialog counts as a change.
        if (!detached) {
            Changed = true;
            return;
        }
        if (!dialogRan) {
            // The user was told; the copy holds nothing of theirs, so the series goes back.
            Undo_Instance(ActivityID, cell);
            ActivityID = SeriesID;
            Refresh_Data(Parts_);
            return;
        }
        switch (Compare_Instance(ActivityID)) {
        case 0:
            // An unchanged copy is simply dropped, and Changed stays false.
            Undo_Instance(ActivityID, cell);
            return;
        case 2:
            rt::MsgBox("In Kalvendo, changes made under the RECURRING TAB are not allowed unless you use "
                       "the Edit recurring settings command. See the user's manual for more on Editing "
                       "recurring activities.\nAll changes are ignored.",
                       rt::vbOKOnly | rt::vbCritical, "Changes cancelled!");
            Undo_Instance(ActivityID, cell);
            return;
        default:
            break;
        }
        {
            frmActivityChange dialog(Seam_);
            dialog.exec();
        }
        // Choice 0 keeps the copy as a single activity. Choice 1 copies it onto the series and
        // then drops it. Anything else drops it.
        switch (Seam_.RecurringChoice) {
        case 0:
            Changed = true;
            break;
        case 1:
            Change_All(ActivityID, SeriesID);
            Undo_Instance(ActivityID, cell);
            Changed = true;
            break;
        default:
            Undo_Instance(ActivityID, cell);
            break;
        }
    } catch (...) {
        // Before ACT!'s dialog ran the copy holds nothing of the user's: the series goes back.
        // After it, the copy keeps the user's edits. Either way the grid shows what ACT! holds.
        if (detached && !dialogRan) {
            try {
                Undo_Instance(ActivityID, cell);
                ActivityID = SeriesID;
            } catch (...) {
            }
        }
        Refresh_Data(Parts_);
        // After the refresh the error is thrown on, for the caller to report.
        throw;
    }
}

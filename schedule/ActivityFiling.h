#pragma once
// Filing ACT!'s activities in the schedule: the filter of the shown activities, the filing of one
// activity in the time slot of its day, and the text of its cell. The full load, the quick refresh
// and the recurring expansion all file through here. Routines of the main window; their error
// boxes name frmMain.
#include "platform/runtime/DateTime.h"
#include <QString>
#include <QVariant>
#include <optional>

namespace act {
class ActivityTable;
}

// A date-time field of an ACT! table: ACT! gives a date-time value; a text is read as a date.
// None when the text is no date.
std::optional<rt::DateTime> DateOf(const QVariant& value);

// The activity on which the table stands is scheduled for a shown user (gUserFilter " ": all).
bool ForShownUser(act::ActivityTable& Activity);

// The filter of section "Filter": a type or priority is hidden only when its key reads 0, cleared
// activities only when ShowCleared reads 0. The full load sets it on ACT!'s table; the re-read of
// one activity tests it, as the table would.
struct ActivityFilter {
    int hiddenTypes = 0;      // bit t: type t hidden
    int hiddenPriorities = 0; // bit p: priority p hidden
    bool hideCleared = false;

    static ActivityFilter Read();
    // ACT!'s type, priority and cleared filters on the table.
    void SetOn(act::ActivityTable& Activities) const;
    // The activity on which the table stands passes, its user included (ForShownUser).
    bool Passes(act::ActivityTable& Activity) const;
};

// The duration in minutes of the activity on which the table stands, or none when the load cannot
// use it (a number out of range): then a box names the activity, once per load, and the load
// leaves it out and goes on with the others.
std::optional<int> UsableDuration(act::ActivityTable& Activity);

// Files the activity on which gActActivity stands, starting at Start, in the slot of its day
// column. An activity that no slot takes (before the first slot, in a gap, after the last) is
// neither shown nor listed in gShownIDs.
void Treat_Activity(rt::DateTime Start, int Duration, bool Recurring);

// The cell text: the contact's main field, then the extra fields of the current view with their
// separators and labels. A contact that is not found gives empty contact values. Start is the
// start of the occurrence shown (a series' occurrence has its own day); none: the activity's.
QString GetContactInfo(const QString& ContactID, const QString& ActivityID,
                       std::optional<rt::DateTime> Start = std::nullopt);

// A telephone number "+1 (555) 123-4567" as "(555) 123-4567": the digits after "+1" fill the
// pattern "(###) ###-####" from the right. Any text not beginning with "+1" comes back unchanged.
QString Format_Phone(const QString& Text);

#pragma once
// Filling the schedule grid with ACT!'s activities: the full load of the displayed period, the
// filing of one activity in the time slot of its day, the text of its cell, and the drawing of
// the slots that changed with their continuation marks. Routines of the main window; their error
// boxes name frmMain. Lists of 12-character IDs run together (gUserFilter, gShownIDs) are tested
// with act::IdListContains (platform/act/app/IdList.h), at 12-character boundaries.
#include "platform/runtime/DateTime.h"
#include "schedule/frmMainParts.h"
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

// The full load: empties every slot and data cell, files the period's single activities that
// the filter lets through (then the occurrences of recurring ones when gCheckRecurring is set)
// and draws the result. Window updates stay locked and the hourglass shows meanwhile; both are
// released on every path.
void Refresh_Data(frmMainParts& Main);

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

// Draws every changed slot of a shown day, selects the cell of ActivityID (else the cell of
// gCurrentCell) and writes the continuation marks. A non-empty ActivityID first loses its old
// continuation marks, and so do the activities of the slots drawn; a mark blanked by the drawing
// of the slot it lies in is written again.
void Display_Changes(frmMainParts& Main, const QString& ActivityID);
// Writes gSpanText into each listed cell ("row,col,forecolor|" ...) that has no text of its own.
// No handler of its own.
void Write_SpanText(frmMainParts& Main, const QString& List);
// Removes the continuation marks of an activity from the cell records (and their text from cells
// that hold no text of their own). No handler of its own.
void Clear_Span(frmMainParts& Main, const QString& ActivityID);

#pragma once
// What the stand-in ACT!'s activity dialogs show and write of one activity, read from and written
// to the open database through the database side of platform/act.
#include "platform/runtime/DateTime.h"
#include <QString>

namespace act {
class ActDatabase;
}

namespace actsim {

struct RecurrenceValues {
    int type = 0; // act::RecurringType
    int frequency = 1;
    rt::DateTime until; // zero: no end
    int daysOfWeek = 0, daysOfMonth = 0, weeksOfMonth = 0;
    bool operator==(const RecurrenceValues&) const = default;
};

// The longest duration the database takes for an activity.
constexpr int kMaxDurationMinutes = 32767;

struct ActivityValues {
    int type = 0;     // 0 call, 1 meeting, 2 to-do
    int priority = 1; // 0 high, 1 medium, 2 low
    rt::DateTime start;
    long long duration = 60; // minutes, as stored (also where no Long holds it)
    QString regarding;
    QString userID; // scheduled for
    QString details;
    RecurrenceValues recurrence;
    bool operator==(const ActivityValues&) const = default;
};

// Raises Refusal when the activity is not (or no longer) in the database.
ActivityValues ReadActivity(act::ActDatabase& db, const QString& id);
// A new activity of the contact; returns its ID.
QString AddActivity(act::ActDatabase& db, const QString& contactID, const ActivityValues& values);
// Writes what differs from `before`, as the dialog loaded it; a series keeps its exception dates
// whatever changes, its recurrence and until date too.
void WriteActivity(act::ActDatabase& db, const QString& id, const ActivityValues& before,
                   const ActivityValues& after);

// The preference "remove cleared activities", kept in the database.
bool RemovesClearedActivities(act::ActDatabase& db);
void SetRemovesClearedActivities(act::ActDatabase& db, bool remove);
// Marks the activity cleared, or deletes it under the preference; true when it was deleted.
bool ClearActivity(act::ActDatabase& db, const QString& id);

} // namespace actsim

/*
 * Moves one activity between the database's activity table and ActivityValues: reading it, adding
 * it, writing its changed fields, and clearing or deleting it under a preference kept in the
 * database. Each public function runs its table work inside Guarded, so a runtime error from the
 * database leaves as a Refusal carrying its description. Reads and edits first position the table
 * with Open, which refuses when the ID is not found. Recurrence fields beyond the type are read or
 * written only when the activity recurs.
 */
#include "ActivityValues.h"
#include "ActSimSession.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/ActivityTable.h"
#include "platform/runtime/RuntimeError.h"

namespace actsim {

namespace {

constexpr char kRemoveCleared[] = "RemoveClearedActivities";

// Goto alone is not enough: the row it lands on must carry exactly this ID, or the activity counts
// as gone.
std::shared_ptr<act::ActivityTable> Open(act::ActDatabase& db, const QString& id) {
    auto table = db.Activity();
    if (!table->Goto(id) || table->Data(act::fldActyID).toString() != id)
        throw Refusal(QStringLiteral("The activity %1 is no longer in the database").arg(id));
    return table;
}

void WriteRecurrence(act::ActivityTable& t, const RecurrenceValues& r) {
    t.SetRecurringType(r.type);
    // With no recurrence only the type is written; frequency, until date and the bit masks keep
    // whatever the row held.
    if (r.type == act::recurNone) return;
    t.SetRecurringFrequency(r.frequency);
    // A zero until date means no end and is stored as kOpenEndedUntil; ReadActivity maps any date
    // at or past it back to zero.
    t.SetRecurringUntilDate(r.until == rt::DateTime() ? act::kOpenEndedUntil : r.until);
    t.SetDaysOfWeekBits(r.daysOfWeek);
    t.SetDaysOfMonthBits(r.daysOfMonth);
    t.SetWeeksOfMonthBits(r.weeksOfMonth);
}

// The database's refusals of a value (a duration out of range...) reach the dialog as its own.
template <class F> auto Guarded(F&& f) -> decltype(f()) {
    // The decltype return type lets one wrapper serve bodies that return nothing, a bool, a
    // QString or an ActivityValues.
    try {
        return f();
    } catch (const rt::RuntimeError& e) {
        throw Refusal(e.Description());
    }
}

} // namespace

ActivityValues ReadActivity(act::ActDatabase& db, const QString& id) {
    return Guarded([&] {
        auto t = Open(db, id);
        ActivityValues v;
        v.type = t->Data(act::fldActyType).toInt();
        v.priority = t->Data(act::fldActyPriority).toInt();
        v.start = t->Data(act::fldActyStart).value<rt::DateTime>();
        v.duration = t->Data(act::fldActyDuration).toLongLong();
        v.regarding = t->Data(act::fldActyRegarding).toString();
        v.userID = t->Data(act::fldActyScheduledFor).toString();
        v.details = t->Data(act::fldActyDetails).toString();
        v.recurrence.type = t->recurringType();
        if (v.recurrence.type != act::recurNone) {
            v.recurrence.frequency = t->GetRecurringFrequency();
            const rt::DateTime until = t->GetRecurringUntilDate();
            v.recurrence.until = until >= act::kOpenEndedUntil ? rt::DateTime() : until;
            v.recurrence.daysOfWeek = t->GetDaysOfWeekBits();
            v.recurrence.daysOfMonth = t->GetDaysOfMonthBits();
            v.recurrence.weeksOfMonth = t->GetWeeksOfMonthBits();
        }
        return v;
    });
}

QString AddActivity(act::ActDatabase& db, const QString& contactID, const ActivityValues& v) {
    return Guarded([&] {
        auto t = db.Activity();
        t->Add();
        t->SetData(act::fldActyType, v.type);
        t->SetData(act::fldActyPriority, v.priority);
        t->SetData(act::fldActyStart, QVariant::fromValue(v.start));
        t->SetData(act::fldActyDuration, v.duration);
        t->SetData(act::fldActyRegarding, v.regarding);
        t->SetData(act::fldActyScheduledFor, v.userID);
        t->SetData(act::fldActyDetails, v.details);
        t->SetData(act::fldActyContact, contactID);
        WriteRecurrence(*t, v.recurrence);
        // The value Update returns is handed back as the new activity's ID.
        return t->Update();
    });
}

void WriteActivity(act::ActDatabase& db, const QString& id, const ActivityValues& before,
                   const ActivityValues& after) {
    // Equal values skip the database entirely, so an unchanged dialog neither opens the row nor
    // refuses on a vanished activity.
    if (before == after) return;
    Guarded([&] {
        auto t = Open(db, id);
        // The old start and end are read before Edit, so that the end's distance from the start
        // can be carried over below.
        const rt::DateTime oldStart = t->Data(act::fldActyStart).value<rt::DateTime>();
        const rt::DateTime oldEnd = t->Data(act::fldActyEnd).value<rt::DateTime>();
        t->Edit();
        if (after.type != before.type) t->SetData(act::fldActyType, after.type);
        if (after.priority != before.priority) t->SetData(act::fldActyPriority, after.priority);
        if (after.regarding != before.regarding) t->SetData(act::fldActyRegarding, after.regarding);
        if (after.userID != before.userID) t->SetData(act::fldActyScheduledFor, after.userID);
        if (after.details != before.details) t->SetData(act::fldActyDetails, after.details);
        const bool moved = after.start != before.start, resized = after.duration != before.duration;
        if (moved) t->SetData(act::fldActyStart, QVariant::fromValue(after.start));
        if (resized) t->SetData(act::fldActyDuration, QVariant::fromValue(after.duration));
        if (moved || resized) {
            // A single activity ends after its duration; a series, and an activity whose stored
            // duration no activity can have (left as it was), keep the end's distance from the start.
            const bool series = after.recurrence.type != act::recurNone;
            const bool usable = after.duration >= 0 && after.duration <= kMaxDurationMinutes;
            // Example: a single activity moved to 9:00 with a duration of 90 ends at 9:00 plus
            // 90/1440 of a day, which is 10:30; a series whose stored end was two hours after its
            // start still ends two hours after the new start.
            const rt::DateTime end = series || !usable ? after.start + (oldEnd - oldStart)
                                                       : after.start + double(after.duration) / 1440.0;
            t->SetData(act::fldActyEnd, QVariant::fromValue(end));
        }
        // Recurrence is rewritten as a whole when any one of its parts differs.
        if (after.recurrence != before.recurrence) WriteRecurrence(*t, after.recurrence);
        t->Update();
    });
}

bool RemovesClearedActivities(act::ActDatabase& db) {
    return Guarded([&] {
        // Checks that the file at the path is still the one opened.
        act::ActDatabase::ReadSnapshot snapshot(db);
        // The preference is on only when the stored setting is exactly 1; a missing setting or any
        // other text reads as off.
        return db.StandInSetting(kRemoveCleared) == QLatin1String("1");
    });
}

void SetRemovesClearedActivities(act::ActDatabase& db, bool remove) {
    Guarded([&] { db.SetStandInSetting(kRemoveCleared, remove ? "1" : "0"); });
}

bool ClearActivity(act::ActDatabase& db, const QString& id) {
    // The preference is read first, in its own guarded step, so the choice between deleting and
    // marking is fixed before the row is opened; the return value reports which one happened.
    const bool remove = RemovesClearedActivities(db);
    Guarded([&] {
        auto t = Open(db, id);
        if (remove) {
            t->Delete();
            return;
        }
        t->Edit();
        t->SetData(act::fldActyCleared, 1);
        t->Update();
    });
    return remove;
}

} // namespace actsim

#pragma once
// Bringing the grid up to date without a full load: re-reading one activity, and the quick
// refresh that looks for the activities created since a moment and those that have vanished.
#include "platform/runtime/DateTime.h"
#include "schedule/frmMainParts.h"
#include <QString>

// Re-reads activity ID from ACT! (the main window's public member; its error box names frmMain):
// gActActivity becomes a new table object without filters, standing on the activity. The
// activity is first taken out of every slot that still holds it, so that an edited activity or
// a series is never filed twice; then, when it still exists and passes the filter as the full
// load applies it, it is filed again (a series expanded into the period, when gCheckRecurring is
// set as for the full load), and the changed slots
// are drawn, its cell (when drawn) becoming the grid's current cell. ClearCurrentCell empties the
// record of gCurrentCell first.
void Refresh_Activity(frmMainParts& Main, const QString& ID, bool ClearCurrentCell);

namespace modRefresh {

// The quick refresh: notes the time in gLastRefresh, then re-reads every activity that Find_New
// reports, the vanished ones before the new ones so that the last new one drawn stays selected.
// A cell record is emptied only when it holds the activity being re-read.
void Add_New(frmMainParts& Main, rt::DateTime Since);

// The 12-character IDs, run together, of the activities created after Since (in table order),
// then of those of gShownIDs that ACT!'s table no longer holds: what one walk over the table held
// in gActActivity (its filters and scope) would find, learnt from the file's change log. It takes
// gShownIDs to hold only what the full load filed from gActActivity's lists and what re-reads
// filed after it, as they fill it: then only the records changed since need a look.
QString Find_New(rt::DateTime Since);

// Find_New's two lists apart (its error box names Find_New; both empty after a failure).
struct FoundIDs {
    QString created;
    QString vanished;
};
FoundIDs SearchNew(rt::DateTime Since);

} // namespace modRefresh

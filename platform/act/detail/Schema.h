#pragma once
#include "platform/act/detail/Sqlite.h"

namespace act::detail {

// Creates the tables of a new, empty database.
void CreateSchema(Connection& conn);
// Raises "Unrecognized database format" when the file is no ACT! database of ours.
void CheckSchema(Connection& conn);
// Brings a file made by an earlier version up to date (the activity change log, the indexes the
// reads need), in one write transaction. False when it could not (the file is read-only, say):
// the file still works, slower: the activity list is then read whole after every change.
bool UpgradeSchema(Connection& conn);
bool HasActivityChangeLog(Connection& conn);

} // namespace act::detail

#pragma once
#include "platform/act/detail/Sqlite.h"

namespace act::detail {

// Creates the tables of a new, empty database.
void CreateSchema(Connection& conn);
// Raises "Unrecognized database format" when the file is no ACT! database of ours.
void CheckSchema(Connection& conn);

}  // namespace act::detail

#pragma once
// The export and printing module (output/OutputModule.h), loaded from the program folder when
// the user first exports, sets up pages or prints.
#include "output/OutputModule.h"

// The module's entries. A module that cannot be loaded raises error 48, naming its file and the
// reason; nothing is kept of the failure, so the next use tries again.
const OutputEntries& LoadedOutput();

// Programs that link the output code in (the tests) hand its entries here in place of the
// module's file; nullptr goes back to the file.
void UseLinkedOutput(const OutputEntries* entries);

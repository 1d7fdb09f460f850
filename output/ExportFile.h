#pragma once
// Where a finished export goes: a new file in the user's documents folder (the XDG documents
// folder, the home folder only when there is none), never into the program folder, never over an
// existing file, and nowhere else when that folder cannot take it.
#include "platform/runtime/DateTime.h"
#include <QString>
#include <functional>

namespace sheet {
class Workbook;
}

namespace ExportFile {

// The folder new exports go to. Raises error 75 naming it and saying why when no new file can be
// made there; no other folder is tried.
QString ExportFolder();
// "Kalvendo 2024-06-10 to 2024-06-16" for a period, "Kalvendo 2024-06-12" for one day.
QString BaseName(rt::DateTime First, rt::DateTime Last);
// Writes the workbook into Folder under BaseName + ".xlsx", or with " (2)", " (3)", ... when that
// name is taken, and returns its path. The file appears whole or not at all. StopRequested is
// asked between the steps of the writing and last just before the file gets its name; when it
// answers true the writing ends there, nothing of it is left, and the result is empty.
QString SaveNew(const sheet::Workbook& Book, const QString& Folder, const QString& BaseName,
                const std::function<bool()>& StopRequested = {});

// For tests: called at each point where SaveNew asks StopRequested, just before it asks, with the
// point's number from 1; an empty function removes the hook.
void SetStopPointHookForTesting(std::function<void(int point)> hook);

} // namespace ExportFile

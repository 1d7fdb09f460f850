#pragma once
// Where a finished export goes: a new file in the user's documents folder (the XDG documents
// folder, else the home folder), never into the program folder and never over an existing file.
#include "platform/runtime/DateTime.h"
#include <QString>

namespace sheet {
class Workbook;
}

namespace ExportFile {

// The folder new exports go to. Raises error 75 when neither folder can take them.
QString ExportFolder();
// "Kalvendo 2024-06-10 to 2024-06-16" for a period, "Kalvendo 2024-06-12" for one day.
QString BaseName(rt::DateTime First, rt::DateTime Last);
// Writes the workbook under BaseName + ".xlsx" in the export folder, or with " (2)", " (3)", ...
// when that name is taken, and returns its path. The file appears whole or not at all.
QString SaveNew(const sheet::Workbook& Book, const QString& BaseName);

} // namespace ExportFile

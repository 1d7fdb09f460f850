#pragma once
// Puts into a package the writer has saved what the model keeps of a template as the template's
// own parts and XML (SheetModel.h: charts, chart sheets, filters, sort states, data validations,
// conditional formats), where the file format wants each of them.
#include "platform/sheet/SheetModel.h"
#include "platform/sheet/XlsxWriter.h"
#include <QString>

namespace sheet {

// Rewrites the package at Path, and marks it as a template when Kind says so; nothing to do for a
// workbook when the book keeps nothing of the kind. Raises error 1004 naming the file when the
// package cannot be rewritten; the file is unchanged then, as it is when Checkpoint throws (called
// before the package is written again).
void WriteCarried(const WorkbookData& Book, const QString& Path, FileKind Kind,
                  const WriteCheck& Checkpoint = {});

} // namespace sheet

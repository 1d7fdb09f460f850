#pragma once
// Puts into a package the writer has saved what the model keeps of a template as the template's
// own parts and XML (SheetModel.h: charts, chart sheets, filters, sort states, data validations,
// conditional formats), where the file format wants each of them.
#include "platform/sheet/SheetModel.h"
#include <QString>

namespace sheet {

// Rewrites the package at Path; nothing to do when the book keeps nothing of the kind. Raises
// error 1004 naming the file when the package cannot be rewritten; the file is unchanged then.
void WriteCarried(const WorkbookData& Book, const QString& Path);

} // namespace sheet

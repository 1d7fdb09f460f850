#pragma once
// Writes a workbook of the model as an Office Open XML workbook (.xlsx) through libxlsxwriter.
#include "platform/sheet/SheetModel.h"
#include <QString>

namespace sheet {

enum class FileKind { Workbook, Template };

// Writes the whole file at Path (replacing a file there): a workbook (.xlsx) or a workbook
// template (.xltx). Raises error 1004 with the reason when the file cannot be written; no
// partial file is left then.
void WriteXlsx(const WorkbookData& Book, const QString& Path, FileKind Kind = FileKind::Workbook);

} // namespace sheet

#pragma once
// Reads a workbook or workbook template of the Office Open XML format (.xltx, .xlsx, .xlsm) into
// the model: the first sheet's cell values and formats, column widths, row heights, merged ranges
// and pictures. Other content of the file (charts, comments, page setup) is not kept.
#include "platform/sheet/SheetModel.h"
#include <QString>

namespace sheet {

// Raises error 1004 with a message naming the file and the reason: a missing file, a binary
// template or workbook of the older format (.xlt, .xls), a file that is no such workbook.
WorkbookData ReadWorkbook(const QString& Path);

} // namespace sheet

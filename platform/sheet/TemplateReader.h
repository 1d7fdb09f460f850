#pragma once
// Reads a workbook or workbook template of the Office Open XML format (.xltx, .xlsx, .xlsm) into
// the model: every worksheet's cell values and formats, column widths, row heights, merged
// ranges, pictures, comments, frozen panes, page setup with header, footer, print titles and
// print area, and the workbook's defined names. Charts, chart sheets, filters, sort states,
// data validations, conditional formats and the theme are kept as the template's own parts and
// XML.
#include "platform/sheet/SheetModel.h"
#include <QString>

namespace sheet {

// Raises error 1004 with a message naming the file and the reason: a missing file, a binary
// template or workbook of the older format (.xlt, .xls), a file that is no such workbook, a part
// that is not well-formed XML (with the part and the line), a number or reference out of range,
// a picture in a format that cannot be read, parts that unpack to more than tens of megabytes.
WorkbookData ReadWorkbook(const QString& Path);

} // namespace sheet

#pragma once
// Writes a workbook of the model as an Office Open XML workbook (.xlsx) through libxlsxwriter.
#include "platform/sheet/SheetModel.h"
#include <QString>
#include <functional>

namespace sheet {

enum class FileKind { Workbook, Template };

// Called between the steps of a write (before each sheet, before the package is put together,
// after it, and before the template's own parts are put into it); what it throws ends the write
// and reaches the caller, with no file left at the path. A large workbook takes seconds to write:
// this is where a caller may stop it.
using WriteCheck = std::function<void()>;

// Writes the whole file at Path (replacing a file there): a workbook (.xlsx) or a workbook
// template (.xltx). Raises error 1004 with the reason when the file cannot be written; no
// partial file is left then.
void WriteXlsx(const WorkbookData& Book, const QString& Path, FileKind Kind = FileKind::Workbook,
               const WriteCheck& Checkpoint = {});

} // namespace sheet

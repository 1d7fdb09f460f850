// Writes the workbook template that the export uses by default: one sheet, "Schedule", whose
// columns are wide enough for a day of the schedule. Usage: make_template OUTPUT.xltx
#include "platform/runtime/RuntimeError.h"
#include "platform/sheet/SheetModel.h"
#include "platform/sheet/XlsxWriter.h"
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.xltx\n", argv[0]);
        return 2;
    }
    sheet::WorkbookData book;
    sheet::SheetData& s = book.sheets.front();
    s.name = QStringLiteral("Schedule");
    for (int c = 1; c <= 10; ++c)
        s.columnWidths[c] = c == 1 ? 10 : 22;
    try {
        sheet::WriteXlsx(book, QString::fromLocal8Bit(argv[1]), sheet::FileKind::Template);
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Description()));
        return 1;
    }
    return 0;
}

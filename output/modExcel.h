#pragma once
// The export of the shown schedule into a new workbook made from a template, cell by cell, with
// its colours, icons, widths, borders and extra-field lines, reporting its progress to the
// progress program _zorvel through the registry store's section "Exporting".
//
// On this platform the finished workbook is written to a new file in the user's documents folder
// (ExportFile.h) and opened with the desktop's program for workbooks; a cancelled or failed
// export writes no file.
#include "platform/sheet/Excel.h"
#include "schedule/MainWindowSeam.h"
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace modExcel {

// Module state, kept from one export to the next.
extern std::shared_ptr<sheet::Application> gExcelApp; // set during an export only
extern std::shared_ptr<sheet::Workbook> gExcelBook;   // the last finished export's workbook
extern std::int16_t gExportLineCount;                 // extra-field lines under each data cell
extern std::array<QString, 7> gExportIcons;           // icon files by icon number; 0 stays empty
extern QString gExportFile;                           // where the last finished export was written

// The whole export. Errors up to the hand-over to the progress program show the error box and end
// it; later ones reach the caller, with the workbook closed and nothing written. The shared
// gCurrentCell is the user's again on every path.
void Launch_Excel(const MainWindowSeam& Main, const QString& Template, bool TimeCol, bool DateRow,
                  bool BackColors, bool ForeColors, bool ColWidths, bool Borders, bool ExtraFields,
                  std::int32_t TopLeftRow, const QString& TopLeftCol);

// Writes one sheet cell and returns the text it holds afterwards ("" after a failure).
QString Export_Cell(const MainWindowSeam& Main, const QString& Text, int SheetRow, int SheetCol, int GridRow,
                    int GridCol, bool BackColors, bool ForeColors, bool ColWidths, bool Borders, bool Bold,
                    bool ExtraFields, int LineNumber);
// The value of one code, or of a ","-joined list of codes, for the record behind gCurrentCell.
QString GetFieldValue(const QString& Code, int GridRow, int GridCol);

// Colours from the hexadecimal text of a BGR colour (BBGGRR, no leading zeros).
std::int32_t Get_RGB(const QString& Hex);
QString cr(const QString& Hex);
QString cg(const QString& Hex);
QString cb(const QString& Hex);
// The hexadecimal text of a colour, in capitals without leading zeros (8 digits when negative).
QString Hex(std::int32_t Value);

// 1-based column number of one or two column letters; 0 for any other length.
int GetCol_Number(const QString& Letters);
// One or two letters of A to Z in either case: a column GetCol_Number can read.
bool ValidColumnLetters(const QString& Letters);
// The size of a sheet.
inline constexpr int kSheetRows = 1048576;
inline constexpr int kSheetColumns = 16384;
// Writes palette entries 1 to 23 of gExcelBook and the user colours of [Colors].
void Initialize_colors();
// The palette index (1 to 22) of a BGR colour; 6 when no entry holds it.
int GetIndex(std::int32_t Color);
// Inserts the icon picture of gCurrentCell at the sheet cell.
void Insert_icon(int SheetRow, int SheetCol);
// Closes the workbook without saving and quits the application.
void Close_Excel();

} // namespace modExcel

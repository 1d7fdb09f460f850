/*
 * Exports the main window's schedule grid into a spreadsheet workbook opened from a template
 * through sheet::Application. Launch_Excel sets the palette, checks that the grid fits the sheet,
 * then walks the grid column by column, writing each cell with Export_Cell and, on request,
 * extra-field rows below it. Cell text comes from GetFieldValue, colours come from GetIndex over
 * the palette set by Initialize_colors, and icons come from Insert_icon. Progress and a stop
 * request pass through settings entries. The globals gExcelApp, gExcelBook and gCurrentCell are
 * shared by every function; SubstituteRelease and CurrentCellKeeper release or restore them when
 * the export ends early.
 */
#include "modExcel.h"
#include "output/ExportFile.h"
#include "platform/act/ActivityTable.h"
#include "platform/act/ContactTable.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Shell.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActConnection.h"
#include "schedule/ActivityLoading.h"
#include "schedule/GridLayout.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "settings/CRegSettings.h"
#include "settings/IniLib.h"
#include "settings/SettingsKeys.h"
#include <QFileInfo>
#include <QStringList>
#include <vector>

namespace modExcel {

std::shared_ptr<sheet::Application> gExcelApp;
std::shared_ptr<sheet::Workbook> gExcelBook;
// The number of extra-field lines under each grid row; Export_Cell gives only the last of them a
// bottom border.
std::int16_t gExportLineCount = 0;
// Index 0 is unused. Slots 1 to 6 hold the icon paths set by FillIcons, indexed by a cell's
// IconIndex.
std::array<QString, 7> gExportIcons;
QString gExportFile;

namespace {

constexpr const char* kModule = "modExcel";

// Whether each icon file can be used in the running export: checked once, so that a missing file
// gives one message rather than one per cell that wants it.
enum class IconState { Unchecked, Usable, Unusable };
std::array<IconState, 7> gIconStates{};

// Set when a sheet cell could not be written: the walk ends there, after that one box.
bool gCellFailed = false;

// The palette entries 6 to 23.
constexpr std::int32_t kFixedColors[] = {0xFF0000, 0x0,      0x808080, 0xC0C0C0, 0xFFFFFF, 0xFF,
                                         0x408080, 0xAAFFFF, 0xFF00,   0x8000,   0xFDE3C1, 0x808000,
                                         0xA4A0A0, 0x800000, 0xFF00FF, 0x800080, 0xC0DCC0, 0x80};

// Puts the user's current cell back whatever way the export ends.
class CurrentCellKeeper {
public:
    CurrentCellKeeper() : saved_(gCurrentCell) {}
    ~CurrentCellKeeper() { gCurrentCell = saved_; }
    CurrentCellKeeper(const CurrentCellKeeper&) = delete;
    CurrentCellKeeper& operator=(const CurrentCellKeeper&) = delete;

private:
    std::shared_ptr<clsMsgSchedCell> saved_;
};

// Once the export starts its application (Arm), quits it and closes the workbook it made unless
// the export got to its normal end: a failure leaves neither screen updating off nor a half-built
// workbook behind. A workbook of an earlier export that was never replaced stays.
class SubstituteRelease {
public:
    SubstituteRelease() = default;
    ~SubstituteRelease() {
        if (!armed_ || kept_) return;
        // replaced stays false when no new workbook was assigned after Arm, so gExcelBook still
        // holds the earlier export's workbook.
        const bool replaced = gExcelBook != before_;
        if (!replaced) gExcelBook.reset(); // kept out of Release, then put back
        Release();
        if (!replaced) gExcelBook = before_;
    }
    SubstituteRelease(const SubstituteRelease&) = delete;
    SubstituteRelease& operator=(const SubstituteRelease&) = delete;
    void Arm() {
        armed_ = true;
        // Records the workbook held before the export, so the destructor can tell a new workbook
        // from a leftover one.
        before_ = gExcelBook;
    }
    // Called once the file is saved, so the destructor closes nothing.
    void Keep() { kept_ = true; }

    // Closes the export's workbook, quits the application (screen updating comes back on with
    // it) and lets go of both.
    static void Release() {
        // Close and Quit are called only on objects that exist, and both globals then drop them,
        // so a second call does nothing.
        if (gExcelBook) gExcelBook->Close();
        if (gExcelApp) gExcelApp->Quit();
        gExcelBook.reset();
        gExcelApp.reset();
    }

private:
    bool armed_ = false;
    bool kept_ = false;
    std::shared_ptr<sheet::Workbook> before_;
};

QString VariantText(const QVariant& value) {
    // DateTime values go through rt::CStr; every other variant uses QVariant's own text
    // conversion.
    if (value.metaType() == QMetaType::fromType<rt::DateTime>()) return rt::CStr(value.value<rt::DateTime>());
    return value.toString();
}

bool IsPhoneField(int code) {
    // These contact field codes are passed through Format_Phone by GetFieldValue.
    switch (code) {
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 71:
    case 74:
    case 77:
    case 86:
        return true;
    default:
        return false;
    }
}

sheet::Worksheet& Sheet1() {
    // Every write goes to the first sheet of gExcelBook.
    return rt::Deref(gExcelBook).Sheets(1);
}

// The number text of the progress: a fraction only where it is not whole.
QString ProgressText(double percent) {
    // With 'g' and 15 significant digits, 50.0 prints as "50" and 100/3 prints as
    // "33.3333333333333".
    return QString::number(percent, 'g', 15);
}

// The extra-field lines of the current view, 1-based (index 0 unused).
std::vector<QString> ExtraFieldLines() {
    const bool weekly = gNbDays == 7;
    const QString view = weekly ? QStringLiteral("Weekly") : QStringLiteral("Daily");
    // Both views share the default arrays: weekly uses entries 6 to 11 and daily uses 0 to 5.
    const size_t first = weekly ? 6 : 0;
    std::vector<QString> lines(1);
    for (size_t i = 0; i <= 5; ++i) {
        const QString n = QString::number(i);
        const QString flag =
            SettingsKeys::ReadOr(SettingsKeys::Fields, gNewLineDefaults[first + i], view + "NewLine" + n);
        const QString code =
            SettingsKeys::ReadOr(SettingsKeys::Fields, gFieldDefaults[first + i], view + "Field" + n);
        // A flag other than "0" starts a new line, and "0" appends the code to the current line:
        // flags 1,0,1 with codes a,b,c give lines "a,b" and "c".
        if (flag != QLatin1String("0")) {
            lines.push_back(code);
        } else {
            // A first row that does not begin a line has no line to join.
            if (lines.size() < 2) rt::Raise(rt::errSubscript);
            lines.back() += QLatin1Char(',') + code;
        }
    }
    return lines;
}

void FillIcons() {
    // Each path is the file name in the program's folder.
    static const char* names[] = {"",          "call.gif",     "meeting.gif", "todo.gif",
                                  "rcall.gif", "rmeeting.gif", "rtodo.gif"};
    for (size_t i = 1; i < gExportIcons.size(); ++i)
        gExportIcons[i] = rt::JoinPath(rt::ProgramFolder(), QString::fromLatin1(names[i]));
    // The states are reset on each export, so every export checks the files again.
    gIconStates.fill(IconState::Unchecked);
}

// The icon file can be inserted; the first time a file is missing, one message says so.
bool IconUsable(int index) {
    IconState& state = gIconStates[static_cast<size_t>(index)];
    if (state == IconState::Unchecked) {
        const QString& file = gExportIcons[static_cast<size_t>(index)];
        // Each file is checked at most once per export, and the result, usable or not, is cached.
        state = QFileInfo(file).isFile() ? IconState::Usable : IconState::Unusable;
        if (state == IconState::Unusable)
            rt::MsgBox(
                QStringLiteral("The icon file \"%1\" was not found. The export goes on without this icon.")
                    .arg(file),
                rt::vbExclamation);
    }
    return state == IconState::Usable;
}

// The progress program asked the export to stop ("Stopped" reads as 1).
bool StopRequested() {
    return rt::CDbl(SettingsKeys::Read(SettingsKeys::ExportStopped)) == 1;
}

// Refuses a top-left cell from which the grid would not fit the sheet, before anything is written.
void CheckFitsTheSheet(int rows, int cols, int firstRow, int firstCol, bool extraFields,
                       std::int32_t topLeftRow, const QString& topLeftCol) {
    // One sheet row for each grid row from firstRow, plus gExportLineCount rows under each grid
    // row from 1 on. For 10 grid rows, firstRow 0 and 2 lines: 10 + 9*2 = 28. long long keeps the
    // product from overflowing.
    const long long sheetRows =
        (long long)(rows - firstRow) +
        (extraFields ? (long long)(rows - std::max(firstRow, 1)) * gExportLineCount : 0);
    const long long sheetCols = cols - firstCol;
    // Letters that fail ValidColumnLetters give column 0, which the next test refuses.
    const int col = ValidColumnLetters(topLeftCol) ? GetCol_Number(topLeftCol) : 0;
    if (col < 1 || col + sheetCols - 1 > kSheetColumns)
        rt::Raise(1004,
                  QStringLiteral("The schedule takes %1 columns of the sheet from column \"%2\", past its "
                                 "last column, %3 (column XFD).")
                      .arg(sheetCols)
                      .arg(topLeftCol)
                      .arg(kSheetColumns));
    if (topLeftRow < 1 || topLeftRow + sheetRows - 1 > kSheetRows)
        rt::Raise(1004, QStringLiteral(
                            "The schedule takes %1 rows of the sheet from row %2, past its last row, %3.")
                            .arg(sheetRows)
                            .arg(topLeftRow)
                            .arg(kSheetRows));
}

} // namespace

bool ValidColumnLetters(const QString& Letters) {
    // Accepts one or two ASCII letters in either case: "ab" passes, while "A1" and "ABC" do not.
    if (Letters.isEmpty() || Letters.size() > 2) return false;
    for (const QChar ch : Letters)
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) return false;
    return true;
}

void Launch_Excel(const MainWindowSeam& Main, const QString& Template, bool TimeCol, bool DateRow,
                  bool BackColors, bool ForeColors, bool ColWidths, bool Borders, bool ExtraFields,
                  std::int32_t TopLeftRow, const QString& TopLeftCol) {
    // Both guards act on every way out of this function: the current cell is restored, and, unless
    // Keep was called, what the export opened is closed.
    const CurrentCellKeeper keepCurrentCell;
    SubstituteRelease release;
    int firstRow = 0, firstCol = 0, rows = 0, cols = 0, mainField = 0;
    std::vector<QString> lines;
    int shapesBefore = 0;
    QString folder;
    int line = 0;
    try {
        line = 10;
        FillIcons();
        line = 20;
        // With DateRow or TimeCol off, grid row 0 or column 0 is skipped, so the walk starts at 1.
        firstRow = DateRow ? 0 : 1;
        firstCol = TimeCol ? 0 : 1;
        line = 30;
        gExportLineCount = 0;
        if (ExtraFields) {
            lines = ExtraFieldLines();
            // lines[0] is a placeholder, so the count is one less than the vector's size.
            gExportLineCount = static_cast<std::int16_t>(lines.size() - 1);
        }
        line = 35;
        // Before anything is made: a folder that cannot take the file is said so at once.
        folder = ExportFile::ExportFolder();
        line = 40;
        // Armed before Create, so a failure while opening the template still quits the
        // application.
        release.Arm();
        gExcelApp = sheet::Application::Create(QStringLiteral("Excel.Application"));
        gExcelBook = gExcelApp->Workbooks_Open(Template, false);
        // The palette is set right after the workbook opens, before any cell asks GetIndex for a
        // colour.
        Initialize_colors();
        gExcelApp->SetVisible(true);
        line = 50;
        // Shapes already in the template are counted, so the final pass moves only the icons this
        // export adds.
        shapesBefore = Sheet1().Shapes_Count();
        line = 60;
        gExcelApp->SetScreenUpdating(false);
        line = 70;
        // The setting is an offset from the company field code; the sum is the field shown as each
        // day cell's main text.
        mainField = act::fldContCompany + rt::CInt(SettingsKeys::Read(SettingsKeys::DisplayContactExport));
        line = 80;
        rows = Main.msgSched().Rows();
        cols = Main.msgSched().Cols();
        line = 85;
        // Runs before the progress section is cleared and before any cell is written; its Raise
        // lands in the catch below.
        CheckFitsTheSheet(rows, cols, firstRow, firstCol, ExtraFields, TopLeftRow, TopLeftCol);
        line = 90;
        SettingsKeys::DeleteSection(SettingsKeys::ExportProgress);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Launch_Excel"}, line);
        return;
    }

    // From here on the caller hears of every failure.
    const double total = double(rows) * double(cols);
    // Written as 0 before the program starts, after the section was deleted above.
    SettingsKeys::Write(SettingsKeys::ExportProgress, "0");
    rt::StartProgram(QStringLiteral("_zorvel"));

    sheet::Worksheet& sheet = Sheet1();
    // With TopLeftCol "C" (3) and firstCol 1, colBase is 2, so grid column 1 lands in sheet column
    // 3.
    const int colBase = GetCol_Number(TopLeftCol) - firstCol;
    const QString mainFieldText = QString::number(mainField);
    long long visited = 0;
    gCellFailed = false;
    for (int c = firstCol; c < cols; ++c) {
        const int sheetCol = colBase + c;
        int sheetRow = TopLeftRow;
        for (int r = firstRow; r < rows; ++r) {
            gCurrentCell = gCells.Ref(r, c);
            // Day columns from gFirstDayCol, below row 0, show the main field looked up for the
            // cell; every other cell copies its grid text.
            const bool dataCell = c >= gFirstDayCol && r >= 1;
            const QString text =
                dataCell ? GetFieldValue(mainFieldText, r, c) : rt::Deref(gCurrentCell).Text();
            // The main line is bold only when extra fields are on; line number 0 marks it as the
            // main line.
            const QString written = Export_Cell(Main, text, sheetRow, sheetCol, r, c, BackColors, ForeColors,
                                                ColWidths, Borders, ExtraFields, ExtraFields, 0);
            if (gCellFailed) return; // reported; the half-built workbook is closed on the way out
            ++sheetRow;
            if (ExtraFields && r >= 1) {
                // Values fill the extra lines only under a non-blank day cell. Otherwise the lines
                // are written blank, so colours and borders still cover the whole group.
                const bool withValues = !TrimBlanks(written).isEmpty() && c >= gFirstDayCol;
                for (int j = 1; j <= gExportLineCount; ++j) {
                    QString extra;
                    if (withValues)
                        extra = SettingsKeys::Read(SettingsKeys::ExportLineLabel, j) +
                                GetFieldValue(lines[static_cast<size_t>(j)], r, c);
                    Export_Cell(Main, extra, sheetRow, sheetCol, r, c, BackColors, ForeColors, ColWidths,
                                Borders, false, ExtraFields, j);
                    if (gCellFailed) return;
                    ++sheetRow;
                }
            }
            ++visited;
            SettingsKeys::Write(SettingsKeys::ExportProgress, ProgressText(double(visited) * 100.0 / total));
            // Checked after every grid cell; a stop closes the workbook and the application, and
            // no file is written.
            if (StopRequested()) {
                Close_Excel();
                return;
            }
        }
    }

    // The icons this export added sit 1.5 points lower, clear of the cell's top border.
    for (int k = shapesBefore + 1; k <= sheet.Shapes_Count(); ++k)
        sheet.Shapes(k).IncrementTop(1.5);
    // Writing a large workbook takes seconds, with Cancel still offered: it is heard until the file
    // is put in place.
    const QString file =
        ExportFile::SaveNew(*gExcelBook, folder, ExportFile::BaseName(gFirstDate, gLastDate), StopRequested);
    // An empty name means the save failed or was stopped, so the workbook is closed.
    if (file.isEmpty()) {
        Close_Excel();
        return;
    }
    gExportFile = file;
    SettingsKeys::Write(SettingsKeys::ExportEnd, "1");
    gExcelApp->SetScreenUpdating(true);
    // Keep stops the destructor from closing the saved workbook. Dropping gExcelApp releases the
    // application while gExcelBook still refers to the workbook.
    release.Keep();
    gExcelApp.reset();
    // When the shell cannot open the file, its path is shown instead.
    if (!rt::ShellOpen(file))
        rt::MsgBox(QStringLiteral("The schedule was exported to \"%1\".").arg(file), rt::vbInformation);
}

// Writes Text into one sheet cell and applies the chosen formats from the record in gCurrentCell.
// It returns the text as finally written, including any icon padding; after a failure it returns
// empty text and sets gCellFailed.
QString Export_Cell(const MainWindowSeam& Main, const QString& Text, int SheetRow, int SheetCol, int GridRow,
                    int GridCol, bool BackColors, bool ForeColors, bool ColWidths, bool Borders, bool Bold,
                    bool ExtraFields, int LineNumber) {
    QString value;
    int line = 0;
    try {
        line = 10;
        sheet::Range cell = Sheet1().Cells(SheetRow, SheetCol);
        const clsMsgSchedCell& record = rt::Deref(gCurrentCell);
        cell.SetValue(Text);
        value = Text;
        line = 20;
        if (Bold) cell.Font().SetFontStyle(QStringLiteral("Bold"));
        line = 30;
        if (record.Cleared()) cell.Font().SetStrikethrough(true);
        line = 40;
        // Only main lines below sheet row 1 get six leading spaces, making room for an icon
        // inserted into the cell. With TopLeftRow 1, the first written row gets neither.
        if (SheetRow > 1 && LineNumber == 0) {
            value = QStringLiteral("      ") + cell.Value();
            cell.SetValue(value);
            Insert_icon(SheetRow, SheetCol);
        }
        line = 50;
        cell.SetWrapText(true);
        line = 60;
        if (ColWidths)
            Sheet1().SetColumnWidth(SheetCol, Main.msgSched().ColWidth(GridCol) /
                                                  rt::Deref(gExcelApp).InchesToPoints(1));
        line = 70;
        // The back colour is used directly as a palette index, while the fore colour is mapped
        // through GetIndex.
        if (BackColors) cell.Interior().SetColorIndex(record.BackColor());
        line = 80;
        if (ForeColors) {
            // Left of the day columns only the user column takes a colour: the user-name colour.
            if (GridCol >= 1 && GridCol < gFirstDayCol && GridRow >= 1)
                cell.Font().SetColorIndex(4);
            else if (GridCol >= gFirstDayCol)
                cell.Font().SetColorIndex(GetIndex(record.ForeColor()));
        }
        line = 90;
        if (Borders) {
            cell.Borders(sheet::xlEdgeLeft).SetLineStyle(sheet::xlContinuous);
            cell.Borders(sheet::xlEdgeRight).SetLineStyle(sheet::xlContinuous);
            // With extra fields, one grid cell spans several sheet rows. Only the main line gets a
            // top border and only the last extra line a bottom one, so each group is boxed as one.
            if (!ExtraFields || LineNumber == 0)
                cell.Borders(sheet::xlEdgeTop).SetLineStyle(sheet::xlContinuous);
            if (!ExtraFields || LineNumber == gExportLineCount)
                cell.Borders(sheet::xlEdgeBottom).SetLineStyle(sheet::xlContinuous);
        }
    } catch (...) {
        rt::ReportError({kModule, "Function", "Export_Cell"}, line);
        // Launch_Excel checks this flag after every call and stops the walk.
        gCellFailed = true;
        value.clear();
    }
    return value;
}

// Looks up one field code, or a comma list of codes, for the cell in gCurrentCell. Codes 901 to
// 999 read the activity table at the cell's ActivityID; all other codes read the contact table at
// its ContactID. A cell without the needed ID gives empty text.
QString GetFieldValue(const QString& Code, int GridRow, int GridCol) {
    QString value;
    int line = 0;
    try {
        line = 10;
        if (Code.isEmpty()) return {};
        // A comma list is handled by recursing on each code. Empty codes and empty values are
        // dropped, so "a,,b" with an empty b value gives a's value alone.
        if (Code.contains(QLatin1Char(','))) {
            QStringList values;
            for (const QString& part : Code.split(QLatin1Char(','))) {
                if (part.isEmpty()) continue;
                const QString v = GetFieldValue(part, GridRow, GridCol);
                if (!v.isEmpty()) values << v;
            }
            return values.join(QStringLiteral(", "));
        }
        line = 20;
        const int code = rt::CLng(Code);
        const clsMsgSchedCell& record = rt::Deref(gCurrentCell);
        if (code > 900 && code < 1000) {
            if (record.ActivityID().isEmpty()) return {};
            line = 30;
            const auto table = gActActivity; // held: an error box may let a refresh replace it
            act::ActivityTable& activity = rt::Deref(table);
            activity.Goto(record.ActivityID());
            line = 40;
            // The first digit is dropped, so code 926 reads field "26".
            const QString f = Code.mid(1);
            if (f == QLatin1String("26")) {
                const QVariant v = activity.Data(act::fldActyPriority);
                // A null priority reads as 0. Priorities 0, 1 and 2 give High, Medium and Low; any
                // other value leaves the text empty.
                const int priority = v.isNull() ? 0 : rt::CInt(v.toString());
                static const char* names[] = {"High", "Medium", "Low"};
                if (priority >= 0 && priority <= 2) value = QString::fromLatin1(names[priority]);
            } else if (f == QLatin1String("28")) {
                // These two take the date of the grid column and the time of the grid row, not a
                // table value.
                value = ::GetDate(GridCol);
            } else if (f == QLatin1String("29")) {
                value = ::GetTime(GridRow);
            } else if (f == QLatin1String("30")) {
                value = VariantText(activity.Data(f)) + QStringLiteral(" minutes");
            } else if (f == QLatin1String("37")) {
                // The stored value is looked up in gUserNames; a value not found gives empty text.
                value = gUserNames.value(VariantText(activity.Data(f)));
            } else {
                value = VariantText(activity.Data(f));
            }
        } else {
            if (record.ContactID().isEmpty()) return {};
            line = 50;
            const auto table = gActContact;
            act::ContactTable& contact = rt::Deref(table);
            contact.Goto(record.ContactID());
            line = 60;
            value = VariantText(contact.Data(code));
            if (IsPhoneField(code)) value = Format_Phone(value);
        }
    } catch (...) {
        rt::ReportError({kModule, "Function", "GetFieldValue"}, line);
        // Any failure is reported and gives empty text, so the cell is written blank.
        value.clear();
    }
    return value;
}

QString Hex(std::int32_t Value) {
    // Upper-case hex of the value read as unsigned: 255 gives "FF" and -1 gives "FFFFFFFF".
    return QString::number(static_cast<std::uint32_t>(Value), 16).toUpper();
}

namespace {
// The digits of a colour part as a number literal, "0" for none.
QString Part(const QString& digits) {
    // Digits become an "&H" hex literal for rt::CLng, and empty digits become "0".
    return digits.isEmpty() ? QStringLiteral("0") : "&H" + digits;
}
} // namespace

QString cr(const QString& Hex) {
    const auto n = Hex.size();
    // Red is the last two digits: "FF8040" gives "&H40". More than six digits give empty text, and
    // no digits give "0".
    if (n > 6 || n == 0) return n == 0 ? QStringLiteral("0") : QString();
    return Part(n <= 2 ? Hex : Hex.right(2));
}

QString cg(const QString& Hex) {
    const auto n = Hex.size();
    if (n > 6) return {};
    // Green is the two digits before red; with two or fewer digits there are none.
    if (n <= 2) return Part({});
    return Part(Hex.left(n - 2).right(2));
}

QString cb(const QString& Hex) {
    const auto n = Hex.size();
    if (n > 6) return {};
    if (n <= 4) return Part({});
    // Blue is whatever comes before green: "FF8040" gives "&HFF".
    return Part(Hex.left(n - 4));
}

// "FF8040" gives red 0x40, green 0x80 and blue 0xFF, so the sum is 0xFF8040 again. A failed
// conversion is reported and gives 0.
std::int32_t Get_RGB(const QString& Hex) {
    std::int32_t result = 0;
    int line = 0;
    try {
        line = 10;
        const std::int32_t red = rt::CLng(cr(Hex)), green = rt::CLng(cg(Hex)), blue = rt::CLng(cb(Hex));
        line = 20;
        result = red + green * 256 + blue * 65536;
    } catch (...) {
        rt::ReportError({kModule, "Function", "Get_RGB"}, line);
        result = 0;
    }
    return result;
}

int GetCol_Number(const QString& Letters) {
    // 'A' is 1 and 'Z' is 26, case ignored. Two letters give 26*first + second, so "AB" is 28; any
    // other length gives 0.
    auto number = [](QChar ch) { return int(ch.toUpper().unicode()) - 64; };
    if (Letters.size() == 1) return number(Letters[0]);
    if (Letters.size() == 2) return 26 * number(Letters[0]) + number(Letters[1]);
    return 0;
}

// Fills palette slots 1 to 5 from the five display colours in the order 0, 1, 3, 4, 2, and slots 6
// to 23 from kFixedColors. It then writes into slot 6 + k each user colour that does not already
// match one of slots 1 to 11, overwriting fixed entries.
void Initialize_colors() {
    int line = 0;
    try {
        line = 10;
        sheet::Workbook& book = rt::Deref(gExcelBook);
        const QString* first5[] = {&gColor0, &gColor1, &gColor3, &gColor4, &gColor2};
        for (int i = 0; i < 5; ++i)
            book.SetColors(i + 1, Get_RGB(Hex(rt::CLng(*first5[i]))));
        line = 20;
        for (int i = 0; i < 18; ++i)
            book.SetColors(6 + i, kFixedColors[i]);
        line = 30;
        const QStringList keys =
            IniLib::Extract_Keys(SettingsKeys::UserColor.section).value_or(QStringList());
        for (int k = 0; k < keys.size(); ++k) {
            line = 40;
            const QString value = SettingsKeys::Read(SettingsKeys::UserColor, keys[k]);
            bool known = false;
            for (int i = 1; i <= 11 && !known; ++i)
                known = value == QString::number(book.Colors(i));
            line = 50;
            // The slot follows the key's position, so the third key goes to slot 8 whether or not
            // the earlier keys were written.
            if (!known) book.SetColors(6 + k, Get_RGB(Hex(rt::CLng(value))));
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Initialize_colors"}, line);
    }
}

// Searches slots 1 to 22 and returns the first exact match; a colour not found falls back to slot
// 6, and a failure gives 0.
int GetIndex(std::int32_t Color) {
    int result = 0;
    int line = 0;
    try {
        line = 10;
        const sheet::Workbook& book = rt::Deref(gExcelBook);
        result = 6;
        for (int i = 1; i <= 22; ++i) {
            if (book.Colors(i) == Color) {
                result = i;
                break;
            }
        }
    } catch (...) {
        rt::ReportError({kModule, "Function", "GetIndex"}, line);
        result = 0;
    }
    return result;
}

void Insert_icon(int SheetRow, int SheetCol) {
    int index = 0;
    int line = 0;
    try {
        line = 10;
        index = rt::Deref(gCurrentCell).IconIndex();
        // Index 0 means the cell has no icon.
        if (index == 0) return;
        rt::CheckIndex(index, 0, 6);
        if (!IconUsable(index)) return;
        line = 20;
        sheet::Worksheet& sheet = Sheet1();
        // The cell is selected first so that the inserted picture is placed at it.
        sheet.Cells(SheetRow, SheetCol).Select();
        line = 30;
        sheet.Pictures_Insert(gExportIcons[static_cast<size_t>(index)]);
    } catch (...) {
        // One report per icon: the cells after this one do without it.
        if (index >= 1 && index <= 6) gIconStates[static_cast<size_t>(index)] = IconState::Unusable;
        rt::ReportError({kModule, "Sub", "Insert_icon"}, line);
    }
}

void Close_Excel() {
    // Used when the user stops the export or the save gives no file.
    SubstituteRelease::Release();
}

} // namespace modExcel

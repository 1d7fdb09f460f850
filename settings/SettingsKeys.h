#pragma once
// One home for every stored setting: where it lives (the settings file or the registry store),
// its section and key, the default each reader uses, and the type and range the readers parse
// it as. Readers and writers name a key here and never spell a section, key or default
// themselves. Some readers use a default of their own on purpose (the export shows the company
// where the main window shows the contact); such a default is a second named key of the table.
//
// A numbered key ("Slot0", "Type2", "DaysOff" 1..7) is one entry whose name is the text in front
// of the number; the number is given on each use. A key named by data (the user names of
// "Colors", the weekdays of "Off") has an empty name and the data as its suffix.
#include <QString>
#include <limits>

namespace SettingsKeys {

enum class Store { File, Registry };

// How the readers parse a value.
enum class Type {
    Text,
    Truth,   // a number, 0 false, any other true
    Integer, // 16-bit whole number
    Long,    // 32-bit whole number
    Number,  // any number
    Color,   // 32-bit BGR colour number, decimal or "&H" hexadecimal
    Time,    // a time of day
};

struct Key {
    Store store = Store::File;
    const char* section = "";
    const char* name = "";
    const char* def = ""; // the main reader's default
    Type type = Type::Text;
    double min = -std::numeric_limits<double>::infinity(); // range the readers accept
    double max = std::numeric_limits<double>::infinity();

    // The same key as another reader reads it.
    constexpr Key WithDefault(const char* other) const {
        Key k = *this;
        k.def = other;
        return k;
    }
    QString Name(const QString& suffix = {}) const { return QLatin1String(name) + suffix; }
    QString Name(int n) const { return Name(QString::number(n)); }
};

constexpr Key FileKey(const char* section, const char* name, const char* def, Type type = Type::Text,
                      double min = -std::numeric_limits<double>::infinity(),
                      double max = std::numeric_limits<double>::infinity()) {
    return {Store::File, section, name, def, type, min, max};
}
constexpr Key RegKey(const char* name, const char* def, Type type = Type::Text,
                     double min = -std::numeric_limits<double>::infinity(),
                     double max = std::numeric_limits<double>::infinity()) {
    return {Store::Registry, "Settings", name, def, type, min, max};
}

// ---- Settings file, section "Settings" ----
inline constexpr Key FirstDay = FileKey("Settings", "1stday", "1", Type::Integer, 1, 2);
inline constexpr Key DisplayContact = FileKey("Settings", "DisplayContact", "1", Type::Number, 0, 1);
inline constexpr Key DisplayContactExport = DisplayContact.WithDefault("0");
inline constexpr Key CheckRecurring = FileKey("Settings", "CheckRecurring", "1", Type::Truth);
inline constexpr Key SpanText = FileKey("Settings", "SpanText", "( Continued )");
inline constexpr Key Color0 = FileKey("Settings", "Color0", "&H00FFFFFF", Type::Color);
inline constexpr Key Color1 = FileKey("Settings", "Color1", "&HC0E0FF", Type::Color);
inline constexpr Key Color2 = FileKey("Settings", "Color2", "&H0", Type::Color);
inline constexpr Key Color3 = FileKey("Settings", "Color3", "&HFFC0C0", Type::Color);
inline constexpr Key Color4 = FileKey("Settings", "Color4", "&H40C0", Type::Color);
inline constexpr Key ShowIcons = FileKey("Settings", "ShowIcons", "1", Type::Truth);
// 0, 1 or 2; the loading gives any other number the text colour 0.
inline constexpr Key ShowActyColors = FileKey("Settings", "ShowActyColors", "0", Type::Integer);
// The cell-size boxes, in twips; a size of 0 would hide the columns or rows it is set on. 99999
// twips (about 69 inches) is more than any screen shows: a larger cell only pushes the others out
// of reach, and sizes near the 32-bit limit overflow the grid's positions.
inline constexpr double MaxCellTwips = 99999;
inline constexpr Key DailyStdColWidth =
    FileKey("Settings", "DailyStdColWidth", "", Type::Long, 1, MaxCellTwips);
inline constexpr Key DailyStdRowHeight =
    FileKey("Settings", "DailyStdRowHeight", "", Type::Long, 1, MaxCellTwips);
inline constexpr Key WeeklyStdColWidth =
    FileKey("Settings", "WeeklyStdColWidth", "", Type::Long, 1, MaxCellTwips);
inline constexpr Key WeeklyStdRowHeight =
    FileKey("Settings", "WeeklyStdRowHeight", "", Type::Long, 1, MaxCellTwips);
inline constexpr Key AutoRefresh = FileKey("Settings", "AutoRefresh", "15", Type::Number, 0, 60);
inline constexpr Key AutoRefreshPrompt = FileKey("Settings", "AutoRefreshPrompt", "1", Type::Number);
inline constexpr Key OneRowPerUser = FileKey("Settings", "OneRowPerUser", "1", Type::Truth);
// Rows per slot times up to 32 slots: more than 99 gives a grid nobody can use.
inline constexpr Key CellsPerSlot = FileKey("Settings", "CellsPerSlot", "4", Type::Integer, 1, 99);
// The standard sizes in twips: start-up reads them with their defaults; the reset commands read
// them with the running value as the default (given on the call).
// A size of 0 would hide every day column or grid row.
inline constexpr Key StdColWidth = FileKey("Settings", "StdColWidth", "1800", Type::Long, 1);
inline constexpr Key StdRowHeight = FileKey("Settings", "StdRowHeight", "820", Type::Long, 1);
inline constexpr Key PM = FileKey("Settings", "PM", "12:00:00PM", Type::Time);
// The defaults of the activities the program creates: the first letter of the entry chosen.
inline constexpr Key ActyType = FileKey("Settings", "ActyType", "M");         // "C", "M" or "T"
inline constexpr Key ActyPriority = FileKey("Settings", "ActyPriority", "L"); // "H", "M" or "L"
inline constexpr Key ActyRegarding = FileKey("Settings", "ActyRegarding", "");

// ---- Settings file, other sections ----
inline constexpr Key SlotsCount = FileKey("Slots", "SlotsCount", "9", Type::Integer, 1, 32);
inline constexpr Key Slot = FileKey("Slots", "Slot", "", Type::Time); // Slot<n>
inline constexpr Key DurationSlot =
    FileKey("Slots", "DurationSlot", "60", Type::Integer, 0); // DurationSlot<n>
// UseSlot<n>: the slot's box in the time slots dialog is ticked; read by that dialog only.
inline constexpr Key UseSlot = FileKey("Slots", "UseSlot", "1", Type::Integer, 0, 1);
inline constexpr Key DaysOff = FileKey("DaysOff", "", "0", Type::Number); // 1 Sunday .. 7 Saturday
inline constexpr Key OffRanges = FileKey("Off", "", "");                  // weekday name
// Section "Filter": the loading shows what reads as a number other than 0 (the filter dialog's
// check boxes take only 0, 1 and 2). Users: the 12-character ACT! IDs of the selected users run
// together; read by the filter dialog only while All is not 1, always by the loading (missing
// or empty: all users).
inline constexpr Key FilterUsers = FileKey("Filter", "Users", "");
inline constexpr Key FilterType = FileKey("Filter", "Type", "1", Type::Number);         // Type<n>
inline constexpr Key FilterPriority = FileKey("Filter", "Priority", "1", Type::Number); // Priority<n>
inline constexpr Key ShowCleared = FileKey("Filter", "ShowCleared", "0", Type::Number);
inline constexpr Key FilterAll = FileKey("Filter", "All", "1", Type::Number); // 1 all users, else selected
// Section "Fields": the extra fields of the cells, rows 0 to 5 of each view (DailyField0 ..
// WeeklyNewLine5). The defaults depend on the row and are the same for both views: start-up puts
// them in gFieldDefaults, gLabelDefaults and gNewLineDefaults, and the readers give them on the call.
inline constexpr Key Fields = FileKey("Fields", "", "");
inline constexpr Key DailyField = FileKey("Fields", "DailyField", "", Type::Long); // field code, "" none
inline constexpr Key WeeklyField = FileKey("Fields", "WeeklyField", "", Type::Long);
inline constexpr Key DailyLabel = FileKey("Fields", "DailyLabel", "");
inline constexpr Key WeeklyLabel = FileKey("Fields", "WeeklyLabel", "");
inline constexpr Key DailyNewLine = FileKey("Fields", "DailyNewLine", "", Type::Number); // "1" new line
inline constexpr Key WeeklyNewLine = FileKey("Fields", "WeeklyNewLine", "", Type::Number);
inline constexpr const char* FieldRowDefaults[6] = {"27", "30", "31", "35", "", ""};
inline constexpr const char* NewLineRowDefaults[6] = {"1", "1", "0", "1", "0", "0"};
inline constexpr Key UserColor = FileKey("Colors", "", "0", Type::Color); // user name
inline constexpr Key Holiday = FileKey("Holidays", "", "");               // the holidays file: date

// ---- Settings file, the export ----
// The template's full path; its default, the shipped template in the program folder, is given on
// the call.
inline constexpr Key ExcelTemplate = FileKey("Excel", "Template", "");
// The options of a template, in the section named after the template (ReadIn, WriteIn). The
// check-box keys hold a box state: 0 unchecked, 1 checked, 2 greyed.
inline constexpr Key TemplateDateRow = FileKey("", "DateRow", "1", Type::Integer, 0, 2);
inline constexpr Key TemplateTimeCol = FileKey("", "TimeCol", "1", Type::Integer, 0, 2);
inline constexpr Key TemplateColors = FileKey("", "ExportColors", "1", Type::Integer, 0, 2);
inline constexpr Key TemplateForeColors = FileKey("", "ExportForeColors", "0", Type::Integer, 0, 2);
inline constexpr Key TemplateBorders = FileKey("", "Borders", "1", Type::Integer, 0, 2);
inline constexpr Key TemplateSizes = FileKey("", "ExportSizes", "0", Type::Integer, 0, 2);
inline constexpr Key TemplateExtraFields = FileKey("", "Tooltip", "0", Type::Integer, 0, 2);
inline constexpr Key TemplateTopLeftRow = FileKey("", "TopLeftRow", "1", Type::Long, 1);
inline constexpr Key TemplateTopLeftCol = FileKey("", "TopLeftCol", "A");
// The label in front of the export's extra-field line j: key "Label<j>" of section "Fields".
inline constexpr Key ExportLineLabel = FileKey("Fields", "Label", "");

// ---- Settings file, section "Print" ----
// Numbered keys: 0 the header, the left margin, the row limit; 1 the footer, the top and bottom
// margin, the column limit. Truth values are stored as "True" and "False". The page setup shows a footer and
// a footer size before its first OK that the printing does not assume: those are keys of their own.
inline constexpr Key PrintOrientation = FileKey("Print", "Orientation", "False"); // "True" portrait
inline constexpr Key PrintRange = FileKey("Print", "Range", "All");               // "All" or ",1,3,4,"
// Margin<n> in inches; the default, 0.25 in the user's number format, is given on the call.
inline constexpr Key PrintMargin = FileKey("Print", "Margin", "", Type::Number, 0.25, 5);
inline constexpr Key PrintLimit = FileKey("Print", "Limit", "", Type::Long); // Limit<n>; "-1" none
inline constexpr Key TitleText = FileKey("Print", "TitleText", "");          // TitleText<n>
inline constexpr Key FooterTextSetup = TitleText.WithDefault("Page &[Page]");
inline constexpr Key TitleFontName = FileKey("Print", "FontName", "Arial"); // FontName<n>, and so on
inline constexpr Key TitleFontSize = FileKey("Print", "FontSize", "14", Type::Integer);
inline constexpr Key FooterFontSizeSetup = TitleFontSize.WithDefault("10");
inline constexpr Key TitleFontItalic = FileKey("Print", "FontItalic", "False");
inline constexpr Key TitleFontBold = FileKey("Print", "FontBold", "False");
inline constexpr Key TitleFontUnderline = FileKey("Print", "FontUnderline", "False");
inline constexpr Key TitleFontStrikeThrough = FileKey("Print", "FontStrikeThrough", "False");
inline constexpr Key TitleFontForeColor = FileKey("Print", "FontForeColor", "0", Type::Color);

// ---- Registry store, section "Settings" ----
inline constexpr Key SettingsFile = RegKey("SettingsFile", "");
inline constexpr Key WeeklyView = RegKey("WeeklyView", "1", Type::Number, 0, 1);
inline constexpr Key WindowState = RegKey("WindowState", "0", Type::Integer, 0, 2);
// The window's placement in twips; their defaults depend on the screen (given on the call).
inline constexpr Key Left = RegKey("Left", "", Type::Long);
inline constexpr Key Top = RegKey("Top", "", Type::Long);
inline constexpr Key Width = RegKey("Width", "", Type::Long);
inline constexpr Key Height = RegKey("Height", "", Type::Long);
inline constexpr Key RowHeight = RegKey("RowHeight", "", Type::Long);         // RowHeight<view><row>
inline constexpr Key FixedColWidth = RegKey("FixedColWidth", "", Type::Long); // FixedColWidth<col>
// ColWidth<col>: the standard width, written when a day off becomes a working day again.
inline constexpr Key ColWidth = RegKey("ColWidth", "", Type::Long);
inline constexpr Key MiniCalTop = RegKey("MiniCalTop", "500", Type::Long);
inline constexpr Key MiniCalLeft = RegKey("MiniCalLeft", "500", Type::Long);
inline constexpr Key SupportAddress = RegKey("SupportAddress", "");

// ---- Registry store, section "Exporting": the export's hand-over to its progress program ----
inline constexpr Key ExportProgress = {Store::Registry, "Exporting", "Progress", "", Type::Number};
inline constexpr Key ExportStopped = {Store::Registry, "Exporting", "Stopped", "0", Type::Number};
inline constexpr Key ExportEnd = {Store::Registry, "Exporting", "End", ""};

// The stored value of the key (with suffix behind its name), or the key's default when it is
// missing, or when the stored value is not of the key's type and range (reported once per start,
// see StoredValueCheck.h). File keys come from the settings file gSettingsFile unless File is given.
QString Read(const Key& key, const QString& suffix = {}, const QString& File = {});
QString Read(const Key& key, int n);
// The same with a default of the reader's own.
QString ReadOr(const Key& key, const QString& def, const QString& suffix = {});
// Stores the value; false when it could not be stored.
bool Write(const Key& key, const QString& value, const QString& suffix = {});
// Removes a registry value; false when it was not there. File keys are not removed one by one.
bool Delete(const Key& key, const QString& suffix = {});
// Removes the key's whole registry section; false when it was not there.
bool DeleteSection(const Key& key);

// A file key of a section named by data (a template's options): read with its default, written.
QString ReadIn(const QString& section, const Key& key);
bool WriteIn(const QString& section, const Key& key, const QString& value);

} // namespace SettingsKeys

#pragma once
// The state of the displayed schedule that the whole main program shares, and the geometry
// that ties grid rows and columns to time slots and days.
//
// Grid geometry: row 0 holds the column titles; column 0 the slot times; in one-row-per-user
// mode column 1 the user names. Day columns follow from gFirstDayCol. Slot i takes the rows
// i * gRowsPerSlot + 1 to (i + 1) * gRowsPerSlot.
#include "platform/runtime/DateTime.h"
#include "schedule/RecordArray2D.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include "settings/Globals.h" // gSettingsFile, gIsMilitary
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// Keyed map of texts; keys compare exactly (upper and lower case differ).
using KeyedMap = QHash<QString, QString>;

extern int gUserCount;          // users of the user filter, or all ACT! users
extern rt::DateTime gFirstDate; // first displayed day, midnight
extern rt::DateTime gLastDate;  // gFirstDate + gNbDays - 1
extern int gNbSlots;
extern int gRowsPerSlot;
extern QString gSpanText;        // written into the cells an activity runs into
extern QString gSpanList;        // continuation records "row,col,forecolor|" ...
extern int gFirstDayCol;         // 1, or 2 in one-row-per-user mode
extern QString gColor0, gColor1; // backgrounds of the even and odd slot bands
extern QString gColor2;          // fixed text colour of activities
extern QString gColor3;          // background of inactive slots, holidays and days off
extern QString gColor4;          // text colour of the user names
extern int gFirstDayOfWeek;      // 1 Sunday .. 7 Saturday
extern QString gHolidaysFile;
extern QString gHolidayList; // "|date|date|..."
extern bool gShowIcons;
extern int gShowActyColors;
extern QString gUserFilter;   // 12-character user IDs run together and one blank; " " for all
extern QStringList gRowTimes; // start time text of each data row's slot, by grid row
extern std::array<QString, 12> gFieldDefaults, gLabelDefaults, gNewLineDefaults;
extern int gMainFieldID;
extern QString gShownIDs;
extern rt::DateTime gLastRefresh;
extern std::int32_t gStdColWidth;  // twips
extern std::int32_t gStdRowHeight; // twips
extern std::int32_t gAutoRefreshMs;
extern KeyedMap gGridIDs;                             // activity ID -> "row|col" of its cell
extern KeyedMap gUserNames;                           // ACT! user ID -> user name
extern KeyedMap gUserIDs;                             // user name -> ACT! user ID
extern QString gHiddenDays;                           // weekday digits of the days off
extern RecordArray2D<clsMsgSchedSlot> gSlots;         // (slot 0..gNbSlots-1, day col gFirstDayCol..Cols-1)
extern RecordArray2D<clsMsgSchedCell> gCells;         // (row 0..Rows-1, col 0..Cols-1)
extern std::shared_ptr<clsMsgSchedCell> gCalcCell;    // scratch record for slot start times
extern std::shared_ptr<clsMsgSchedCell> gCurrentCell; // the cell record acted on
extern bool gOneRowPerUser;
extern bool gCheckRecurring;
extern int gNbDays;      // 1 daily view, 7 weekly view
extern bool gRestartAct; // ACT! is closed and reopened at shutdown

// Every value above (and gSettingsFile, gIsMilitary) back to its state before start-up:
// empty text, 0, False, no records, no object; unusable stored values are reported anew.
void ResetScheduleState();

// Start-up's extra fields of the cells while section "Fields" has none: the same six for both
// views (gFieldDefaults, gNewLineDefaults, and no labels).
void SetFieldDefaults();

// Geometry rules.
int FloorDiv(long long a, long long b); // rounded down; raises Division by zero
int FirstDayColFor(bool oneRowPerUser); // 2 with the user column, else 1
int RowsPerSlotFor(bool oneRowPerUser, int userRows, int cellsPerSlot);
int GridCols();                 // gFirstDayCol + gNbDays
int GridRows();                 // gRowsPerSlot * gNbSlots + 1
int SlotFirstRow(int slot);     // slot * gRowsPerSlot + 1
int SlotLastRow(int slot);      // (slot + 1) * gRowsPerSlot
int SlotOfRow(int row);         // (row - 1) / gRowsPerSlot rounded down; row 0 gives -1
rt::DateTime DayOfCol(int col); // gFirstDate + (col - gFirstDayCol) days

// Section "Slots" of the settings file, read on every call so that a change shows at once.
// Key "Slot<n>" as a time of day; when missing, 8:00 plus n hours, which from n = 16 on lies past
// midnight (24:00, 25:00, ...) rather than wrapping to the morning.
rt::DateTime SlotStartTime(int slot);
std::optional<rt::DateTime> ReadSlotStartTime(int slot); // the same; none for a text that is no time
QString SlotDurationText(int slot);                      // key "DurationSlot<n>" in minutes; "60"

// Leading and trailing blanks removed (only blanks: a carriage return stays).
QString TrimBlanks(const QString& text);
// The seven blanks that leave room for an icon at the top left of a cell.
inline const QString kIconGap = QStringLiteral("       ");

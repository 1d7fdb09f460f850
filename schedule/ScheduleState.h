#pragma once
// The state of the displayed schedule that the whole main program shares, and the geometry
// that ties grid rows and columns to time slots and days.
//
// Grid geometry: row 0 holds the column titles; column 0 the slot times; in one-row-per-user
// mode column 1 the user names. Day columns follow from gFirstDayCol. Slot i takes the rows
// i * gRowsPerSlot + 1 to (i + 1) * gRowsPerSlot.
#include "platform/runtime/DateTime.h"
#include "platform/runtime/TextKey.h"
#include "schedule/RecordArray2D.h"
#include "schedule/SlotTimes.h"
#include "settings/Globals.h" // gSettingsFile, gIsMilitary
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// The records are held by shared references; their classes read this state.
class clsMsgSchedCell;
class clsMsgSchedSlot;

// Keyed map of texts; keys compare exactly (upper and lower case differ). Hashed by our own code:
// a load looks up every activity it files and draws (rt::TextKey says why).
class KeyedMap : public QHash<rt::TextKey, QString> {
public:
    QStringList keys() const { return {keyBegin(), keyEnd()}; }
};

// The shared values in one object, so that a reset is one assignment. The names the program
// uses (gFirstDate, gCells, ...) are references to its members.
struct ScheduleState {
    int UserCount = 0;      // users of the user filter, or all ACT! users
    rt::DateTime FirstDate; // first displayed day, midnight
    rt::DateTime LastDate;  // gFirstDate + gNbDays - 1
    int NbSlots = 0;
    int RowsPerSlot = 0;
    QString SpanText;       // written into the cells an activity runs into
    QString SpanList;       // continuation records "row,col,forecolor|" ...
    int FirstDayCol = 0;    // 1, or 2 in one-row-per-user mode
    QString Color0;         // background of the even slot bands
    QString Color1;         // background of the odd slot bands
    QString Color2;         // fixed text colour of activities
    QString Color3;         // background of inactive slots, holidays and days off
    QString Color4;         // text colour of the user names
    int FirstDayOfWeek = 0; // 1 Sunday .. 7 Saturday
    QString HolidaysFile;
    QString HolidayList; // "|date|date|..."
    bool ShowIcons = false;
    int ShowActyColors = 0;
    QString UserFilter;                 // 12-character user IDs run together and one blank; " " for all
    QStringList RowTimes;               // start time text of each data row's slot, by grid row
    std::vector<StoredSlot> SlotLayout; // the slots the grid was laid out with, gNbSlots of them
    std::array<QString, 12> FieldDefaults;
    std::array<QString, 12> LabelDefaults;
    std::array<QString, 12> NewLineDefaults;
    int MainFieldID = 0;
    QString ShownIDs;
    rt::DateTime LastRefresh;
    std::int32_t StdColWidth = 0;  // twips
    std::int32_t StdRowHeight = 0; // twips
    std::int32_t AutoRefreshMs = 0;
    KeyedMap GridIDs;                             // activity ID -> "row|col" of its cell
    KeyedMap UserNames;                           // ACT! user ID -> user name
    KeyedMap UserIDs;                             // user name -> ACT! user ID
    QString HiddenDays;                           // weekday digits of the days off
    RecordArray2D<clsMsgSchedSlot> Slots;         // (slot 0..gNbSlots-1, day col gFirstDayCol..Cols-1)
    RecordArray2D<clsMsgSchedCell> Cells;         // (row 0..Rows-1, col 0..Cols-1)
    std::shared_ptr<clsMsgSchedCell> CalcCell;    // scratch record for slot start times
    std::shared_ptr<clsMsgSchedCell> CurrentCell; // the cell record acted on
    bool OneRowPerUser = false;
    bool CheckRecurring = false;
    int NbDays = 0;          // 1 daily view, 7 weekly view
    bool RestartAct = false; // ACT! is closed and reopened at shutdown
};
inline ScheduleState gScheduleState;

inline int& gUserCount = gScheduleState.UserCount;
inline rt::DateTime& gFirstDate = gScheduleState.FirstDate;
inline rt::DateTime& gLastDate = gScheduleState.LastDate;
inline int& gNbSlots = gScheduleState.NbSlots;
inline int& gRowsPerSlot = gScheduleState.RowsPerSlot;
inline QString& gSpanText = gScheduleState.SpanText;
inline QString& gSpanList = gScheduleState.SpanList;
inline int& gFirstDayCol = gScheduleState.FirstDayCol;
inline QString& gColor0 = gScheduleState.Color0;
inline QString& gColor1 = gScheduleState.Color1;
inline QString& gColor2 = gScheduleState.Color2;
inline QString& gColor3 = gScheduleState.Color3;
inline QString& gColor4 = gScheduleState.Color4;
inline int& gFirstDayOfWeek = gScheduleState.FirstDayOfWeek;
inline QString& gHolidaysFile = gScheduleState.HolidaysFile;
inline QString& gHolidayList = gScheduleState.HolidayList;
inline bool& gShowIcons = gScheduleState.ShowIcons;
inline int& gShowActyColors = gScheduleState.ShowActyColors;
inline QString& gUserFilter = gScheduleState.UserFilter;
inline QStringList& gRowTimes = gScheduleState.RowTimes;
inline std::vector<StoredSlot>& gSlotLayout = gScheduleState.SlotLayout;
inline std::array<QString, 12>& gFieldDefaults = gScheduleState.FieldDefaults;
inline std::array<QString, 12>& gLabelDefaults = gScheduleState.LabelDefaults;
inline std::array<QString, 12>& gNewLineDefaults = gScheduleState.NewLineDefaults;
inline int& gMainFieldID = gScheduleState.MainFieldID;
inline QString& gShownIDs = gScheduleState.ShownIDs;
inline rt::DateTime& gLastRefresh = gScheduleState.LastRefresh;
inline std::int32_t& gStdColWidth = gScheduleState.StdColWidth;
inline std::int32_t& gStdRowHeight = gScheduleState.StdRowHeight;
inline std::int32_t& gAutoRefreshMs = gScheduleState.AutoRefreshMs;
inline KeyedMap& gGridIDs = gScheduleState.GridIDs;
inline KeyedMap& gUserNames = gScheduleState.UserNames;
inline KeyedMap& gUserIDs = gScheduleState.UserIDs;
inline QString& gHiddenDays = gScheduleState.HiddenDays;
inline RecordArray2D<clsMsgSchedSlot>& gSlots = gScheduleState.Slots;
inline RecordArray2D<clsMsgSchedCell>& gCells = gScheduleState.Cells;
inline std::shared_ptr<clsMsgSchedCell>& gCalcCell = gScheduleState.CalcCell;
inline std::shared_ptr<clsMsgSchedCell>& gCurrentCell = gScheduleState.CurrentCell;
inline bool& gOneRowPerUser = gScheduleState.OneRowPerUser;
inline bool& gCheckRecurring = gScheduleState.CheckRecurring;
inline int& gNbDays = gScheduleState.NbDays;
inline bool& gRestartAct = gScheduleState.RestartAct;

// Every value above (and gSettingsFile, gIsMilitary) back to its state before start-up:
// empty text, 0, False, no records, no object; unusable stored values are reported anew. The
// ACT! objects have their own release (Release_ActObjects).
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

// Leading and trailing blanks removed (only blanks: a carriage return stays).
QString TrimBlanks(const QString& text);
// The seven blanks that leave room for an icon at the top left of a cell.
inline const QString kIconGap = QStringLiteral("       ");

#include "schedule/ScheduleState.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include "settings/SettingsKeys.h"

int gUserCount = 0;
rt::DateTime gFirstDate;
rt::DateTime gLastDate;
int gNbSlots = 0;
int gRowsPerSlot = 0;
QString gSpanText;
QString gSpanList;
int gFirstDayCol = 0;
QString gColor0, gColor1, gColor2, gColor3, gColor4;
int gFirstDayOfWeek = 0;
QString gHolidaysFile;
QString gHolidayList;
bool gShowIcons = false;
int gShowActyColors = 0;
QString gUserFilter;
QStringList gRowTimes;
std::array<QString, 12> gFieldDefaults, gLabelDefaults, gNewLineDefaults;
int gMainFieldID = 0;
QString gShownIDs;
rt::DateTime gLastRefresh;
std::int32_t gStdColWidth = 0;
std::int32_t gStdRowHeight = 0;
std::int32_t gAutoRefreshMs = 0;
KeyedMap gGridIDs;
KeyedMap gUserNames;
KeyedMap gUserIDs;
QString gHiddenDays;
RecordArray2D<clsMsgSchedSlot> gSlots;
RecordArray2D<clsMsgSchedCell> gCells;
std::shared_ptr<clsMsgSchedCell> gCalcCell;
std::shared_ptr<clsMsgSchedCell> gCurrentCell;
bool gOneRowPerUser = false;
bool gCheckRecurring = false;
int gNbDays = 0;
bool gRestartAct = false;

void ResetScheduleState() {
    gUserCount = 0;
    gFirstDate = gLastDate = gLastRefresh = rt::DateTime();
    gNbSlots = gRowsPerSlot = gFirstDayCol = gFirstDayOfWeek = gShowActyColors = gMainFieldID = gNbDays = 0;
    for (QString* s : {&gSpanText, &gSpanList, &gColor0, &gColor1, &gColor2, &gColor3, &gColor4,
                       &gHolidaysFile, &gHolidayList, &gUserFilter, &gShownIDs, &gHiddenDays, &gSettingsFile})
        s->clear();
    gRowTimes.clear();
    for (auto* table : {&gFieldDefaults, &gLabelDefaults, &gNewLineDefaults})
        table->fill(QString());
    gStdColWidth = gStdRowHeight = gAutoRefreshMs = 0;
    gGridIDs.clear();
    gUserNames.clear();
    gUserIDs.clear();
    gSlots.Erase();
    gCells.Erase();
    gCalcCell.reset();
    gCurrentCell.reset();
    gShowIcons = gOneRowPerUser = gCheckRecurring = gRestartAct = gIsMilitary = false;
}

void SetFieldDefaults() {
    for (std::size_t i = 0; i < gFieldDefaults.size(); ++i) {
        gFieldDefaults[i] = QLatin1String(SettingsKeys::FieldRowDefaults[i % 6]);
        gNewLineDefaults[i] = QLatin1String(SettingsKeys::NewLineRowDefaults[i % 6]);
        gLabelDefaults[i] = QString();
    }
}

int FirstDayColFor(bool oneRowPerUser) {
    return oneRowPerUser ? 2 : 1;
}

int RowsPerSlotFor(bool oneRowPerUser, int userRows, int cellsPerSlot) {
    return oneRowPerUser ? userRows : cellsPerSlot;
}

int GridCols() {
    return gFirstDayCol + gNbDays;
}
int GridRows() {
    return gRowsPerSlot * gNbSlots + 1;
}
int SlotFirstRow(int slot) {
    return slot * gRowsPerSlot + 1;
}
int SlotLastRow(int slot) {
    return (slot + 1) * gRowsPerSlot;
}

int FloorDiv(long long a, long long b) {
    long long q = rt::IntDiv(a, b);
    if (a % b != 0 && ((a < 0) != (b < 0))) --q; // round down, not towards zero
    return static_cast<int>(q);
}

int SlotOfRow(int row) {
    return FloorDiv(row - 1, gRowsPerSlot);
}

rt::DateTime DayOfCol(int col) {
    return (gFirstDate + (col - gFirstDayCol)).DatePart();
}

std::optional<rt::DateTime> ReadSlotStartTime(int slot) {
    const QString text = SettingsKeys::Read(SettingsKeys::Slot, slot);
    // Not reduced to a time of day: from slot 16 on the default lies past midnight, after the
    // day's other slots, and must not come back as an early-morning slot.
    if (text.isEmpty()) return rt::DateTime((8.0 + slot) / 24.0);
    const auto time = rt::ParseDate(text);
    if (!time) return std::nullopt;
    return time->TimePart();
}

rt::DateTime SlotStartTime(int slot) {
    const auto time = ReadSlotStartTime(slot);
    if (!time) rt::Raise(rt::errTypeMismatch);
    return *time;
}

QString SlotDurationText(int slot) {
    return SettingsKeys::Read(SettingsKeys::DurationSlot, slot);
}

QString TrimBlanks(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

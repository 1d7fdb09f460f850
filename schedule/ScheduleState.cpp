/*
 * Resets the shared schedule values, fills the extra-field defaults and turns grid rows and
 * columns into slots and days. The geometry functions read gFirstDayCol, gNbDays, gRowsPerSlot,
 * gNbSlots and gFirstDate, so their results only hold once start-up has set those values.
 */
#include "schedule/ScheduleState.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "settings/SettingsKeys.h"
#include "settings/StoredValueCheck.h"

// Assigning the whole struct keeps its address, so every g... reference bound to a member stays
// valid after the reset.
void ResetScheduleState() {
    gScheduleState = ScheduleState();
    gSettingsFile.clear();
    gIsMilitary = false;
    SettingsKeys::ForgetReportedValues();
}

void SetFieldDefaults() {
    for (std::size_t i = 0; i < gFieldDefaults.size(); ++i) {
        // Entries 6 to 11 repeat entries 0 to 5: entry 7 takes default 1.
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
    // Example: 2 rows per slot and 10 slots give 21 rows, row 0 being the titles.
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
    // For a = -1, b = 3 the remainder is non-zero and the signs differ, so the quotient ends at
    // -1.
    if (a % b != 0 && ((a < 0) != (b < 0))) --q; // round down, not towards zero
    return static_cast<int>(q);
}

int SlotOfRow(int row) {
    return FloorDiv(row - 1, gRowsPerSlot);
}

rt::DateTime DayOfCol(int col) {
    // With gFirstDayCol 2, column 3 gives the day after gFirstDate, at midnight.
    return (gFirstDate + (col - gFirstDayCol)).DatePart();
}

QString TrimBlanks(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

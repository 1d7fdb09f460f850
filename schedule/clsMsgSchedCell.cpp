/*
 * Implements the cell record. Initialize copies gFirstDayCol and gRowsPerSlot into the record, and
 * the record's slot and day come from these copies. Time, Duration and User read shared state
 * instead: the slot layout, gCells and gOneRowPerUser. A record must be initialised before Slot,
 * Time or Duration is used.
 */
#include "schedule/clsMsgSchedCell.h"
#include "schedule/ScheduleState.h"
#include "schedule/SlotTimes.h"

void clsMsgSchedCell::Initialize(int Row, int Col, const QString& Text, const QString& ActivityID) {
    // Row 0 holds the titles, so the first slot starts at row 1.
    FirstRow_ = 1;
    FirstDayCol_ = gFirstDayCol;
    RowsPerSlot_ = gRowsPerSlot;
    Row_ = Row;
    Col_ = Col;
    if (!Text.isEmpty()) Text_ = Text;
    if (!ActivityID.isEmpty()) ActivityID_ = ActivityID;
    Initialized_ = true;
}

rt::DateTime clsMsgSchedCell::Time() const {
    return SlotStartTime(GetSlot());
}

QString clsMsgSchedCell::Text() const {
    return TrimBlanks(Text_);
}

rt::DateTime clsMsgSchedCell::DateDay() const {
    // Uses the copied first day column but the current gFirstDate.
    return (gFirstDate + (Col_ - FirstDayCol_)).DatePart();
}

int clsMsgSchedCell::Slot() const {
    return GetSlot();
}

QString clsMsgSchedCell::User() const {
    if (!gOneRowPerUser) return QString();
    // Column 1 holds the user names in this mode.
    return gCells(Row_, 1).Text();
}

bool clsMsgSchedCell::UserIs(QStringView name) const {
    // Without user rows, only an empty name matches.
    if (!gOneRowPerUser) return name.isEmpty();
    QStringView user(gCells(Row_, 1).Text_);
    while (!user.isEmpty() && user.front() == u' ')
        user = user.sliced(1);
    while (!user.isEmpty() && user.back() == u' ')
        user.chop(1);
    return user == name;
}

QString clsMsgSchedCell::Duration() const {
    return SlotDurationText(GetSlot());
}

void clsMsgSchedCell::Clear() {
    Text_.clear();
    ActivityID_.clear();
    ContactID_.clear();
    SortText_.clear();
    // RowsPerSlot_ and FirstRow_ stay, so Slot still works after a clear.
    Recurring_ = Cleared_ = HasDetails_ = Initialized_ = false;
    ForeColor_ = 0;
    IconIndex_ = 0;
}

int clsMsgSchedCell::GetSlotFromRow(int r) const {
    // With 3 rows per slot, row 4 gives (4 - 1) / 3 = 1 and row 3 gives 0. A record never
    // initialised has RowsPerSlot_ 0, and the division raises.
    return FloorDiv(r - FirstRow_, RowsPerSlot_);
}

#pragma once
// The record behind one cell of the schedule grid: what the cell stands for (activity, contact,
// flags, colours, icon, the activity running into it from an earlier slot) and, from its
// position, its day, time slot, slot start and length, and the user of its row.
//
// No error handling of its own: errors (an unreadable [Slots] time, a record never initialised
// whose RowsPerSlot is 0, a row outside gCells) reach the caller.
#include "platform/runtime/DateTime.h"
#include <QString>
#include <cstdint>

class clsMsgSchedCell {
public:
    // Binds the record to its position; empty Text or ActivityID leave the stored ones.
    void Initialize(int Row, int Col, const QString& Text, const QString& ActivityID);
    rt::DateTime Time() const; // start time of the cell's slot, as the grid was laid out (SlotTimes.h)
    int Col() const { return Col_; }
    int Row() const { return Row_; }
    void SetText(const QString& text) { Text_ = text; }
    QString Text() const;         // without leading and trailing blanks
    rt::DateTime DateDay() const; // day of the cell's column
    int Slot() const;             // slot index of the row; -1 for the title row
    rt::DateTime DateTime() const { return Time(); }
    void SetActivityID(const QString& id) { ActivityID_ = id; }
    const QString& ActivityID() const { return ActivityID_; }
    bool IsOccupied() const { return !Text_.isEmpty(); } // blanks count
    QString User() const;                                // user name of the row in one-row-per-user mode
    bool UserIs(QStringView name) const;                 // User() == name, without copying a text
    QString Duration() const;                            // slot length in minutes, as text

    bool Recurring() const { return Recurring_; }
    void SetRecurring(bool v) { Recurring_ = v; }
    bool HasDetails() const { return HasDetails_; }
    void SetHasDetails(bool v) { HasDetails_ = v; }
    bool Cleared() const { return Cleared_; }
    void SetCleared(bool v) { Cleared_ = v; }
    const QString& ContactID() const { return ContactID_; }
    void SetContactID(const QString& v) { ContactID_ = v; }
    // Index of the painted background: 1, 2 the slot bands, 3 inactive/holiday/day off, 0 none.
    std::int32_t BackColor() const { return BackColor_; }
    void SetBackColor(std::int32_t v) { BackColor_ = v; }
    std::int32_t ForeColor() const { return ForeColor_; } // BGR
    void SetForeColor(std::int32_t v) { ForeColor_ = v; }
    // 0 none, 1 call, 2 meeting, 3 to-do, 4..6 their recurring forms.
    int IconIndex() const { return IconIndex_; }
    void SetIconIndex(int v) { IconIndex_ = v; }
    const QString& SortText() const { return SortText_; }
    void SetSortText(const QString& v) { SortText_ = v; }

    bool Initialized() const { return Initialized_; }

    const QString& DependsOnActivity() const { return DependsOnActivity_; }
    void SetDependsOnActivity(const QString& v) { DependsOnActivity_ = v; }
    int DependsOnActivityX() const { return DependsOnActivityX_; } // row of that activity's cell
    void SetDependsOnActivityX(int v) { DependsOnActivityX_ = v; }
    int DependsOnActivityY() const { return DependsOnActivityY_; } // column of that activity's cell
    void SetDependsOnActivityY(int v) { DependsOnActivityY_ = v; }

    // Empties the content; the position, its copies, the continuation fields and the background
    // index stay: the background belongs to the slot band, holiday or inactive slot, which the
    // export reads after a load has cleared every cell.
    void Clear();

private:
    int GetSlotFromRow(int r) const;
    int GetSlot() const { return GetSlotFromRow(Row_); }

    int Row_ = 0;
    int Col_ = 0;
    QString Text_;
    QString ActivityID_;
    int FirstRow_ = 0;
    int FirstDayCol_ = 0;
    int RowsPerSlot_ = 0;
    bool Recurring_ = false;
    bool Cleared_ = false;
    QString ContactID_;
    std::int32_t BackColor_ = 0;
    std::int32_t ForeColor_ = 0;
    int IconIndex_ = 0;
    QString SortText_;
    bool Initialized_ = false;
    bool HasDetails_ = false;
    QString DependsOnActivity_;
    int DependsOnActivityX_ = 0;
    int DependsOnActivityY_ = 0;
};

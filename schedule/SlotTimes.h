#pragma once
// The start times and lengths of the time slots: one place for every reader (the row titles, the
// slot and cell records, the filing of activities, the inactive slots, the export).
#include "platform/runtime/DateTime.h"
#include <QString>
#include <optional>
#include <vector>

// One slot as section "Slots" of the settings file holds it.
struct StoredSlot {
    QString startText; // key "Slot<n>" as stored; "" when missing
    // The start as a time of day; when missing, 8:00 plus n hours, which from n = 16 on lies past
    // midnight (24:00, 25:00, ...) rather than wrapping to the morning. None for a text that is no
    // time.
    std::optional<rt::DateTime> start;
    QString durationText; // key "DurationSlot<n>" in minutes; "60" when missing
};
StoredSlot ReadStoredSlot(int slot);
// Slots 0 to count - 1 as stored.
std::vector<StoredSlot> ReadStoredSlots(int count);
// Slots 0 to SlotsCount - 1 as stored: the grid that the next lay-out would make.
std::vector<StoredSlot> ReadStoredLayout();
// Whether two lists of slots make the same grid: as many slots, each with the same start (to the
// second) and the same minutes.
bool SameSlots(const std::vector<StoredSlot>& a, const std::vector<StoredSlot>& b);

// The grid keeps the slots it was laid out with (gSlotLayout, taken by Initialize_Calendar) until
// it is laid out again, so that its titles, the filing of activities, the cells' times and lengths
// and what the arrow buttons show always belong to one set of slots, whatever the settings file
// holds meanwhile. A slot beyond that layout (no grid laid out yet) is read from the file.
rt::DateTime SlotStartTime(int slot);
std::optional<rt::DateTime> ReadSlotStartTime(int slot); // the same; none for a text that is no time
QString SlotDurationText(int slot);                      // its minutes as stored; "60"
// The start of slot n as the settings file held it, unchanged; when missing, 8:00 plus n hours as
// a time of day in the long time form.
QString SlotStartText(int slot);
// The start as stored, "" when missing.
QString SlotStoredStartText(int slot);

// The time of day in whole seconds, as the slot bounds compare times; a default slot start past
// midnight counts on from 86400.
int SecondOfDay(rt::DateTime t);

#pragma once
// The start times and lengths of the time slots: one place for every reader (the row titles, the
// slot and cell records, the filing of activities, the inactive slots, the export).
#include "platform/runtime/DateTime.h"
#include <QString>
#include <optional>

// Section "Slots" of the settings file, read on every call so that a change shows at once.
// Key "Slot<n>" as a time of day; when missing, 8:00 plus n hours, which from n = 16 on lies past
// midnight (24:00, 25:00, ...) rather than wrapping to the morning.
rt::DateTime SlotStartTime(int slot);
std::optional<rt::DateTime> ReadSlotStartTime(int slot); // the same; none for a text that is no time
QString SlotDurationText(int slot);                      // key "DurationSlot<n>" in minutes; "60"
// The start of slot n as the settings file holds it, unchanged; when missing, 8:00 plus n hours as
// a time of day in the long time form.
QString SlotStartText(int slot);

// The time of day in whole seconds, as the slot bounds compare times; a default slot start past
// midnight counts on from 86400.
int SecondOfDay(rt::DateTime t);

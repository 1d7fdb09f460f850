#include "schedule/SlotTimes.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ScheduleState.h"
#include "settings/SettingsKeys.h"
#include <algorithm>
#include <cmath>

namespace {

// Slot n's start when the settings file has none: 8:00 plus n hours, past midnight from n = 16 on.
rt::DateTime DefaultSlotStart(int slot) {
    return rt::DateTime((8.0 + slot) / 24.0);
}

// The start that a stored text gives slot n; none for a text that is no time.
std::optional<rt::DateTime> StartFromText(int slot, const QString& text) {
    // Not reduced to a time of day: from slot 16 on the default lies past midnight, after the
    // day's other slots, and must not come back as an early-morning slot.
    if (text.isEmpty()) return DefaultSlotStart(slot);
    const auto time = rt::ParseDate(text);
    if (!time) return std::nullopt;
    return time->TimePart();
}

// Slot n of the grid's layout, or nullptr when the grid was laid out with fewer (or not at all).
const StoredSlot* LaidOut(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= gSlotLayout.size()) return nullptr;
    return &gSlotLayout[static_cast<size_t>(slot)];
}

} // namespace

StoredSlot ReadStoredSlot(int slot) {
    StoredSlot s;
    s.startText = SettingsKeys::Read(SettingsKeys::Slot, slot);
    s.start = StartFromText(slot, s.startText);
    s.durationText = SettingsKeys::Read(SettingsKeys::DurationSlot, slot);
    return s;
}

std::vector<StoredSlot> ReadStoredSlots(int count) {
    std::vector<StoredSlot> result;
    result.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int n = 0; n < count; ++n)
        result.push_back(ReadStoredSlot(n));
    return result;
}

std::vector<StoredSlot> ReadStoredLayout() {
    return ReadStoredSlots(rt::CInt(SettingsKeys::Read(SettingsKeys::SlotsCount)));
}

bool SameSlots(const std::vector<StoredSlot>& a, const std::vector<StoredSlot>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].start.has_value() != b[i].start.has_value()) return false;
        if (a[i].start && SecondOfDay(*a[i].start) != SecondOfDay(*b[i].start)) return false;
        if (a[i].durationText != b[i].durationText) return false;
    }
    return true;
}

std::optional<rt::DateTime> ReadSlotStartTime(int slot) {
    if (const StoredSlot* s = LaidOut(slot)) return s->start;
    return StartFromText(slot, SettingsKeys::Read(SettingsKeys::Slot, slot));
}

rt::DateTime SlotStartTime(int slot) {
    const auto time = ReadSlotStartTime(slot);
    if (!time) rt::Raise(rt::errTypeMismatch);
    return *time;
}

QString SlotDurationText(int slot) {
    if (const StoredSlot* s = LaidOut(slot)) return s->durationText;
    return SettingsKeys::Read(SettingsKeys::DurationSlot, slot);
}

QString SlotStoredStartText(int slot) {
    if (const StoredSlot* s = LaidOut(slot)) return s->startText;
    return SettingsKeys::Read(SettingsKeys::Slot, slot);
}

QString SlotStartText(int slot) {
    const QString text = SlotStoredStartText(slot);
    if (!text.isEmpty()) return text;
    return rt::Format(DefaultSlotStart(slot).TimePart(), "Long Time");
}

int SecondOfDay(rt::DateTime t) {
    // A default slot start past midnight (24:00 and later) counts on beyond the day's last second.
    const int daysAfter = t.Value() >= 1.0 ? static_cast<int>(std::floor(t.Value())) : 0;
    return daysAfter * 86400 + rt::Hour(t) * 3600 + rt::Minute(t) * 60 + rt::Second(t);
}

#include "schedule/SlotTimes.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "settings/SettingsKeys.h"
#include <cmath>

namespace {

// Slot n's start when the settings file has none: 8:00 plus n hours, past midnight from n = 16 on.
rt::DateTime DefaultSlotStart(int slot) {
    return rt::DateTime((8.0 + slot) / 24.0);
}

} // namespace

std::optional<rt::DateTime> ReadSlotStartTime(int slot) {
    const QString text = SettingsKeys::Read(SettingsKeys::Slot, slot);
    // Not reduced to a time of day: from slot 16 on the default lies past midnight, after the
    // day's other slots, and must not come back as an early-morning slot.
    if (text.isEmpty()) return DefaultSlotStart(slot);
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

QString SlotStartText(int slot) {
    const QString text = SettingsKeys::Read(SettingsKeys::Slot, slot);
    if (!text.isEmpty()) return text;
    return rt::Format(DefaultSlotStart(slot).TimePart(), "Long Time");
}

int SecondOfDay(rt::DateTime t) {
    // A default slot start past midnight (24:00 and later) counts on beyond the day's last second.
    const int daysAfter = t.Value() >= 1.0 ? static_cast<int>(std::floor(t.Value())) : 0;
    return daysAfter * 86400 + rt::Hour(t) * 3600 + rt::Minute(t) * 60 + rt::Second(t);
}

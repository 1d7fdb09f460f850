#pragma once
// The user's locale: the time-format pattern and the clock mode that the row titles follow.
#include "platform/runtime/DateTime.h"
#include <QString>
#include <cstdint>
#include <optional>

namespace modLocaleINfo {

constexpr std::int32_t LOCALE_USER_DEFAULT = 0;
constexpr std::int32_t LOCALE_STIMEFORMAT = 4099; // the time-format pattern, as "h:mm:ss tt" or "HH:mm:ss"

// The locale's text for LCType, or "" when the locale has none. The locale is always the
// user's; LCType LOCALE_STIMEFORMAT is the one the program asks for.
QString GetUserLocaleInfo(std::int32_t LCID, std::int32_t LCType);
// True when the user's time pattern uses the 24-hour symbol "H".
bool isMilitary();
// The time of t for a row title: "H:nn" on a 24-hour clock (gIsMilitary), else "Medium Time".
QString FormatTime(rt::DateTime t);

// Tests give the time pattern here instead of the system locale's; nothing goes back to it.
void SetTimeFormatForTesting(std::optional<QString> pattern);

} // namespace modLocaleINfo

#pragma once
// The entries of the "Jump to:" list and the day each one stands for.
#include "platform/runtime/DateTime.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace JumpTo {

inline const QString kPickADate = QStringLiteral("Pick a date...");
inline const QString kToday = QStringLiteral("Today");

// The 16 entries in list order, the empty one first.
const QStringList& Entries();

// The target day of an entry, computed from today T (its time of day is dropped). Calendar
// months and years keep the day of the month, or take the target month's last day when it is
// shorter. Nothing for the empty entry, for "Pick a date..." (the mini calendar answers it) and
// for a text that is no entry.
std::optional<rt::DateTime> TargetDate(const QString& entry, rt::DateTime T);

} // namespace JumpTo

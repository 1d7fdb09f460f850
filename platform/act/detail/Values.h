#pragma once
// Conversions between QVariant and the stored field values, with the runtime's errors.
#include "platform/runtime/DateTime.h"
#include <QString>
#include <QVariant>

namespace act::detail {

// Lets a QVariant holding rt::DateTime convert to text (rt::CStr) and to a number (the serial).
void RegisterDateTimeVariant();

// A whole number in [lo, hi]: text must be a number (Type mismatch), values beyond 32 bits
// raise Overflow, values outside the range raise Invalid procedure call or argument.
int ToInt(const QVariant& v, int lo, int hi);
// A date-time from rt::DateTime, QDateTime, QDate, a serial number or a date text.
rt::DateTime ToDate(const QVariant& v);
QString ToText(const QVariant& v);

[[noreturn]] void RaiseNoField(const char* table, int field);
[[noreturn]] void RaiseReadOnly(int field);
[[noreturn]] void RaiseNoCurrentRecord();
[[noreturn]] void RaiseNotEditing();

} // namespace act::detail

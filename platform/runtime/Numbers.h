#pragma once
// Numbers from text: decimal and the "&H" hexadecimal form.
#include <QString>
#include <cstdint>

namespace rt {

// The numeric prefix of a text (0 when there is none); never raises.
double Val(const QString& text);
// The whole text as a number; raises Type mismatch when it is not one.
double CDbl(const QString& text);
// Rounded half to even; raise Overflow out of range and Type mismatch on text that is no number.
std::int32_t CLng(const QString& text);
std::int32_t CLng(double value);
std::int16_t CInt(const QString& text);
std::int16_t CInt(double value);
bool IsNumeric(const QString& text);

// Turns the shortcut for plain decimal integers off (and on again), so that a test can hold
// both ways of converting side by side.
void SetNumberFastPathForTesting(bool on);

} // namespace rt

#pragma once
#include <QString>

namespace modDataValidation {
// Key-press filter of the numeric text boxes: the character code to keep, or 0 (after a beep)
// to drop a key that is neither in ValidChars (without regard to case) nor Backspace.
int ValidateText(int KeyAscii, const QString& ValidChars);
} // namespace modDataValidation

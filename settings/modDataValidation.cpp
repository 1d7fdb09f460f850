/*
 * Keeps or drops one typed character by comparing upper-cased forms against the allowed set plus
 * Backspace. Any runtime error is reported with the module, the function and the last step
 * reached.
 */
#include "modDataValidation.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/RuntimeError.h"

namespace modDataValidation {

int ValidateText(int KeyAscii, const QString& ValidChars) {
    int result = 0;
    // The step reached, set before each step so the error report names where it failed.
    int line = 0;
    try {
        line = 10;
        // Backspace is appended to every set, so editing keys pass whatever ValidChars holds.
        const QString allowed = ValidChars.toUpper() + QChar(8);
        line = 20;
        // Raising jumps to the catch, which reports the error; result stays 0, so the key is
        // dropped.
        if (KeyAscii < 0 || KeyAscii > 0xFFFF) rt::Raise(rt::errInvalidCall); // no such character
        const QString typed = QString(QChar(char16_t(KeyAscii))).toUpper();
        line = 30;
        if (allowed.contains(typed)) {
            result = KeyAscii;
        } else {
            rt::Beep();
            result = 0;
        }
    } catch (...) {
        rt::ReportError({"modDataValidation", "Function", "ValidateText"}, line);
    }
    return result;
}

} // namespace modDataValidation

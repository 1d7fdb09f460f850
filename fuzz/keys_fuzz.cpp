// The key notation. Any sequence parses or raises error 5, never more strokes than it can stand
// for; any text made literal types one plain key per character, never a modifier, and never
// Return, Tab, Escape or Backspace, whatever control characters the text holds.
#include "fuzz/FuzzCheck.h"
#include "platform/desktop/KeyNotation.h"
#include "platform/runtime/RuntimeError.h"
#include <QList>
#include <X11/keysym.h>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        (void)desk::ParseKeys(text);
    } catch (const rt::RuntimeError& e) {
        FUZZ_CHECK(e.Number() == rt::errInvalidCall);
    }

    const std::vector<desk::KeyStroke> strokes = desk::ParseKeys(desk::EscapeLiteral(text));
    FUZZ_CHECK(strokes.size() == size_t(text.toUcs4().size()));
    for (const desk::KeyStroke& k : strokes) {
        FUZZ_CHECK(k.modifiers == desk::modNone);
        FUZZ_CHECK(k.keysym != XK_Return && k.keysym != XK_Tab && k.keysym != XK_Escape &&
                   k.keysym != XK_BackSpace);
    }
    return 0;
}

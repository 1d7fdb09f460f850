/*
 * Sends synthetic keyboard events to the X server through the XTest extension. Each public call
 * opens its own display connection, which the unique_ptr closes on return. Press turns a keysym
 * into a keycode and adds Shift when the symbol sits on the shifted level. It then holds Alt and
 * Shift around one press and release, and syncs before returning.
 */
#include "X11Keys.h"
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <memory>

namespace kvtest {

namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

KeySym SymOf(const QString& key) {
    // For printable ASCII, the keysym value equals the character code, so single characters skip
    // the name lookup. Anything else, such as "Tab", is taken as a keysym name.
    if (key.size() == 1 && key[0].unicode() >= 0x20 && key[0].unicode() < 0x7f) return key[0].unicode();
    return XStringToKeysym(key.toLatin1().constData());
}

void Tap(Display* d, KeyCode code, bool down) {
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
}

bool Press(Display* d, KeySym sym, bool shift, bool alt) {
    const KeyCode code = XKeysymToKeycode(d, sym);
    // A keysym that no key produces gives keycode 0, and the press is refused.
    if (code == 0) return false;
    // Characters that sit on the shifted level of their key need Shift.
    if (XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym) shift = true;
    const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
    const KeyCode altCode = XKeysymToKeycode(d, XK_Alt_L);
    // Modifiers go down before the key and come up in reverse order, so the key event is seen with
    // both held.
    if (alt) Tap(d, altCode, true);
    if (shift) Tap(d, shiftCode, true);
    Tap(d, code, true);
    Tap(d, code, false);
    if (shift) Tap(d, shiftCode, false);
    if (alt) Tap(d, altCode, false);
    // XSync makes the server take all events before the connection closes on return.
    XSync(d, False);
    return true;
}

} // namespace

bool FocusWindow(unsigned long window) {
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return false;
    XSetInputFocus(display.get(), window, RevertToParent, CurrentTime);
    XSync(display.get(), False);
    return true;
}

bool PressKey(const QString& key, bool shift, bool alt) {
    DisplayPtr display(XOpenDisplay(nullptr));
    return display && Press(display.get(), SymOf(key), shift, alt);
}

bool TypeText(const QString& text) {
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return false;
    for (QChar c : text)
        if (!Press(display.get(), SymOf(QString(c)), false, false)) return false;
    return true;
}

} // namespace kvtest

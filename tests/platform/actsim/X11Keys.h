#pragma once
// Real key presses on the X display through XTest, as the activity-dialog filler sends them.
// Tests only; needs DISPLAY.
#include <QString>

namespace kvtest {

// Gives the window the keyboard focus (there is no window manager under Xvfb).
bool FocusWindow(unsigned long window);
// One key with modifiers held: a character ('a', 'D', '/') or an X keysym name ("Tab", "Right").
bool PressKey(const QString& key, bool shift = false, bool alt = false);
// Each character of the text as typed, Shift where the character needs it.
bool TypeText(const QString& text);

} // namespace kvtest

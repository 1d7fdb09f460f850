#pragma once
// A text box's KeyPress handler: each typed character reaches it as KeyAscii (8 for
// Backspace); a handler that sets KeyAscii to 0 drops the key. Other keys (arrows, Tab) pass.
#include <QWidget>
#include <cstdint>
#include <functional>

void OnKeyPress(QWidget* box, std::function<void(std::int16_t& KeyAscii)> handler);

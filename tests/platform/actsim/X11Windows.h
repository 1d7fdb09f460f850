#pragma once
// Finds another process's top-level windows on the X display and asks one to close, as a window
// manager's close button does. Tests only; needs DISPLAY.
#include <QString>
#include <cstdint>
#include <optional>

namespace kvtest {

struct X11Window {
    unsigned long id = 0;
    QString instanceName, className;  // WM_CLASS
    QString title;                    // _NET_WM_NAME, else WM_NAME
    bool mapped = false;
};

// The mapped top-level window of the process `pid`, if it has one.
std::optional<X11Window> FindWindowOfProcess(std::int64_t pid);
// Sends WM_DELETE_WINDOW; false when the display cannot be opened.
bool AskToClose(unsigned long window);

}  // namespace kvtest

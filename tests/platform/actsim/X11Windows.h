#pragma once
// Finds another process's top-level windows on the X display and asks one to close, as a window
// manager's close button does. Tests only; needs DISPLAY.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kvtest {

struct X11Window {
    unsigned long id = 0;
    QString instanceName, className; // WM_CLASS
    QString title;                   // _NET_WM_NAME, else WM_NAME
    bool mapped = false;
};

// The mapped top-level window of the process `pid`, if it has one.
std::optional<X11Window> FindWindowOfProcess(std::int64_t pid);
// Every mapped top-level window of the process (or every one, mapped or not), in stacking order.
std::vector<X11Window> WindowsOfProcess(std::int64_t pid, bool mappedOnly = true);
// WM_TRANSIENT_FOR of the window, 0 when it has none.
unsigned long TransientFor(unsigned long window);
// Every window below the window, depth first; `mapped` tells whether it is viewable.
std::vector<X11Window> Descendants(unsigned long window);
// Sends WM_DELETE_WINDOW; false when the display cannot be opened.
bool AskToClose(unsigned long window);

} // namespace kvtest

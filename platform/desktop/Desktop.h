#pragma once
// The X11 desktop as the filler sees it: top-level windows, their descendants, class names,
// texts, owners and visibility, and bringing a window to the foreground. Works with and
// without a window manager. One connection to the display per object.
#include <QString>
#include <vector>

typedef struct _XDisplay Display;

namespace desk {

using WindowId = unsigned long; // an X window; 0 for none

class Desktop {
public:
    // Opens the display named by DISPLAY; raises an error when it cannot be opened.
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    Display* Connection() const { return display_; }

    // Top-level windows in the server's stacking order, bottom first. Under a window manager
    // these are its clients (_NET_CLIENT_LIST), not the frames it wraps them in.
    std::vector<WindowId> TopLevelWindows() const;
    // Every descendant of the window, depth first, each window before its own children.
    std::vector<WindowId> Descendants(WindowId window) const;

    // WM_CLASS: the class part, or the instance part when the class is empty.
    QString ClassName(WindowId window) const;
    // _NET_WM_NAME as UTF-8, else WM_NAME.
    QString Text(WindowId window) const;
    // The owner (WM_TRANSIENT_FOR) of a top-level window, else the parent of a child window;
    // 0 for a top-level window without an owner.
    WindowId ParentOrOwner(WindowId window) const;
    // Mapped and viewable (its ancestors are mapped too).
    bool IsVisible(WindowId window) const;

    // Raises the window and gives it the input focus, asking the window manager where one
    // runs; true when the focus is on the window (or inside it) within a few seconds.
    bool Foreground(WindowId window) const;
    // The window that has the input focus, 0 for none.
    WindowId FocusWindow() const;

    // True when a window manager that follows the extended hints runs.
    bool HasWindowManager() const;

private:
    Display* display_ = nullptr;
    void* previousHandler_ = nullptr; // the process's X error handler before ours
};

} // namespace desk

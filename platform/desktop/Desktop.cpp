#include "Desktop.h"
#include "XProperty.h"
#include "platform/runtime/RuntimeError.h"
#include <QDeadlineTimer>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace desk {

namespace {

// Long enough for a loaded window manager to hand the focus over.
constexpr int kFocusWaitMs = 3000;
constexpr int kFocusPollMs = 10;

// Windows come and go while we look at them; a window that vanished is simply skipped.
int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

std::vector<WindowId> Children(Display* d, WindowId window, WindowId* parentOut = nullptr) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    std::vector<WindowId> out;
    if (XQueryTree(d, window, &root, &parent, &children, &n)) {
        out.assign(children, children + n);
        if (parentOut) *parentOut = parent == root ? 0 : parent;
    }
    if (children) XFree(children);
    return out;
}

bool HasWmState(Display* d, WindowId window) {
    return PropertyExists(d, window, "WM_STATE");
}

// Under a window manager without a client list, a child of the root is the manager's frame:
// the client is the first window below it that carries WM_STATE.
WindowId ClientOf(Display* d, WindowId window) {
    if (HasWmState(d, window)) return window;
    for (WindowId child : Children(d, window)) {
        const WindowId client = ClientOf(d, child);
        if (client) return client;
    }
    return 0;
}

void CollectDescendants(Display* d, WindowId window, std::vector<WindowId>& out) {
    for (WindowId child : Children(d, window)) {
        out.push_back(child);
        CollectDescendants(d, child, out);
    }
}

} // namespace

Desktop::Desktop() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) rt::Raise(rt::errInvalidCall, QStringLiteral("Cannot open the X display"));
    previousHandler_ = reinterpret_cast<void*>(XSetErrorHandler(IgnoreXErrors));
}

Desktop::~Desktop() {
    XCloseDisplay(display_);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previousHandler_));
}

bool Desktop::HasWindowManager() const {
    const Window root = DefaultRootWindow(display_);
    const auto check = WindowProperty(display_, root, "_NET_SUPPORTING_WM_CHECK");
    if (check.empty()) return false;
    // A manager that died leaves the property behind; its check window is gone then.
    const auto self = WindowProperty(display_, check.front(), "_NET_SUPPORTING_WM_CHECK");
    return !self.empty() && self.front() == check.front();
}

std::vector<WindowId> Desktop::TopLevelWindows() const {
    const Window root = DefaultRootWindow(display_);
    if (HasWindowManager()) {
        for (const char* list : {"_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST"}) {
            auto clients = WindowProperty(display_, root, list);
            if (!clients.empty()) return clients;
        }
    }
    std::vector<WindowId> out;
    for (WindowId child : Children(display_, root)) {
        const WindowId client = ClientOf(display_, child);
        out.push_back(client ? client : child);
    }
    return out;
}

std::vector<WindowId> Desktop::Descendants(WindowId window) const {
    std::vector<WindowId> out;
    CollectDescendants(display_, window, out);
    return out;
}

QString Desktop::ClassName(WindowId window) const {
    XClassHint hint{};
    if (!XGetClassHint(display_, window, &hint)) return {};
    QString name = QString::fromLocal8Bit(hint.res_class ? hint.res_class : "");
    if (name.isEmpty()) name = QString::fromLocal8Bit(hint.res_name ? hint.res_name : "");
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return name;
}

QString Desktop::Text(WindowId window) const {
    const QString utf8 = Utf8Property(display_, window, "_NET_WM_NAME");
    if (!utf8.isEmpty()) return utf8;
    return TextProperty(display_, window, XA_WM_NAME);
}

WindowId Desktop::ParentOrOwner(WindowId window) const {
    Window owner = 0;
    if (XGetTransientForHint(display_, window, &owner) && owner && owner != DefaultRootWindow(display_)) {
        // Transient for its own group leader means transient for the application, not a window.
        const auto leader = WindowProperty(display_, window, "WM_CLIENT_LEADER");
        if (leader.empty() || leader.front() != owner) return owner;
    }
    WindowId parent = 0;
    Children(display_, window, &parent);
    // A managed top-level window sits in the window manager's frame: that is no parent.
    if (parent && HasWmState(display_, window)) return 0;
    return parent;
}

bool Desktop::IsVisible(WindowId window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

WindowId Desktop::FocusWindow() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}

bool Desktop::Foreground(WindowId window) const {
    if (!window || !IsVisible(window)) return false;
    const Window root = DefaultRootWindow(display_);
    if (HasWindowManager()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager: the user asked for it, no focus-stealing guard
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(display_, window);
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    }
    XSync(display_, False);
    const QDeadlineTimer deadline(kFocusWaitMs);
    for (;;) {
        for (WindowId w = FocusWindow(); w && w != root;) {
            if (w == window) return true;
            WindowId parent = 0;
            Children(display_, w, &parent);
            w = parent;
        }
        if (deadline.hasExpired()) return false;
        QThread::msleep(kFocusPollMs);
    }
}

} // namespace desk

/*
 * Looks up X windows for the tests: the windows belonging to a process, a window's transient
 * owner, all windows below a window, and a polite close request. WindowsOfProcess walks down from
 * the root until it meets a window carrying _NET_WM_PID, and it never looks inside such a window.
 * Describe fills an X11Window with the class hint, the title and whether the window is viewable.
 * Each public function opens and closes its own display connection, so no state is kept between
 * calls.
 */
#include "X11Windows.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <functional>
#include <memory>

namespace kvtest {

namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Reads one 32-bit CARDINAL item and returns nullopt for any other shape. For format-32
// properties, Xlib hands items back as C longs, hence the unsigned long read.
std::optional<unsigned long> CardinalProperty(Display* d, Window w, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> out;
    // The length argument of 1 is counted in 32-bit units, so at most one value is fetched.
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        out = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return out;
}

QString Title(Display* d, Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    // Prefers the UTF-8 _NET_WM_NAME, reading up to 1024 32-bit units (4096 bytes). When that is
    // absent or empty, it falls back to WM_NAME through XFetchName.
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    if (data) XFree(data);
    if (title.isEmpty()) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    return title;
}

} // namespace

namespace {

X11Window Describe(Display* d, Window w) {
    X11Window out;
    out.id = w;
    XClassHint hint{};
    if (XGetClassHint(d, w, &hint)) {
        out.instanceName = QString::fromLocal8Bit(hint.res_name);
        out.className = QString::fromLocal8Bit(hint.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    out.title = Title(d, w);
    XWindowAttributes attributes;
    // IsViewable requires the window and all of its ancestors to be mapped, so a child inside a
    // hidden parent reads as not mapped.
    out.mapped = XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable;
    return out;
}

std::vector<Window> Children(Display* d, Window w) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    std::vector<Window> out;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) out.assign(children, children + n);
    if (children) XFree(children);
    return out;
}

// Depth-first, with each window listed before its own children, whether mapped or not.
void CollectDescendants(Display* d, Window w, std::vector<X11Window>& out) {
    for (Window child : Children(d, w)) {
        out.push_back(Describe(d, child));
        CollectDescendants(d, child, out);
    }
}

} // namespace

std::vector<X11Window> WindowsOfProcess(std::int64_t pid, bool mappedOnly) {
    std::vector<X11Window> found;
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return found;
    Display* d = display.get();
    // Under a window manager the program's window sits inside the manager's frame.
    const std::function<void(Window, int)> visit = [&](Window w, int depth) {
        const auto windowPid = CardinalProperty(d, w, "_NET_WM_PID");
        if (windowPid) {
            // A window tagged with another pid is dropped together with its whole subtree.
            if (static_cast<std::int64_t>(*windowPid) != pid) return;
            X11Window described = Describe(d, w);
            if (described.mapped || !mappedOnly) found.push_back(described);
            return;
        }
        if (depth < 3)
            for (Window child : Children(d, w))
                visit(child, depth + 1);
    };
    for (Window w : Children(d, DefaultRootWindow(d)))
        visit(w, 0);
    return found;
}

std::optional<X11Window> FindWindowOfProcess(std::int64_t pid) {
    const auto all = WindowsOfProcess(pid);
    if (all.empty()) return std::nullopt;
    // The first match in tree walk order.
    return all.front();
}

unsigned long TransientFor(unsigned long window) {
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return 0;
    Window owner = 0;
    // Returns 0 when there is no display or no WM_TRANSIENT_FOR hint.
    return XGetTransientForHint(display.get(), window, &owner) ? owner : 0;
}

std::vector<X11Window> Descendants(unsigned long window) {
    std::vector<X11Window> out;
    DisplayPtr display(XOpenDisplay(nullptr));
    if (display) CollectDescendants(display.get(), window, out);
    return out;
}

// Sends WM_DELETE_WINDOW as a WM_PROTOCOLS client message, the way a window manager asks a window
// to close. A true result only means the message was sent, not that the window closed.
bool AskToClose(unsigned long window) {
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return false;
    Display* d = display.get();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
    return true;
}

} // namespace kvtest

#include "X11Windows.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <memory>

namespace kvtest {

namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

std::optional<unsigned long> CardinalProperty(Display* d, Window w, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> out;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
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
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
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

}  // namespace

std::optional<X11Window> FindWindowOfProcess(std::int64_t pid) {
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) return std::nullopt;
    Display* d = display.get();
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    std::optional<X11Window> found;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return std::nullopt;
    for (unsigned int i = 0; i < n && !found; ++i) {
        const Window w = children[i];
        const auto windowPid = CardinalProperty(d, w, "_NET_WM_PID");
        if (!windowPid || static_cast<std::int64_t>(*windowPid) != pid) continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d, w, &attributes) || attributes.map_state != IsViewable) continue;
        XClassHint hint{};
        if (!XGetClassHint(d, w, &hint)) continue;
        X11Window out;
        out.id = w;
        out.instanceName = QString::fromLocal8Bit(hint.res_name);
        out.className = QString::fromLocal8Bit(hint.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
        out.title = Title(d, w);
        out.mapped = true;
        found = out;
    }
    if (children) XFree(children);
    return found;
}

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

}  // namespace kvtest

#include "RealInput.h"
#include "platform/desktop/Desktop.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <algorithm>

namespace kvtest {

RealInput::RealInput() : display_(XOpenDisplay(nullptr)) {}

RealInput::~RealInput() {
    if (display_) XCloseDisplay(display_);
}

void RealInput::Flush() {
    XSync(display_, False);
}

void RealInput::MoveTo(QPoint at) {
    XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
    Flush();
}

void RealInput::Button(int button, bool down) {
    XTestFakeButtonEvent(display_, unsigned(button), down ? True : False, CurrentTime);
    Flush();
}

void RealInput::Key(const char* keysym, bool down) {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    Flush();
}

void RealInput::Click(QPoint at) {
    MoveTo(at);
    Button(1, true);
    Button(1, false);
}

void RealInput::DoubleClick(QPoint at) {
    MoveTo(at);
    for (int i = 0; i < 2; ++i) {
        Button(1, true);
        Button(1, false);
    }
}

QImage RealInput::PointerImage(QPoint* hotSpot) {
    XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
    if (!cursor) return {};
    if (hotSpot) *hotSpot = QPoint(cursor->xhot, cursor->yhot);
    QImage image(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < cursor->height; ++y)
        for (int x = 0; x < cursor->width; ++x)
            image.setPixel(x, y, QRgb(cursor->pixels[y * cursor->width + x] & 0xffffffffUL));
    XFree(cursor);
    return image;
}

unsigned long RealInput::WindowTitled(const QString& text) {
    const desk::Desktop desktop;
    for (desk::WindowId w : desktop.TopLevelWindows())
        if (desktop.Text(w) == text && desktop.IsVisible(w)) return w;
    return 0;
}

namespace {
// The child of the root that holds the window: the window manager's frame, or the window itself.
Window TopOf(Display* d, Window w) {
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
        if (children) XFree(children);
        if (parent == root || parent == 0) return w;
        w = parent;
    }
}
} // namespace

QPoint RealInput::Origin(unsigned long window) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
}

QRect RealInput::FrameRect(unsigned long window) {
    const Window top = TopOf(display_, window);
    XWindowAttributes a{};
    if (!top || !XGetWindowAttributes(display_, top, &a)) return {};
    return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

bool RealInput::TopAt(unsigned long window, QPoint at) {
    const Window top = TopOf(display_, window);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!top || !XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &n))
        return false;
    Window hit = 0;
    for (unsigned int i = n; i-- > 0 && !hit;) { // top first
        XWindowAttributes a{};
        if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
            QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width).contains(at))
            hit = children[i];
    }
    if (children) XFree(children);
    return hit == top;
}

bool RealInput::StackedAbove(unsigned long a, unsigned long b) {
    const Window topA = TopOf(display_, a), topB = TopOf(display_, b);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!topA || !topB || !XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &n))
        return false;
    // Bottom first.
    Window* const end = children + n;
    const auto ia = std::find(children, end, topA), ib = std::find(children, end, topB);
    const bool above = ia != end && ib != end && ia > ib;
    XFree(children);
    return above;
}

bool SamePixels(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull() || a.size() != b.size()) return false;
    const QImage ca = a.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 cb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < ca.height(); ++y)
        for (int x = 0; x < ca.width(); ++x)
            if (ca.pixel(x, y) != cb.pixel(x, y)) return false;
    return true;
}

} // namespace kvtest

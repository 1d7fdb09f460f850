#include "XProperty.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <memory>

namespace desk {

namespace {

struct XFreer {
    void operator()(void* p) const {
        if (p) XFree(p);
    }
};

// Long enough for any title or client list.
constexpr long kMaxLongs = 65536;

struct Property {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    std::unique_ptr<unsigned char, XFreer> data;
};

Property Get(Display* d, unsigned long window, unsigned long property, Atom type) {
    Property p;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, property, 0, kMaxLongs, False, type, &p.type, &p.format, &p.count,
                           &after, &data) != Success)
        return {};
    p.data.reset(data);
    return p;
}

} // namespace

bool PropertyExists(Display* d, unsigned long window, const char* name) {
    return Get(d, window, XInternAtom(d, name, False), AnyPropertyType).type != None;
}

std::vector<unsigned long> WindowProperty(Display* d, unsigned long window, const char* name) {
    const Property p = Get(d, window, XInternAtom(d, name, False), XA_WINDOW);
    if (p.type != XA_WINDOW || p.format != 32 || !p.data) return {};
    // Format 32 arrives as longs, whatever the size of a long.
    const auto* ids = reinterpret_cast<const unsigned long*>(p.data.get());
    return {ids, ids + p.count};
}

QString Utf8Property(Display* d, unsigned long window, const char* name) {
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Property p = Get(d, window, XInternAtom(d, name, False), utf8);
    if (p.type != utf8 || p.format != 8 || !p.data) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(p.data.get()), qsizetype(p.count));
}

QString TextProperty(Display* d, unsigned long window, unsigned long property) {
    const Property p = Get(d, window, property, AnyPropertyType);
    if (p.format != 8 || !p.data) return {};
    const auto* bytes = reinterpret_cast<const char*>(p.data.get());
    if (p.type == XA_STRING) return QString::fromLatin1(bytes, qsizetype(p.count));
    if (p.type == XInternAtom(d, "UTF8_STRING", False)) return QString::fromUtf8(bytes, qsizetype(p.count));
    XTextProperty text{p.data.get(), p.type, p.format, p.count};
    char** list = nullptr;
    int n = 0;
    QString out;
    if (Xutf8TextPropertyToTextList(d, &text, &list, &n) >= Success && list) {
        if (n > 0) out = QString::fromUtf8(list[0]);
        XFreeStringList(list);
    }
    return out;
}

} // namespace desk

/*
 * Writes X11 properties on the native windows of Qt widgets, using the display connection Qt's X11
 * application already holds. Both functions return without effect when there is no X11 connection
 * (no application object, or a platform other than X11) or no widget. Each change is flushed at
 * once, so other X clients see it without waiting for the event loop.
 */
#include "NativeWindows.h"
#include <QGuiApplication>
#include <QWidget>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace actsim {

namespace {

Display* X11Display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

} // namespace

void SetWindowClass(QWidget* window, const QByteArray& instanceName, const QByteArray& className) {
    Display* d = X11Display();
    if (!d || !window) return;
    // WM_CLASS holds two NUL-terminated strings back to back, instance then class, so each '\0' is
    // part of the value: for example "actsim\0ACT3.0FrameClass\0".
    const QByteArray value = instanceName + '\0' + className + '\0';
    XChangeProperty(d, static_cast<Window>(window->winId()), XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value.constData()),
                    static_cast<int>(value.size()));
    XFlush(d);
}

void MakeNamedNativeChild(QWidget* widget, const QString& name) {
    if (!widget) return;
    Display* d = X11Display();
    if (!d) return;
    widget->setAttribute(Qt::WA_DontCreateNativeAncestors);
    widget->setAttribute(Qt::WA_NativeWindow);
    // The top-level window is created first, so the child has a native window to be created under,
    // while WA_DontCreateNativeAncestors keeps the widgets in between from becoming native.
    widget->window()->winId();
    const auto w = static_cast<Window>(widget->winId());
    // WM_NAME is written as a Latin-1 STRING and _NET_WM_NAME as UTF-8, so characters outside
    // Latin-1 survive only in the latter.
    const QByteArray latin = name.toLatin1();
    const QByteArray utf8 = name.toUtf8();
    XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin.constData()),
                    static_cast<int>(latin.size()));
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.constData()),
                    static_cast<int>(utf8.size()));
    XFlush(d);
}

} // namespace actsim

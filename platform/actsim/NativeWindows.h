#pragma once
// X11 properties other programs read of the stand-in's windows. Off X11 (the offscreen platform)
// these do nothing.
#include <QString>

class QWidget;

namespace actsim {

// Sets the class hint (WM_CLASS) of a top-level widget's window, which Qt otherwise gives every
// window of the program alike; creates the window when needed.
void SetWindowClass(QWidget* window, const QByteArray& instanceName, const QByteArray& className);

// Makes the widget a native child window of the nearest native ancestor (mapped only while the
// widget is visible) whose name (WM_NAME and _NET_WM_NAME) is `name`, as a desktop control has one.
void MakeNamedNativeChild(QWidget* widget, const QString& name);

} // namespace actsim

/*
 * Builds a small window for desktop-level tests: two labelled line edits, a label with a native
 * window, and a native panel holding a native child. ShowAndWait shows it and waits until the
 * desktop sees the label's window; Activate brings it to the front and focuses the first edit;
 * TextAfterMarker types a marker and returns what the edits received. The free functions set a
 * native title, set an X class hint, and, when KV_TEST_WM is set, wait until a window manager
 * shows windows.
 */
#include "ProbeWindow.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/KeySender.h"
#include <QDeadlineTimer>
#include <QFormLayout>
#include <QTest>
#include <QWindow>

// Xlib's macros clash with Qt's names: after every Qt header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kvtest {

ProbeWindow::ProbeWindow(const QString& title, QWidget* owner)
    : QWidget(owner, owner ? Qt::Dialog : Qt::Window) {
    setWindowTitle(title);
    auto* form = new QFormLayout(this);
    alpha = new QLineEdit(this);
    alpha->setObjectName("alpha");
    date = new QLineEdit(this);
    date->setObjectName("date");
    auto* alphaLabel = new QLabel("&Alpha:", this);
    // The & in each label text marks its mnemonic, and the buddy makes that mnemonic move focus to
    // the edit.
    alphaLabel->setBuddy(alpha);
    auto* dateLabel = new QLabel("&Date:", this);
    dateLabel->setBuddy(date);
    form->addRow(alphaLabel, alpha);
    form->addRow(dateLabel, date);
    forLabel = new QLabel("Scheduled for:", this);
    // Native windows give the label, the panel and the child inside the panel window ids of their
    // own that the desktop code can look up.
    forLabel->setAttribute(Qt::WA_NativeWindow);
    form->addRow(forLabel);
    panel = new QWidget(this);
    panel->setAttribute(Qt::WA_NativeWindow);
    panel->setMinimumSize(40, 20);
    deepChild = new QWidget(panel);
    deepChild->setAttribute(Qt::WA_NativeWindow);
    deepChild->setGeometry(0, 0, 10, 10);
    form->addRow(panel);
    resize(360, 200);
}

bool ProbeWindow::ShowAndWait() {
    show();
    SetNativeText(forLabel, "Scheduled &for:");
    if (!QTest::qWaitForWindowExposed(this, 10000)) return false;
    desk::Desktop desktop;
    const QDeadlineTimer deadline(10000);
    // Polls every 10 ms for up to 10 s; the last check gives the result.
    while (!desktop.IsVisible(forLabel->winId()) && !deadline.hasExpired())
        QTest::qWait(10);
    return desktop.IsVisible(forLabel->winId());
}

bool ProbeWindow::Activate() {
    // Focus is set only after Qt sees the window active, so the typed marker lands in alpha.
    if (!desk::Desktop().Foreground(winId())) return false;
    if (!QTest::qWaitFor([this] { return isActiveWindow(); }, 10000)) return false;
    alpha->setFocus();
    return true;
}

QString ProbeWindow::TextAfterMarker() {
    desk::Desktop desktop;
    desk::KeySender(desktop).Send("#");
    // The marker may reach either edit, so both texts are joined; on timeout the text so far is
    // returned with a note, so the test's failure shows what did arrive.
    if (!QTest::qWaitFor([this] { return (alpha->text() + date->text()).contains('#'); }, 10000))
        return alpha->text() + date->text() + " (the marker did not arrive)";
    return alpha->text() + date->text();
}

void SetNativeText(QWidget* widget, const QString& text) {
    // winId() creates the native window, so windowHandle() is not null.
    widget->winId();
    widget->windowHandle()->setTitle(text);
}

void SetWindowClass(QWidget* window, const char* instance, const char* className) {
    const WId id = window->winId();
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    // XClassHint takes char pointers, so the names are copied into writable arrays.
    QByteArray name(instance), klass(className);
    XClassHint hint{name.data(), klass.data()};
    XSetClassHint(d, id, &hint);
    XCloseDisplay(d);
}

bool WindowManagerAsked() {
    return !qEnvironmentVariableIsEmpty("KV_TEST_WM");
}

bool WaitForWindowManager() {
    // When no window manager was asked for, there is nothing to wait for.
    if (!WindowManagerAsked()) return true;
    desk::Desktop desktop;
    const QDeadlineTimer deadline(30000);
    while (!desktop.HasWindowManager()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(20);
    }
    // The manager announces itself before it handles every map request: it is ready once a
    // window of ours that asks to be shown gets shown.
    Display* d = desktop.Connection();
    // Each attempt maps the probe window, syncs and waits up to 1 s for it to show; if it does
    // not, the window is unmapped and mapped again until the 30 s deadline, which the wait for the
    // manager has already drawn on.
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 20, 20, 0, 0, 0);
    bool shown = false;
    while (!shown && !deadline.hasExpired()) {
        XMapWindow(d, probe);
        XSync(d, False);
        const QDeadlineTimer attempt(1000);
        while (!(shown = desktop.IsVisible(probe)) && !attempt.hasExpired())
            QTest::qWait(10);
        if (!shown) XUnmapWindow(d, probe);
    }
    // The probe is destroyed whatever the result.
    XDestroyWindow(d, probe);
    XSync(d, False);
    return shown;
}

} // namespace kvtest

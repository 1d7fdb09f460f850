#pragma once
// A small window of the test's own to type into and to find on the display: two labelled line
// edits reached by Alt+letter, and a native child window carrying an X window text, as the
// controls of another program's dialog do.
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace kvtest {

class ProbeWindow : public QWidget {
public:
    explicit ProbeWindow(const QString& title, QWidget* owner = nullptr);

    QLineEdit* alpha; // "&Alpha:"
    QLineEdit* date;  // "&Date:"
    QLabel* forLabel; // native child with the X window text "Scheduled &for:"
    QWidget* panel;   // native child holding a native grandchild
    QWidget* deepChild;

    // Shows the window and waits until the X server has mapped it.
    bool ShowAndWait();
    // Brings the shown window to the foreground, waits until it is active and puts the
    // keyboard focus into its first field.
    bool Activate();
    // Types a "#" into the window and waits until it is in one of the fields: every key that
    // other programs sent before it has arrived by then. The fields' text, run together.
    QString TextAfterMarker();
};

// Gives a native widget's X window a text (_NET_WM_NAME and WM_NAME), as a control's caption.
void SetNativeText(QWidget* widget, const QString& text);

// Gives a window its own WM_CLASS (Qt gives every window of the process the same).
void SetWindowClass(QWidget* window, const char* instance, const char* className);

// Under a window manager (KV_TEST_WM set by the private display), waits until it runs;
// true at once without one.
bool WaitForWindowManager();
bool WindowManagerAsked();

} // namespace kvtest

#pragma once
// The main window's menus, buttons and dialogs worked as a person works them: clicks through the
// X server, on a display of the test's own.
#include "tests/support/RealInput.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace kvtest {

// The middle of a widget on the screen now.
inline QPoint MiddleOf(const QWidget& w) {
    return w.mapToGlobal(w.rect().center());
}

// Clicks the menu's title on the bar and, once the menu stands open, its item. What the item does
// (a modal dialog among it) runs in the caller's next wait.
inline bool ChooseFromMenu(RealInput& input, QMenuBar& bar, QMenu& menu, QAction& item) {
    input.Click(bar.mapToGlobal(bar.actionGeometry(menu.menuAction()).center()));
    if (!QTest::qWaitFor([&] { return menu.isVisible() && menu.windowHandle()->isExposed(); }, 10000))
        return false;
    input.Click(menu.mapToGlobal(menu.actionGeometry(&item).center()));
    return true;
}

// Works the modal dialog of that class from inside its own loop once it stands placed on the
// screen; a dialog that never gets there is rejected, so that no test waits on it. Whether the
// work was done is told through done.
template <class Dialog> class WorkWhenShown {
public:
    WorkWhenShown(RealInput& input, std::function<bool(Dialog&)> work) {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this, &input, work] {
            auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            poll_.stop();
            done = QTest::qWaitForWindowExposed(dlg) && WaitUntilPlaced(input, *dlg) && work(*dlg);
            if (!done) dlg->reject();
        });
        poll_.start();
    }
    bool done = false;

private:
    QTimer poll_;
};

} // namespace kvtest

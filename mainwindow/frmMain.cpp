// The window itself: its construction, its placement in twips and its window events; the other
// members live in the frmMain*.cpp file of their topic.
#include "frmMain.h"
#include "mainwindow/frmMainShared.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/RuntimeError.h"
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>

namespace {

using namespace frmMainShared;

// The window's design size: a client area of 10680 by 6600 twips under the menu bar.
constexpr int kDesignWidth = 10680;
constexpr int kDesignHeight = 6600;

} // namespace

QPixmap ImageList::ListImages(int index) const {
    rt::CheckIndex(index, 1, Count());
    return images_[std::size_t(index - 1)];
}

// ---------------------------------------------------------------------------------------------
// Construction: the controls and menus of the window as it stands before start-up.

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");
    setWindowTitle(rt::App().title);
    CreateMenus();
    CreateControls();
    ConnectDialogMenus();
    ConnectDaysOffMenus();
    // The design size: the client area under the menu bar.
    resize(kDesignWidth / Tpx(), kDesignHeight / Tpy() + menuBar()->sizeHint().height());
    LayoutControls();
}

frmMain::~frmMain() = default;

// ---------------------------------------------------------------------------------------------
// The window's placement in twips, as the registry store keeps it: the position of its frame's
// corner, and the size inside the frame. The frame is the window manager's and unknown until the
// window is shown, so a size with the frame would grow by it at every start.

int frmMain::Left() const {
    return frameGeometry().x() * Tpx();
}
int frmMain::Top() const {
    return frameGeometry().y() * Tpy();
}
int frmMain::Width() const {
    return width() * Tpx();
}
int frmMain::Height() const {
    return height() * Tpy();
}
void frmMain::SetLeft(int twips) {
    move(twips / Tpx(), frameGeometry().y());
}
void frmMain::SetTop(int twips) {
    move(frameGeometry().x(), twips / Tpy());
}
void frmMain::SetWidth(int twips) {
    resize(std::max(1, twips / Tpx()), height());
}
void frmMain::SetHeight(int twips) {
    resize(width(), std::max(1, twips / Tpy()));
}

int frmMain::WindowState() const {
    if (isMinimized()) return 1;
    if (isMaximized()) return 2;
    return 0;
}

void frmMain::SetWindowState(int state) {
    switch (state) {
    case 0:
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case 1:
        // A maximized window comes back maximized.
        setWindowState(windowState() | Qt::WindowMinimized);
        break;
    case 2:
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    default:
        rt::Raise(380, QStringLiteral("Invalid property value"));
    }
}

// ---------------------------------------------------------------------------------------------
// Window events.

bool frmMain::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QMainWindow::event(e);
}

void frmMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        PlacementChanged();
        Form_Resize();
    }
}

void frmMain::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    PlacementChanged();
}

void frmMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    PlacementChanged();
    Form_Resize();
}

// A window manager reports the maximized state before the new size, and the normal state before
// the size it restores: the last placement taken while the window reads as normal is its own. A
// window framed first while maximized keeps what the window manager restores it to, since
// between the restored state and the restored size the window reads as normal yet is not.
void frmMain::PlacementChanged() {
    if (WindowState() != 0) {
        fitWhenFramed_ = false;
        return;
    }
    if (fitWhenFramed_ && frameGeometry() != geometry()) {
        fitWhenFramed_ = false;
        FitIntoScreen();
    }
    normalPlacement_ = Placement();
}

std::array<int, 4> frmMain::NormalPlacement() const {
    if (WindowState() == 0 || !normalPlacement_) return Placement();
    return *normalPlacement_;
}

bool frmMain::eventFilter(QObject* watched, QEvent* e) {
    if (watched == cboGoTo && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            std::int16_t keyAscii = 13;
            cboGoTo_KeyPress(keyAscii);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

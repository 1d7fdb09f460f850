/*
 * Builds the window's View menu, Tools menu and toolbar from a store of auxiliary commands, making
 * the actions for every view once, at construction. Picking a view swaps the shared toolbar and
 * Tools menu over to that view's prebuilt actions, and the test hooks read and trigger whatever is
 * currently shown.
 */
#include "AuxViews.h"
#include "AuxCommands.h"
#include <QActionGroup>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QToolBar>

namespace actsim {

namespace {

QAction* CommandAction(const AuxCommand& c, bool large, QObject* parent) {
    auto* a = new QAction(c.menuText.isEmpty() ? c.name : c.menuText, parent);
    a->setToolTip(c.tooltip);
    // The large icon is used only for toolbar items and only when its file exists; a missing icon
    // file leaves the action with its text alone.
    const QString icon = large && QFileInfo::exists(c.largeIcon) ? c.largeIcon : c.icon;
    if (QFileInfo::exists(icon)) a->setIcon(QIcon(icon));
    // The command is captured by value, so the action keeps working after the store it came from
    // is gone.
    QObject::connect(a, &QAction::triggered, parent, [c] {
        // Started on its own, in its working folder, like any program ACT! launches.
        QProcess::startDetached(c.program, {}, c.folder);
    });
    return a;
}

} // namespace

AuxViews::AuxViews(QMainWindow& window, const AuxCommandStore& store) : QObject(&window) {
    QMenu* viewMenu = window.menuBar()->addMenu("&View");
    // The exclusive action group keeps exactly one view checked in the menu.
    auto* group = new QActionGroup(this);
    const QStringList names = AuxViewNames();
    for (int v = 1; v <= kAuxViewCount; ++v) {
        QAction* a = viewMenu->addAction(names[v - 1], this, [this, v] { SetCurrentView(v); });
        a->setCheckable(true);
        group->addAction(a);
        viewActions_[v - 1] = a;
        for (const AuxCommand& c : store.Toolbar(v))
            toolbarItems_[v - 1] << CommandAction(c, true, this);
        for (const AuxCommand& c : store.ToolsMenu(v))
            menuItems_[v - 1] << CommandAction(c, false, this);
    }
    tools_ = window.menuBar()->addMenu("&Tools");
    toolbar_ = window.addToolBar("Toolbar");
    toolbar_->setObjectName("auxToolbar");
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->setIconSize(QSize(32, 32));
    Show();
}

void AuxViews::SetCurrentView(int view) {
    if (view < 1 || view > kAuxViewCount) return;
    current_ = view;
    Show();
}

void AuxViews::Show() {
    viewActions_[current_ - 1]->setChecked(true);
    // clear only takes the actions off the toolbar and the menu; they stay owned by this object
    // and are reused when the view is shown again.
    toolbar_->clear();
    toolbar_->setWindowTitle(AuxViewNames()[current_ - 1] + " toolbar");
    toolbar_->addActions(toolbarItems_[current_ - 1]);
    tools_->clear();
    tools_->addActions(menuItems_[current_ - 1]);
    // A view with nothing in its Tools menu disables the menu instead of hiding it.
    tools_->setEnabled(!menuItems_[current_ - 1].isEmpty());
}

void AuxViewsHooks::SelectView(int view) {
    views_.SetCurrentView(view);
}

static QStringList Texts(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions)
        out << a->text();
    return out;
}

QStringList AuxViewsHooks::ToolbarTexts() {
    return Texts(views_.Toolbar()->actions());
}

QStringList AuxViewsHooks::ToolsMenuTexts() {
    return Texts(views_.ToolsMenu()->actions());
}

bool AuxViewsHooks::ClickToolbar(const QString& text) {
    for (QAction* a : views_.Toolbar()->actions())
        if (a->text() == text) {
            a->trigger();
            return true;
        }
    return false;
}

} // namespace actsim

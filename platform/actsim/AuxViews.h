#pragma once
// The stand-in's six views as far as the auxiliary commands need them: a "View" menu to pick
// one, and the picked view's toolbar and Tools menu holding the commands placed there. What is
// placed is read once, when the window is made, as ACT! does.
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace actsim {

class AuxCommandStore;

class AuxViews : public QObject {
    Q_OBJECT
public:
    AuxViews(QMainWindow& window, const AuxCommandStore& store);

    int CurrentView() const { return current_; }
    void SetCurrentView(int view); // 1 to 6
    QToolBar* Toolbar() const { return toolbar_; }
    QMenu* ToolsMenu() const { return tools_; }

private:
    void Show();

    std::array<QList<QAction*>, 6> toolbarItems_, menuItems_;
    std::array<QAction*, 6> viewActions_{};
    QToolBar* toolbar_;
    QMenu* tools_;
    int current_ = 1;
};

// Test hooks: what the shown toolbar and Tools menu hold, and a click on one of their items.
class AuxViewsHooks : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kalvendo.ActSim.AuxViewsHooks")
public:
    explicit AuxViewsHooks(AuxViews& views) : views_(views) {}

public slots:
    void SelectView(int view);
    QStringList ToolbarTexts();
    QStringList ToolsMenuTexts();
    bool ClickToolbar(const QString& text);

private:
    AuxViews& views_;
};

} // namespace actsim

#pragma once
// The stand-in ACT!'s main window: the contacts of the current lookup, the current contact and
// its tabs, the Activities tab as its filter lists it, with the selected row.
#include <QMainWindow>

class QLabel;
class QTabWidget;
class QTreeWidget;

namespace actsim {

class Session;
class Service;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Session& session, Service* service, QWidget* parent = nullptr);

    // Shown in the status bar (e.g. a database named on the command line that would not open).
    void ShowNote(const QString& text);
    // The program ends because it was told to (actCmdExit): closing the window then is no
    // user's wish to close ACT!.
    void SetEndingByCommand() { endingByCommand_ = true; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OpenDatabase();
    void AddPreferencesMenu();
    void UpdateCaption();
    void FillContacts();
    void ShowCurrent();
    void ShowTab();
    void FillActivities();
    void ShowSelection();

    Session& session_;
    Service* service_;
    QTreeWidget* contactList_;
    QLabel* lookupLabel_;
    QLabel* contactLabel_;
    QTabWidget* tabs_;
    QLabel* filterLabel_;
    QTreeWidget* activityList_;
    bool updating_ = false;
    bool endingByCommand_ = false; // the views are being filled from the session, not changed by the user
};

} // namespace actsim

#pragma once
// "Filter Calendar": which activities the grid shows, by type, by priority, cleared or not, and
// whose (all ACT! users or the users selected). It rewrites section "Filter" and tells the main
// window through the seam: SettingsChanged (reload the grid) and CalendarChanged (the user
// selection changed: rebuild the user rows first). The flags are set by the user's changes only.
#include "dialogs/LoadedControls.h"
#include "dialogs/SettingsDialog.h"
#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QRadioButton;
struct MainWindowSeam;

class frmFilter : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmFilter(MainWindowSeam& main);

    QGroupBox* fraTypes = nullptr;
    std::array<QCheckBox*, 3> chkType{}; // calls, meetings, to-dos (ACT! type codes 0 to 2)
    QGroupBox* fraPriorities = nullptr;
    std::array<QCheckBox*, 3> chkPriority{}; // high, medium, low (ACT! priority codes 0 to 2)
    QCheckBox* chkShowCleared = nullptr;
    QGroupBox* fraUsers = nullptr;
    std::array<QRadioButton*, 2> optUsers{}; // 0 "Selected users", 1 "All users"
    // One entry per ACT! user: the name, and the user's number in ACT!'s user list as item data.
    QListWidget* lstUsers = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void chkType_Click(std::int16_t Index);
    void chkPriority_Click(std::int16_t Index);
    void chkShowCleared_Click();
    void optUsers_Click(std::int16_t Index);
    void lstUsers_Click();

private:
    void FillUsers(const QString& Users);
    QString SelectedUserIDs() const;

    MainWindowSeam& main_;
    LoadedControls loaded_;
    bool filling_ = false; // the code sets the choice or the selection: no change of the user's
};

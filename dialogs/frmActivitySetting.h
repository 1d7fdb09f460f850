#pragma once
// "Default Activity": the type that a double click on an empty cell schedules, and the priority
// and regarding text handed to the filler for every new activity (keys ActyType, ActyPriority and
// ActyRegarding of section "Settings"). It sets none of the main window's flags.
#include "dialogs/LoadedControls.h"
#include "dialogs/SettingsDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class frmActivitySetting : public SettingsDialog {
    Q_OBJECT
public:
    frmActivitySetting();

    QGroupBox* fraChoose = nullptr;
    QLabel* lblType = nullptr;
    QComboBox* cboType = nullptr; // "Call", "Meeting", "To-do"
    QLabel* lblPriority = nullptr;
    QComboBox* cboPriority = nullptr; // "High", "Medium", "Low"
    QLabel* lblRegarding = nullptr;
    QLineEdit* txtRegarding = nullptr;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    LoadedControls loaded_;
};

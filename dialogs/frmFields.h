#pragma once
// "Extra Fields to be displayed": up to six extra fields per view under the contact in each grid
// cell, each with a label and whether it starts a new line (section "Fields"). Control k is row k
// of the daily view for k = 0 to 5 and row k - 6 of the weekly view for k = 6 to 11. OK rewrites
// the section and reports a change through the seam's SettingsChanged.
#include "dialogs/LoadedControls.h"
#include "dialogs/SettingsDialog.h"
#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
struct MainWindowSeam;

class frmFields : public SettingsDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 12;

    explicit frmFields(MainWindowSeam& main);

    QTabWidget* mstView = nullptr; // "Daily view", "Weekly view"
    std::array<QGroupBox*, 2> fraFields{};
    std::array<QComboBox*, kRows> cboFields{}; // item data: the field code
    std::array<QLineEdit*, kRows> txtLabel{};
    std::array<QCheckBox*, kRows> chkNewLine{};
    QLabel* lblEnter = nullptr;   // "Label"
    QLabel* lblNewLine = nullptr; // "Line"

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    // The one pair of column headings stands over the rows of the view on display.
    void ShowHeadingsOverCurrentView();
    bool ShowsLoadedCode(int k) const;
    QString ChosenCode(int k) const;

    MainWindowSeam& main_;
    LoadedControls loaded_;
    std::array<QString, kRows> code_; // the field code each row loaded
    std::array<QGridLayout*, 2> grids_{};
};

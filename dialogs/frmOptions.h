#pragma once
// "Calendar settings": the general display and behaviour settings of the grid, section
// [Settings]. OK checks every box first, then writes the section in one save, sets the running
// values and the main window's flags; the window redraws once the dialog has closed. Only "Set"
// acts on the grid at once.
#include "dialogs/LoadedControls.h"
#include "dialogs/SettingsDialog.h"
#include "settings/SettingsKeys.h"
#include <QStringList>
#include <array>
#include <cstdint>

class ColorBox;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
struct MainWindowSeam;

class frmOptions : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmOptions(MainWindowSeam& main);

    QTabWidget* mstOptions = nullptr;
    QLineEdit* txtSpan = nullptr;
    QCheckBox* chkRecurring = nullptr;
    std::array<QRadioButton*, 2> optDisplay{};
    std::array<QRadioButton*, 2> opt1stday{};
    std::array<ColorBox*, 5> picColor{};
    std::array<QRadioButton*, 3> optUseColor{};
    QPushButton* cmdUserColor = nullptr;
    QCheckBox* chkShowicons = nullptr;
    QPushButton* cmdReset = nullptr;
    std::array<QRadioButton*, 2> optRows{};
    QLineEdit* txtCellsPerSlot = nullptr;
    std::array<QLineEdit*, 4> txtSize{};
    std::array<QPushButton*, 4> cmdSet{};
    QLineEdit* txtRefresh = nullptr;
    QCheckBox* chkPrompt = nullptr;

    bool Loading = false;

    void Form_Load();
    void picColor_DblClick(int Index);
    void cmdReset_Click();
    void cmdUserColor_Click();
    void cmdSet_Click(int Index);
    // False (after its message) when the auto-refresh box holds no minutes from 0 to 60.
    bool txtRefresh_Validate();
    void cmdOK_Click();
    void cmdCancel_Click();
    // The close box and Esc discard the changes as Cancel does.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildGeneral();
    void BuildColors();
    void BuildCells();
    void BuildRefresh();
    QStringList Values() const;
    void UpdateFlags();
    // A number box of the Cells tab: the key its text must suit, and its name for the message.
    struct NumberBoxRule {
        QLineEdit* box;
        const SettingsKeys::Key& key;
        QString name;
    };
    NumberBoxRule SizeBoxRule(int Index) const;
    bool CheckNumberBox(const NumberBoxRule& rule);
    bool CheckBoxes();
    void WriteSection();

    MainWindowSeam& main_;
    LoadedControls loaded_;
    QStringList loadedValues_; // Values() when the filling ended
    bool otherChange_ = false; // a colour picked, Reset, or the user colours saved
};

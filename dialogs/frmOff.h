#pragma once
// "Inactive Time Slots": a week grid of the time slots in which a click marks a slot inactive
// (painted with gColor3) or active again; OK writes section "Off", one key of ranges per weekday.
#include "dialogs/SettingsDialog.h"
#include <array>

class QLabel;
struct MainWindowSeam;
namespace grid {
class FlexGrid;
}

class frmOff : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmOff(MainWindowSeam& main);

    QLabel* lblClick = nullptr;
    grid::FlexGrid* msgOff = nullptr;

    void Form_Load();
    void Write_Titles();
    void msgOff_Click();
    void Scan_Grid();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The range text of day column 1 to 7 as Scan_Grid built it (with its leading ",").
    const QString& RangeText(int Col) const { return ranges_.at(Col); }

private:
    QString DayName(int Col) const;

    MainWindowSeam& main_;
    std::array<QString, 8> ranges_;
};

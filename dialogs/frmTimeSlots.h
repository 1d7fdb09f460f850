#pragma once
// "Time Slots": up to 32 slots, each a start time, a length in minutes and a box saying it is in
// use; the ticked boxes always run unbroken from the first row. Section [Slots], written in one
// save. The grid keeps the slots it shows until it is laid out again (a restart, a change of view,
// a jump to a date); OK tells the user to restart when it stored slots the grid does not show.
#include "dialogs/SettingsDialog.h"
#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimeEdit;

class frmTimeSlots : public SettingsDialog {
    Q_OBJECT
public:
    frmTimeSlots();

    static constexpr int kRows = 32;
    static constexpr int kStep = 3500; // twips between the two columns of rows
    QGroupBox* fraTimeslot = nullptr;
    std::array<QCheckBox*, kRows> chkTimeSlot{};
    std::array<QTimeEdit*, kRows> dtpSlot{};
    std::array<QLineEdit*, kRows> txtDuration{};
    std::array<QLabel*, 2> lblStart{};
    std::array<QLabel*, 2> lblDuration{};
    QPushButton* cmdMore = nullptr;

    bool Loading = false;
    std::int16_t LoadedSlotsCount = 9;

    void Form_Load();
    void chkTimeSlot_Click(int Index);
    void Update_CheckBox(int L);
    int GetLastChecked() const;
    void cmdMore_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // The dialog's width in twips.
    int WidthTwips() const { return width_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void SetWidthTwips(int twips);
    void SetRowEnabled(int n, bool on);
    void SetSecondColumnVisible(bool on);
    // Brings row n into view (the second column shown when it lies there) and focuses control.
    void ShowRow(int n, QWidget* control);
    // False (after the message, focus on the row) when a ticked slot starts before the one
    // above it ends, or when the minutes of a ticked slot are no length.
    bool CheckOverlaps();
    // False after the message naming slot n, with the focus in its minutes box, when they are no
    // length.
    bool CheckMinutes(int n);

    int width_ = 0;
    int filled_ = 0; // rows the filling gave their stored values
};

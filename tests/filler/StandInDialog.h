#pragma once
// A frame window of ACT!'s frame class with a "Schedule Activity" dialog of the same fields and
// access keys as ACT!'s, in the test's own process: what Tolvik looks for and types into.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <vector>

namespace kvtest {

class StandInDialog : public QDialog {
public:
    explicit StandInDialog(QWidget* frame);
    ~StandInDialog() override;

    QComboBox* type;        // "&Type:" Call, Meeting, To-do
    QLineEdit* date;        // "&Date:"
    QLineEdit* time;        // "T&ime:"
    QLineEdit* duration;    // "D&uration:"
    QLineEdit* regarding;   // "&Regarding:"
    QComboBox* priority;    // "&Priority:" High, Medium, Low
    QCheckBox* selectUsers; // "&Select users": shows the scheduled-for field
    QLabel* forLabel;       // "Scheduled &for:", a native child carrying that window text
    QLineEdit* forUser;

    // Every key pressed inside the dialog, as key and modifiers.
    std::vector<QKeyCombination> keys;

    // Shows frame and dialog and waits until both are on the display.
    bool ShowAndWait();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A top-level window whose WM_CLASS is ACT!'s frame class.
class StandInFrame : public QWidget {
public:
    StandInFrame();
};

} // namespace kvtest

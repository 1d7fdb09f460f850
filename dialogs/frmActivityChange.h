#pragma once
// Asks whether a change to one occurrence of a recurring activity applies to this occurrence,
// to the whole series, or is cancelled. The answer goes to the seam's RecurringChoice:
// 0 "Instance", 1 "All", 2 "Cancel"; closing it any other way answers 2.
#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
struct MainWindowSeam;

class frmActivityChange : public QDialog {
    Q_OBJECT
public:
    explicit frmActivityChange(MainWindowSeam& main);

    QLabel* lbl1 = nullptr;
    std::array<QPushButton*, 3> cmdResponse{};

    void Form_Load();
    void cmdResponse_Click(std::int16_t Index);

private:
    MainWindowSeam& main_;
};

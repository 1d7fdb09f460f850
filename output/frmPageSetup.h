#pragma once
// "Page Setup": margins, rows and columns per page, and the header and footer texts with their
// fonts and colours, stored in section [Print] on OK.
#include "output/modPrint.h"
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class frmPageSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmPageSetup(QWidget* parent = nullptr);

    QGroupBox* fraMargins = nullptr;
    QLabel* lblMargin[2] = {};
    QLineEdit* txtMargin[2] = {};
    QGroupBox* fraNumberRows = nullptr;
    QLabel* lblMax[2] = {};
    QLineEdit* txtNum[2] = {};
    QGroupBox* fraHeader[2] = {};
    QTextEdit* rtfHeader[2] = {};
    QPushButton* cmdFont[2] = {};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    TitleFont Title[2]; // the record of each title: 0 header, 1 footer

    void Form_Load();
    void txtMargin_KeyPress(int Index, std::int16_t& KeyAscii);
    void txtMargin_Validate(int Index, bool& Cancel);
    void txtNum_KeyPress(int Index, std::int16_t& KeyAscii);
    void cmdFont_Click(int Index);
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowTitle(int Index); // the box's text in the record's font and colour, centred

    bool filled_[2] = {false, false}; // what the opening read completely; only that is stored
    bool validating_ = false;
};

#pragma once
// "Print": printer, orientation, copies and pages; prints the schedule grid once per copy.
#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
struct MainWindowSeam;

class frmPrint : public QDialog {
    Q_OBJECT
public:
    // Prints the main window's schedule grid; owned by the main window.
    explicit frmPrint(MainWindowSeam& main);

    QGroupBox* fraPrinter = nullptr;
    QLabel* lblPrinters = nullptr;
    QComboBox* cboPrinters = nullptr;
    QGroupBox* fraOrientation = nullptr;
    QRadioButton* optOrientation[3] = {}; // 1 portrait, 2 landscape
    QGroupBox* fraNumber = nullptr;
    QLineEdit* txtCopies = nullptr;
    QToolButton* updCopiesUp = nullptr; // the up-down buttons of updCopies
    QToolButton* updCopiesDown = nullptr;
    QGroupBox* fraPageRange = nullptr;
    QRadioButton* optRange[2] = {};
    QLineEdit* txtRange = nullptr;
    QLabel* lblNum = nullptr;
    QPushButton* cmdPageSetup = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void optRange_Click(int Index);
    void txtRange_KeyPress(std::int16_t& KeyAscii);
    void updCopies_UpClick();
    void updCopies_DownClick();
    void cmdPageSetup_Click();
    void cmdCancel_Click();
    void cmdOK_Click();
    void Invalid_Range();
    // The list names too many pages apart from each other to be stored: says so, focus on the list.
    void Too_Long_Range();
    // The copies box holds no whole number of copies in range: says so, focus on the box.
    void Invalid_Copies();
    // The page list names none of the total pages: says so, focus on the list.
    void No_Pages(int total);

    // The page numbers First to Last in decimal, joined by "," (raises Overflow past 16 bits).
    static QString Treat(const QString& First, const QString& Last);
    // The stored form of a page list (",1,3,5,6,7," for "1,3,5-7"), or nothing when the list
    // is not valid; the ends of a run are whole page numbers from 0 to 32767.
    static std::optional<QString> ExpandRange(const QString& list);

private:
    MainWindowSeam& main_;
};

#pragma once
// "Export Settings": the template and the export options, kept per template in the settings file
// (a section named after the template, Extract_Name) with the template itself in [Excel]; OK
// stores them and runs the export.
#include "schedule/MainWindowSeam.h"
#include <QDialog>
#include <QString>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The template file's name without its folder and its extension: the name of its settings
// section. A name without "." shows the error box and gives "".
QString Extract_Name(const QString& Path);
// The shipped template in the program folder, the default of [Excel] Template.
QString DefaultTemplate();

class frmExport : public QDialog {
    Q_OBJECT
public:
    explicit frmExport(MainWindowSeam& Main, QWidget* parent = nullptr);

    QGroupBox* fraTemplate = nullptr;
    QLineEdit* txtTemplate = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QGroupBox* fraOptions = nullptr;
    QCheckBox* chkDateRow = nullptr;
    QCheckBox* chkTimeCol = nullptr;
    QCheckBox* chkUserCol = nullptr; // checked and never shown: the user column is always exported
    QCheckBox* chkColors = nullptr;
    QCheckBox* chkForeColor = nullptr;
    QCheckBox* chkCellSize = nullptr;
    QCheckBox* chkBorders = nullptr;
    QCheckBox* chkTooltip = nullptr;
    QGroupBox* fraTopCell = nullptr;
    QLabel* lblRow = nullptr;
    QLineEdit* txtTopLeftRow = nullptr;
    QLabel* lblColumn = nullptr;
    QLineEdit* txtTopLeftCol = nullptr;
    QLabel* lblWarning = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void Form_Load();
    void Populate();
    void cmdBrowse_Click();
    void txtTopLeftCol_KeyPress(std::int16_t& KeyAscii);
    void txtTopLeftRow_KeyPress(std::int16_t& KeyAscii);
    // Leaving the box while it is empty: false (after a beep) keeps the focus there.
    bool txtTopLeftRow_Validate();
    bool txtTopLeftCol_Validate();
    // The top-left cell lies where the grid fits the sheet; else a message naming the limit,
    // and the box has the focus.
    bool TopLeftCellFits();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    MainWindowSeam& Main_;
    bool leaveRefused_ = false; // the last attempt to leave an empty box was refused
};

#pragma once
// "Days Off": the weekly days off (section "DaysOff", keys 1 Sunday to 7 Saturday) and the
// holidays file. The main window takes the days off at its next start; it gets the new holiday
// list at once through the seam's Get_Holidays.
#include "dialogs/LoadedControls.h"
#include "dialogs/SettingsDialog.h"
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
struct MainWindowSeam;

class frmHolidays : public SettingsDialog {
    Q_OBJECT
public:
    explicit frmHolidays(MainWindowSeam& main);

    QString Descr; // handed back by frmDescr

    QTabWidget* mstHolidays = nullptr; // "Weekly Days Off", "Holidays"
    QGroupBox* fraCheck = nullptr;
    std::array<QCheckBox*, 8> chkday{}; // 1 Sunday .. 7 Saturday
    QTreeWidget* lvwHol = nullptr;      // "Date", "Description"
    QDateEdit* dtpHol = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;

    void Form_Load();
    void chkday_Click(int Index);
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // The user changed something in the dialog (whether OK stores a change is another matter).
    bool Changed() const { return changed_; }

    // Shows the description dialog; tests put their own answer in its place.
    std::function<void(QString& Descr)> AskDescription;

    // After OK, Cancel or the close box: the restart notice when OK stored a change (of the days
    // off or the holidays); Cancel and the close box store nothing.
    void done(int r) override;

private:
    QTreeWidgetItem* AddRow(int index, const QString& date, const QString& description);
    QByteArray FileBytes() const;

    MainWindowSeam& main_;
    LoadedControls loaded_;
    bool loading_ = false;
    bool changed_ = false;
    bool holidaysLoaded_ = false; // the list holds the file: only then may OK rewrite it
    bool unloaded_ = false;
    bool restartWaits_ = false; // OK stored days off or holidays that differ from those before
    QSet<QString> knownDates_;
    QByteArray loadedBytes_;   // the file as OK would write what was loaded
    QStringList beforeHeader_; // lines of the file that are no holiday, before its "[Holidays]"
    QStringList keptFirst_;    // lines of the file that are no holiday, before the first one
};

#pragma once
// Kalvendo's main window: the schedule grid with the navigation above it, the menus, start-up
// and shutdown, and ACT!'s close events.
//
// One class, its members defined in one file per topic: frmMain.cpp (construction, placement,
// window events), frmMainControls.cpp (controls and menus), frmMainStartup.cpp,
// frmMainShutdown.cpp, frmMainNavigation.cpp, frmMainMenus.cpp (the commands of its menus); each
// further group of handlers (grid mouse, popup commands, command launch, rescheduling, the menus
// that open dialogs or the export) gets a file of its own.
//
// Sizes and positions of the window are in twips, as the registry store keeps them.
#include "mainwindow/InstanceLock.h"
#include "platform/runtime/DateTime.h"
#include "schedule/MainWindowSeam.h"
#include "schedule/frmMainParts.h"
#include <QMainWindow>
#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace grid {
class FlexGrid;
}
namespace act {
class ActEvent;
}
class clsMsgSchedCell;

// The window's image list: image 1 the drag icon, image 2 the no-drop icon. Both draw the
// pointer's arrow with its tip at kDragImagePoint, the hot spot of the drag's pointer.
inline constexpr QPoint kDragImagePoint(0, 0);

class ImageList {
public:
    void Add(const QPixmap& image) { images_.push_back(image); }
    int Count() const { return static_cast<int>(images_.size()); }
    QPixmap ListImages(int index) const; // from 1; raises Subscript out of range

private:
    std::vector<QPixmap> images_;
};

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // ---- Public variables and what the dialogs call of the window: handed to each dialog ----
    MainWindowSeam& Seam() { return Seam_; }

    // ---- Private values that the other parts of the window read ----
    const QStringList& PriorityNames() const { return PriorityNames_; }
    std::int32_t AutoRefreshElapsed() const { return AutoRefreshElapsed_; }
    void SetAutoRefreshElapsed(std::int32_t v) { AutoRefreshElapsed_ = v; }
    bool KeepCellDims() const { return Parts_.KeepCellDims; }
    int PMRow() const { return Parts_.PMRow; }
    // What the schedule routines work on: the grid, the user list, the year label, this window
    // and the private values they keep for it (Loading, KeepCellDims, PMRow).
    frmMainParts& Parts() { return Parts_; }

    // ---- Controls ----
    grid::FlexGrid* msgSched = nullptr;
    QLabel* lblJump = nullptr;
    QComboBox* cboGoTo = nullptr;
    QPushButton* cmdFilter = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    std::array<QPushButton*, 2> chkView{}; // 0 "Daily", 1 "Weekly"; toggle buttons
    std::array<QPushButton*, 2> chkAMPM{}; // 0 "AM", 1 "PM"
    QLabel* lblYear = nullptr;
    QComboBox* cboUsers = nullptr;
    ImageList ilsIcons;
    QTimer* tmrRefresh = nullptr;
    QTimer* tmr2 = nullptr;
    act::ActEvent* ActEvent1 = nullptr;

    // ---- Menus ----
    QMenu* mnuFile = nullptr;
    QAction* mnuRefresh = nullptr;
    QAction* mnuFullRefresh = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuPageSetup = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuOp = nullptr;
    QAction* mnuOptions = nullptr;
    QAction* mnuTimeSlots = nullptr;
    QAction* mnuInactive = nullptr;
    QAction* mnuHolidays = nullptr;
    QAction* mnuTooltip = nullptr;
    QAction* mnuFields = nullptr;
    QAction* mnuDefaultactivity = nullptr;
    QAction* mnuSettingsFile = nullptr;
    QAction* mnuIntegrate = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuUsers = nullptr;
    QMenu* mnuPopup = nullptr; // not on the menu bar: shown as the grid's popup menu
    QAction* mnuResetRowHeight = nullptr;
    QAction* mnuResetColumnWidth = nullptr;
    QMenu* mnupopSchedule = nullptr;
    QAction* mnupopCall = nullptr;
    QAction* mnupopMeeting = nullptr;
    QAction* mnupopTodo = nullptr;
    QAction* mnupopReschedule = nullptr;
    QAction* mnuPopRecurring = nullptr;
    QAction* mnupopDetails = nullptr;
    QAction* mnupopSend = nullptr;
    QAction* mnupopClear = nullptr;
    QAction* mnupopGoto = nullptr;
    QAction* mnupopLookup = nullptr;
    QAction* mnuSep1 = nullptr; // before "Clear Activity..."
    QAction* mnuSep2 = nullptr; // before the lookups
    QAction* mnuSep4 = nullptr; // after "Reset Column Width"

    // ---- Life cycle ----
    // Start-up. Returns with the window unloaded when an instance already runs, ACT! is not
    // ready, or ACT! closed its database while a start-up box was open (then Unloaded() is true
    // and the program is to end).
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    // Also called directly by the ACT! integration dialog, after it set gRestartAct.
    void Form_Unload(std::int16_t& Cancel);
    // The window's unload: Form_Unload, then the window closes and the program ends. A second
    // unload while one is under way does nothing.
    void Unload();
    bool Unloaded() const { return unloaded_; }
    void tmr2_Timer();
    void ActEvent1_OnActUserWantsToClose();
    void ActEvent1_OnDatabaseClose();

    // ---- Navigation ----
    void cmdPrevious_Click();
    void cmdNext_Click();
    void chkView_Click(std::int16_t Index);
    void chkAMPM_Click(std::int16_t Index);
    void cboGoTo_KeyPress(std::int16_t& KeyAscii);
    void cboGoTo_Click();
    void Move_Start(std::int16_t Days);
    rt::DateTime GetFirstDayOf(rt::DateTime D) const;
    void Switch_View(std::int16_t Col);

    // ---- Menu commands of this window ----
    void mnuRefresh_Click();
    void mnuFullRefresh_Click();
    // File menu, output commands (frmMainOutputMenus.cpp).
    void mnuExport_Click();
    void mnuExit_Click();
    void mnuResetRowHeight_Click();
    void mnuResetColumnWidth_Click();
    // Printing menu items (frmMainPrintMenus.cpp).
    void mnuPageSetup_Click();
    void mnuPrint_Click();
    // Settings dialogs and their redraws (frmMainDialogMenus.cpp).
    void cmdFilter_Click();
    void mnuFields_Click();
    void mnuDefaultactivity_Click();
    // Calendar settings, time slots and the settings file (frmMainSettingsMenus.cpp).
    void mnuOptions_Click();
    void mnuTimeSlots_Click();
    void mnuSettingsFile_Click();
    // Days off and inactive slots (frmMainDaysOffMenus.cpp).
    void mnuHolidays_Click();
    void mnuInactive_Click();
    // Options and Help menu items (frmMainHelpMenus.cpp).
    void mnuIntegrate_Click();
    void mnuUsers_Click();

    // ---- The grid's mouse (frmMainGridMouse.cpp) ----
    void msgSched_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void msgSched_DragOver(QWidget* Source, float X, float Y, std::int16_t State);
    void msgSched_DragDrop(QWidget* Source, float X, float Y);
    void msgSched_DblClick();
    // What the last press on the grid hit, read by "Create Lookup".
    bool HeaderClicked() const { return HeaderClicked_; }
    bool FixedColClicked() const { return FixedColClicked_; }
    bool MultiSelect() const { return MultiSelect_; }

    // ---- The grid's popup commands and the lookups (frmMainPopup.cpp) ----
    void mnupopCall_Click();
    void mnupopMeeting_Click();
    void mnupopTodo_Click();
    void mnupopReschedule_Click();
    void mnuPopRecurring_Click();
    void mnupopDetails_Click();
    void mnupopSend_Click();
    void mnupopClear_Click();
    void mnupopGoto_Click();
    void mnupopLookup_Click();
    QString AddOtherIDs(QString& IDs);

    // ---- ACT! commands, the hand-over to Tolvik and the auto-refresh ----
    // False when ACT!'s Activities tab did not list the activity: the command did not run and the
    // user was told.
    bool Select_and_Launch_Command(const QString& ActivityID, std::int16_t Cmd, bool AllDates,
                                   bool IncludeCleared, bool LaunchFiller);
    // Writes the new activity's values for Tolvik and starts it; false (the user told, no Tolvik)
    // when they could not all be written.
    bool Setup_Tolvik(const clsMsgSchedCell& Cell, const QString& ActType);
    // Asks the next Tolvik for the recurring settings; false, the user told, when that could not be
    // written.
    bool Request_Recurring_Edit();
    void Ask_Refresh(bool Edited, const QString& SecondID, std::int16_t Row, std::int16_t Col);
    void tmrRefresh_Timer();

    // ---- Rescheduling and single occurrences of recurring series (frmMainReschedule.cpp) ----
    // The values written to the last detached copy, each as text (dates in the short date form,
    // with the long time when not midnight); FurtherContacts ends with one empty entry.
    struct SavedInstanceRecord {
        QString Field5, Type, Priority, Regarding, Start, End, Duration, Field32, Field33, Color,
            ScheduledFor, Group, Details, FirstContact;
        QStringList FurtherContacts;
    };
    SavedInstanceRecord SavedInstance;
    void Reschedule(const clsMsgSchedCell& FromCell, const clsMsgSchedCell& ToCell);
    // Detaches the occurrence of FromCell from the series the activity table stands on; returns the
    // copy's ID, "" after a failure (told). A copy dropped on another cell starts at ToCell's slot
    // and lasts Duration minutes; one made where it stands (ToCell is FromCell) keeps the
    // occurrence's own time and the series' length.
    QString Change_Instance(const clsMsgSchedCell& FromCell, const clsMsgSchedCell& ToCell,
                            std::int32_t Duration);
    // ActivityID is the series' on entry and the copy's after a detach; Changed tells the caller
    // to load the period again.
    void Edit_Instance(QString& ActivityID, std::int16_t Cmd, bool& Changed);
    void Undo_Instance(const QString& ActivityID, const clsMsgSchedCell& Cell);
    void Add_Exception(const clsMsgSchedCell& Cell);
    void Remove_Exception(const QString& ActivityID, rt::DateTime Day);
    // 0 unchanged, 1 changed, 2 made recurring again.
    std::int16_t Compare_Instance(const QString& ActivityID);
    void Change_All(const QString& InstanceID, const QString& SeriesID);

    // ---- The window's placement, in twips ----
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int twips);
    void SetTop(int twips);
    void SetWidth(int twips);
    void SetHeight(int twips);
    // 0 normal, 1 minimized, 2 maximized.
    int WindowState() const;
    void SetWindowState(int state);

signals:
    // The program is to end now (after the unload, or on the exit timer's second tick).
    void ProgramEnds();

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateControls();
    void ConnectDialogMenus();
    void ConnectDaysOffMenus();
    void CreateMenus();
    void LayoutControls();
    bool AskActReady();
    void ReadSettingsFilePath();
    void WarnIfRegistryUnusable();
    QString RestartCloseAct();
    void ReopenAct(const QString& databaseFile);
    void ApplyPlacement();
    void FitIntoScreen();
    std::array<int, 4> Placement() const { return {Left(), Top(), Width(), Height()}; }
    // The placement to store: a maximized or minimized window's is the one it comes back to.
    std::array<int, 4> NormalPlacement() const;
    void PlacementChanged();
    void ShowYear(rt::DateTime d);
    void MoveByPeriod(int Direction, const char* Procedure);
    void ShowPopupState();
    void ScheduleNew(const QString& ActType); // raises; the caller reports
    void CreateCheckedLookup(const QString& IDs);
    void OpenOccurrence(QString ActivityID, std::int16_t Cmd); // raises; the caller reports

    frmMainParts Parts_;

    // The public variables (Loading among the parts, where the schedule routines read it).
    MainWindowSeam Seam_{Parts_};

    // Private values.
    QStringList PriorityNames_;
    std::int16_t exitTicks_ = 0;
    std::int32_t AutoRefreshElapsed_ = 0;
    bool AutoRefreshAsking_ = false; // the auto-refresh question is open

    // The mouse state: what the last press on the grid hit.
    bool HeaderClicked_ = false;
    bool FixedColClicked_ = false;
    bool MultiSelect_ = false;
    bool SkipDblClick_ = false;
    std::shared_ptr<clsMsgSchedCell> DragCell_;

    InstanceLock instanceLock_;
    // What start-up has applied of the stored values; the unload stores only these, so that an
    // unload during start-up (ACT!'s events arrive while a start-up box is open) or after a
    // refused start never overwrites the user's values with the window's initial ones.
    bool viewApplied_ = false;
    bool gridBuilt_ = false;
    bool placementApplied_ = false;
    // The placement the window was moved to because the stored one did not fit the screen; while
    // the window stands there, the stored placement is left as it is.
    std::optional<std::array<int, 4>> fittedPlacement_;
    // The window manager puts its frame around the window some time after it is shown; the frame
    // is fitted into the screen once it is there.
    bool fitWhenFramed_ = false;
    // The placement the window had when it last stood neither maximized nor minimized.
    std::optional<std::array<int, 4>> normalPlacement_;
    bool windowStateApplied_ = false;
    bool unloading_ = false;
    bool unloaded_ = false;
};

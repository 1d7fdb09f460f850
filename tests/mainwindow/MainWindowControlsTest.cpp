// The main window as it stands before start-up: its controls and menus under their names and
// captions, and their design-time state.
#include "mainwindow/LoadedOutput.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/modResizeComboDropdownHeight.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/TestSupport.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds the window with the export code linked in. The constructor body runs after env and main
// are built, and the destructor body runs before they are torn down.
class MainWindowControlsTest : public ::testing::Test {
protected:
    // The export's code is linked into this program (the module's loading: LoadedOutputTest).
    MainWindowControlsTest() { UseLinkedOutput(kvOutputEntries()); }
    // Clears the linked entries while the window still exists, so that no later test finds them.
    ~MainWindowControlsTest() override { UseLinkedOutput(nullptr); }
    // Declared before main, so the temporary environment is set up before the window is built and
    // removed after it.
    kvtest::TempEnv env;
    frmMain main;
};

TEST_F(MainWindowControlsTest, ControlsWithTheirCaptions) {
    EXPECT_EQ(main.windowTitle(), "Kalvendo");
    const std::vector<std::pair<const char*, QString>> captions = {
        {"lblJump", "Jump to:"}, {"cmdFilter", "Filter..."}, {"cmdPrevious", "<<"}, {"cmdNext", ">>"},
        {"chkView0", "Daily"},   {"chkView1", "Weekly"},     {"chkAMPM0", "AM"},    {"chkAMPM1", "PM"},
    };
    // Each control is looked up by object name. A control that is neither a button nor a label
    // fails the test instead of being skipped, and the view and AM/PM toggles are buttons.
    for (const auto& [name, caption] : captions) {
        QWidget* w = main.findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        if (auto* b = qobject_cast<QPushButton*>(w))
            EXPECT_EQ(b->text(), caption) << name;
        else if (auto* l = qobject_cast<QLabel*>(w))
            EXPECT_EQ(l->text(), caption) << name;
        else
            ADD_FAILURE() << name << " is neither a button nor a label";
    }
    EXPECT_EQ(main.cmdPrevious->toolTip(), "Move backward one week");
    EXPECT_EQ(main.cmdNext->toolTip(), "Move forward one week");
    for (QPushButton* b : {main.chkView[0], main.chkView[1], main.chkAMPM[0], main.chkAMPM[1]})
        EXPECT_TRUE(b->isCheckable()) << b->objectName().toStdString();
    // At design time Weekly is the selected view and Daily is not.
    EXPECT_TRUE(main.chkView[1]->isChecked());
    EXPECT_FALSE(main.chkView[0]->isChecked());
    // The member and the control found by name must be the same widget, which shows the member
    // carries that object name.
    EXPECT_EQ(main.findChild<grid::FlexGrid*>("msgSched"), main.msgSched);
    EXPECT_EQ(main.findChild<QComboBox*>("cboGoTo"), main.cboGoTo);
    EXPECT_EQ(main.findChild<QComboBox*>("cboUsers"), main.cboUsers);
    EXPECT_EQ(main.findChild<QLabel*>("lblYear"), main.lblYear);

    // The timers give no ticks until start-up or the unload gives them an interval.
    EXPECT_FALSE(main.tmrRefresh->isActive());
    EXPECT_FALSE(main.tmr2->isActive());

    // The image list: the drag icon and the no-drop icon.
    ASSERT_EQ(main.ilsIcons.Count(), 2);
    EXPECT_FALSE(main.ilsIcons.ListImages(1).isNull());
    EXPECT_FALSE(main.ilsIcons.ListImages(2).isNull());
    // Asking for image 3, one past Count(), must throw the runtime's subscript error rather than
    // return a null image.
    try {
        main.ilsIcons.ListImages(3);
        ADD_FAILURE() << "image 3 exists";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), rt::errSubscript);
    }

    // Parts that the schedule routines work on.
    EXPECT_EQ(main.Parts().msgSched, main.msgSched);
    EXPECT_EQ(main.Parts().cboUsers, main.cboUsers);
    EXPECT_EQ(main.Parts().lblYear, main.lblYear);
    EXPECT_EQ(main.Parts().MainWindow(), &main);
}

TEST_F(MainWindowControlsTest, MenusWithTheirItems) {
    // Renders each item as "objectName=caption", "-" for a separator, or the submenu's object name
    // for an item that opens a submenu. For example, mnuInactive reads "mnuInactive=Inactive Time
    // Slots... (hidden)".
    auto captionsOf = [](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions()) {
            QString entry = a->isSeparator() ? QStringLiteral("-") : a->objectName() + "=" + a->text();
            if (a->menu()) entry = a->menu()->objectName() + "=" + a->text();
            if (!a->isVisible())
                entry += " (hidden)";
            else if (!a->isEnabled())
                entry += " (disabled)"; // a hidden item reads as disabled
            // None of the expected lists below carries "(shortcut)", so an item with a key
            // shortcut fails the test.
            if (!a->shortcut().isEmpty()) entry += " (shortcut)";
            out << entry;
        }
        return out;
    };
    QStringList bar;
    // Every top-level item is expected to open a menu, because its menu() is used without a check.
    for (QAction* a : main.menuBar()->actions())
        bar << a->menu()->objectName() + "=" + a->text();
    EXPECT_EQ(bar, QStringList({"mnuFile=File", "mnuOp=Options", "mnuHelp=Help"}));
    EXPECT_EQ(captionsOf(main.mnuFile),
              QStringList({"mnuRefresh=Quick Refresh", "mnuFullRefresh=Full Refresh", "-",
                           "mnuExport=Export to Excel...", "-", "mnuPageSetup=Page Setup...",
                           "mnuPrint=Print...", "-", "mnuExit=Exit"}));
    EXPECT_EQ(captionsOf(main.mnuOp),
              QStringList({"mnuOptions=Calendar Settings...", "mnuTimeSlots=Time Slots...",
                           "mnuInactive=Inactive Time Slots... (hidden)", "mnuHolidays=Days Off...",
                           "mnuTooltip=ToolTip Window... (hidden)", "mnuFields=Extra Fields...",
                           "mnuDefaultactivity=Default Activity...", "-", "mnuSettingsFile=Settings File...",
                           "-", "mnuIntegrate=Integrate with ACT!..."}));
    EXPECT_EQ(captionsOf(main.mnuHelp), QStringList({"mnuUsers=User's manual"}));
    EXPECT_EQ(main.mnuPopup->title(), "popup");
    EXPECT_EQ(captionsOf(main.mnuPopup),
              QStringList({"mnuResetRowHeight=Reset Row Height", "mnuResetColumnWidth=Reset Column Width",
                           "-", "mnupopSchedule=Schedule", "mnupopReschedule=Reschedule Activity...",
                           "mnuPopRecurring=Edit Recurring Settings...",
                           "mnupopDetails=View/Edit Activity Details...", "mnupopSend=Send Activity...", "-",
                           "mnupopClear=Clear Activity...", "-", "mnupopGoto=Create Lookup (This cell)",
                           "mnupopLookup=Create Lookup"}));
    // The "Schedule" item of the popup opens this submenu, whose items are checked here.
    EXPECT_EQ(captionsOf(main.mnupopSchedule),
              QStringList({"mnupopCall=Call", "mnupopMeeting=Meeting", "mnupopTodo=To-do"}));
}

TEST_F(MainWindowControlsTest, ExportToExcelShowsExportSettingsModallyOwnedByNoWindow) {
    QString title;
    // Starts as the window, so a dialog that never opened leaves a non-null owner and the test
    // fails.
    QWidget* owner = &main;
    bool modal = false;
    // Queued before the trigger. The modal dialog's own event loop runs it while the dialog is
    // open, and it reads the dialog's state and then closes it.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            owner = dialog->parentWidget();
            modal = dialog->isModal();
            dialog->reject();
        }
    });
    main.mnuExport->trigger();
    // When no dialog opened, the trigger returns before the timer has fired. Running the events
    // here lets it fire, find nothing, and leave the title empty.
    QCoreApplication::processEvents();
    EXPECT_EQ(title, "Export Settings");
    EXPECT_TRUE(modal);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "closed again";
}

TEST_F(MainWindowControlsTest, DropDownOfSeventeenItemsKeepsPlaceAndWidth) {
    main.cboGoTo->addItems({"", "a", "b"});
    const QRect before = main.cboGoTo->geometry();
    // The drop-down is set to show 17 items even though the box holds 3, and its place and size
    // stay the same.
    modResizeComboDropdownHeight::Resize_Combo(*main.cboGoTo);
    EXPECT_EQ(main.cboGoTo->maxVisibleItems(), 17);
    EXPECT_EQ(main.cboGoTo->geometry(), before);
}

// The design size: a client area of 10680 by 6600 twips under the menu bar.
TEST_F(MainWindowControlsTest, DesignSizeAndGridMargins) {
    // Each size is checked to within one pixel expressed in twips. For example, at 15 twips per
    // pixel the 10680-twip width is 712 pixels.
    const int tpx = grid::FlexGrid::TwipsPerPixelX(), tpy = grid::FlexGrid::TwipsPerPixelY();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_NEAR(main.centralWidget()->width() * tpx, 10680, tpx);
    EXPECT_NEAR(main.centralWidget()->height() * tpy, 6600, tpy);
    main.SetWidth(9000);
    main.SetHeight(7500);
    EXPECT_NEAR(main.Width(), 9000, tpx);
    EXPECT_NEAR(main.Height(), 7500, tpy);
    // The grid is the window less fixed margins of 1000 twips across and 1800 twips down, so 9000
    // by 7500 gives 8000 by 5700.
    EXPECT_NEAR(main.msgSched->Width(), 9000 - 1000, tpx);
    EXPECT_NEAR(main.msgSched->Height(), 7500 - 1800, tpy);
    EXPECT_EQ(main.lblYear->width(), main.msgSched->width());
    // A window smaller than the margins leaves an empty grid, without an error box.
    kvtest::ScriptedMsgBoxes boxes;
    // Here the margins are larger than the window (600 − 1000 < 0), so the grid's width ends at 0
    // rather than going negative.
    main.SetWidth(600);
    main.SetHeight(900);
    EXPECT_EQ(main.msgSched->width(), 0);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

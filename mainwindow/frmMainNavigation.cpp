// Navigation: the arrow buttons, the daily and weekly views, the morning and afternoon buttons
// and "Jump to", with the mini calendar.
#include "dialogs/frmMiniCalendar.h"
#include "frmMain.h"
#include "mainwindow/JumpTo.h"
#include "mainwindow/frmMainShared.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ActivityLoading.h"
#include "schedule/CalendarSetup.h"
#include "schedule/Colors.h"
#include "schedule/GridLayout.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/modColorOffSlot.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <optional>

using namespace frmMainShared;

// The label shows one year only, taken from the date passed in: the period's first date when
// moving, or the jump target in cboGoTo_Click.
void frmMain::ShowYear(rt::DateTime d) {
    lblYear->setText(QString::number(rt::Year(d)));
}

void frmMain::cmdPrevious_Click() {
    // A move spans a whole period: gNbDays is 1 in the daily view and 7 in the weekly view, so
    // Previous moves back by 1 or 7 days.
    MoveByPeriod(-1, "cmdPrevious_Click");
}

void frmMain::cmdNext_Click() {
    MoveByPeriod(1, "cmdNext_Click");
}

// The body of both arrow buttons; the error box names the button's handler.
void frmMain::MoveByPeriod(int Direction, const char* Procedure) {
    const rt::UserAction action;
    // line holds the last step reached, so the error report names where inside the handler the
    // failure happened.
    int line = 0;
    try {
        line = 10;
        rt::Hourglass hourglass;
        line = 20;
        msgSched->SetFocus();
        line = 30;
        // Resetting the jump list goes through cboGoTo_Click, which returns at once when the
        // selected entry's text is empty.
        cboGoTo->setCurrentIndex(0);
        cboGoTo_Click();
        line = 40;
        // The day count is Direction times the period length. For example, Next in the weekly view
        // gives 1 * 7 = 7, and Previous in the daily view gives -1.
        Move_Start(static_cast<std::int16_t>(Direction * gNbDays));
    } catch (...) {
        rt::ReportError({kModule, "Sub", Procedure}, line);
    }
}

// Shifts the period without rebuilding the grid's shape.
void frmMain::Move_Start(std::int16_t Days) {
    int line = 0;
    try {
        line = 10;
        // The lock lives until the end of the try block, so all the steps below run while it is
        // held.
        grid::WindowUpdateLock lock(this);
        line = 20;
        // Holidays come out while gFirstDate still names the old period. They go back in only
        // after the column titles are written for the new one.
        Remove_Holidays(Parts_);
        line = 30;
        gFirstDate = gFirstDate + Days;
        line = 40;
        // The daily view skips a day off in the direction of the move; the weekly view shows it.
        if (Days == 1 || Days == -1) gFirstDate = GetNextNotHiddenDay(gFirstDate, Days == -1);
        line = 50;
        // gLastDate always follows from gFirstDate. In the weekly view it lands six days later; in
        // the daily view it is gFirstDate itself.
        gLastDate = gFirstDate + (gNbDays - 1);
        line = 60;
        ShowYear(gFirstDate);
        line = 70;
        Write_ColTitles(Parts_);
        Insert_Holidays(Parts_);
        // The off-slot colouring is applied after the holidays are back in place and before the
        // activities are loaded.
        modColorOffSlot::Color_offSlots(this, *msgSched, true);
        line = 80;
        Refresh_Data(Parts_);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Move_Start"}, line);
    }
}

void frmMain::chkView_Click(std::int16_t Index) {
    // Changing a button from code while the window loads fires this handler, so it does nothing
    // during loading.
    if (Parts_.Loading) return;
    const rt::UserAction action;
    int line = 0;
    try {
        line = 10;
        // Only a button that has just become checked acts. The setChecked(false) on the other
        // button re-enters this handler with that button unchecked, so that call passes through
        // both tests and does nothing.
        if (Index == 0 && chkView[0]->isChecked()) {
            line = 20;
            msgSched->SetFocus();
            chkView[1]->setChecked(false);
            rt::Hourglass hourglass;
            repaint();
            line = 30;
            gNbDays = 1;
            const rt::DateTime D = CurrentCellDay();
            // The daily view opens on the current cell's day, or on the next day that is not
            // hidden after it.
            gFirstDate = GetNextNotHiddenDay(D, false);
            gLastDate = gFirstDate;
            ShowYear(gFirstDate);
            line = 40;
            // Unlike Move_Start, switching views rebuilds the calendar's shape for the new number
            // of days.
            Setup_Calendar(Parts_, gFirstDate, gLastDate);
            Refresh_Data(Parts_);
            line = 50;
            msgSched->SetRow(1);
            msgSched->SetCol(gFirstDayCol);
            // The grid's selection and gCurrentCell are both put on row 1 of the first day column,
            // so the two agree.
            gCurrentCell = gCells.Ref(1, gFirstDayCol);
        }
        line = 60;
        if (Index == 1 && chkView[1]->isChecked()) {
            line = 70;
            msgSched->SetFocus();
            chkView[0]->setChecked(false);
            rt::Hourglass hourglass;
            repaint();
            line = 80;
            gNbDays = 7;
            // gFirstDate and gLastDate are read right after Initialize_Dates, which is given the
            // current cell's day with gNbDays already set to 7.
            Initialize_Dates(Parts_, CurrentCellDay());
            line = 90;
            Setup_Calendar(Parts_, gFirstDate, gLastDate);
            Refresh_Data(Parts_);
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "chkView_Click"}, line);
    }
}

void frmMain::Switch_View(std::int16_t Col) {
    const rt::UserAction action;
    int line = 0;
    try {
        line = 10;
        // This is set before the buttons change, so the view switch run from their handlers starts
        // from this column's cell.
        gCurrentCell = gCells.Ref(1, Col);
        line = 20;
        // Each change of a button runs its click handler, which switches the view.
        if (!chkView[0]->isChecked()) {
            chkView[0]->setChecked(true);
            chkView[1]->setChecked(false);
        } else {
            chkView[0]->setChecked(false);
            chkView[1]->setChecked(true);
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Switch_View"}, line);
    }
}

void frmMain::chkAMPM_Click(std::int16_t Index) {
    int line = 0;
    try {
        line = 10;
        if (Index == 0 && chkAMPM[0]->isChecked()) {
            msgSched->SetFocus();
            // Morning scrolls the grid to its first row; afternoon scrolls to Parts_.PMRow.
            msgSched->SetTopRow(1);
            chkAMPM[1]->setChecked(false);
        }
        line = 20;
        if (Index == 1 && chkAMPM[1]->isChecked()) {
            msgSched->SetFocus();
            msgSched->SetTopRow(Parts_.PMRow);
            chkAMPM[0]->setChecked(false);
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "chkAMPM_Click"}, line);
    }
}

void frmMain::cboGoTo_KeyPress(std::int16_t& KeyAscii) {
    int line = 0;
    try {
        line = 10;
        // Enter (ASCII 13) jumps as a click on the list would; other keys pass through untouched.
        if (KeyAscii == 13) cboGoTo_Click();
    } catch (...) {
        rt::ReportError({kModule, "Sub", "cboGoTo_KeyPress"}, line);
    }
}

void frmMain::cboGoTo_Click() {
    if (Parts_.Loading) return;
    const rt::UserAction action;
    int line = 0;
    try {
        line = 10;
        const QString entry = cboGoTo->currentText();
        // An empty entry returns before KeepCellDims is set, so there is nothing to reset.
        if (entry.isEmpty()) return;
        line = 20;
        // KeepCellDims stays true for the rebuild below. It is cleared when the mini calendar is
        // cancelled and after the refresh.
        Parts_.KeepCellDims = true;
        // The hourglass is optional so it can be dropped while the mini calendar is open and
        // restored after it.
        std::optional<rt::Hourglass> hourglass(std::in_place);
        repaint();
        line = 30;
        const rt::DateTime T = rt::Today();
        // The mini calendar opens on the target of the previous jump, or on today.
        Seam_.MiniCalDate = Seam_.GoToDate != rt::DateTime() ? Seam_.GoToDate : T;
        Seam_.GoToDate = T;
        line = 40;
        if (entry == JumpTo::kPickADate) {
            // The hourglass is the main window's: the mini calendar is picked with the arrow.
            hourglass.reset();
            frmMiniCalendar calendar(Seam_);
            calendar.exec();
            if (Seam_.MiniCalCancelled) {
                Parts_.KeepCellDims = false;
                return;
            }
            hourglass.emplace();
        } else {
            if (entry == JumpTo::kToday) Initialize_Dates(Parts_, rt::Now());
            const std::optional<rt::DateTime> target = JumpTo::TargetDate(entry, T);
            // An entry that TargetDate does not recognise raises an error, which the catch below
            // reports.
            if (!target) rt::Raise(rt::errInvalidCall);
            Seam_.GoToDate = *target;
        }
        line = 50;
        gFirstDate =
            gNbDays == 7 ? GetFirstDayOf(Seam_.GoToDate) : GetNextNotHiddenDay(Seam_.GoToDate, false);
        line = 60;
        ShowYear(Seam_.GoToDate);
        line = 70;
        // For Today, the gLastDate set by Initialize_Dates is kept; every other entry derives it
        // from gFirstDate.
        if (entry != JumpTo::kToday) gLastDate = gFirstDate + (gNbDays - 1);
        line = 80;
        Setup_Calendar(Parts_, gFirstDate, gLastDate);
        Refresh_Data(Parts_);
        line = 90;
        Parts_.KeepCellDims = false;
    } catch (...) {
        rt::ReportError({kModule, "Sub", "cboGoTo_Click"}, line);
    }
}

rt::DateTime frmMain::GetFirstDayOf(rt::DateTime D) const {
    // A week's first day is whatever WeekStart gives for D.
    return WeekStart(D);
}

// The settings dialogs that change what the grid shows: each is shown modally, owned by no
// window, with the flags cleared first; afterwards the grid is redrawn as far as the flags ask.
#include "dialogs/frmActivitySetting.h"
#include "dialogs/frmFields.h"
#include "dialogs/frmFilter.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmMainShared.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ActivityLoading.h"
#include "schedule/CalendarSetup.h"
#include "schedule/GridLayout.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include <QAction>
#include <QPushButton>

// Reads cmdFilter, mnuFields and mnuDefaultactivity, so it must run after CreateControls and
// CreateMenus have filled them.
void frmMain::ConnectDialogMenus() {
    connect(cmdFilter, &QPushButton::clicked, this, &frmMain::cmdFilter_Click);
    connect(mnuFields, &QAction::triggered, this, &frmMain::mnuFields_Click);
    connect(mnuDefaultactivity, &QAction::triggered, this, &frmMain::mnuDefaultactivity_Click);
}

void frmMain::cmdFilter_Click() {
    int line = 0;
    try {
        line = 10;
        // Both flags are cleared before the dialog so that only what this dialog changes decides
        // the redraw below.
        Seam_.SettingsChanged = false;
        Seam_.CalendarChanged = false;
        line = 20;
        {
            frmFilter dlg(Seam_);
            dlg.exec();
        }
        line = 30;
        if (Seam_.SettingsChanged) {
            // Lives to the end of this block, so it spans the whole rebuild and is released also
            // when a step throws.
            rt::Hourglass hourglass;
            if (Seam_.CalendarChanged) {
                // The shown users changed: their rows, and so the grid's shape, come first.
                line = 40;
                Initialize_Users(Parts_, false);
                line = 50;
                Initialize_Dates(Parts_, frmMainShared::CurrentCellDay());
                line = 60;
                Setup_Calendar(Parts_, gFirstDate, gLastDate);
            }
            line = 70;
            // Runs for any settings change; when the calendar changed, the rows and dates are
            // rebuilt first so the data fills the new shape.
            Refresh_Data(Parts_);
        }
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "cmdFilter_Click"}, line);
    }
}

void frmMain::mnuFields_Click() {
    int line = 0;
    try {
        line = 10;
        Seam_.SettingsChanged = false;
        line = 20;
        {
            frmFields dlg(Seam_);
            dlg.exec();
        }
        line = 30;
        if (Seam_.SettingsChanged) Refresh_Data(Parts_);
        line = 40;
        // Cleared again so a later reader does not see this dialog's change.
        Seam_.SettingsChanged = false;
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuFields_Click"}, line);
    }
}

void frmMain::mnuDefaultactivity_Click() {
    int line = 0;
    try {
        line = 10;
        // Built without Seam_, and nothing in this handler redraws the grid after it closes.
        frmActivitySetting dlg;
        dlg.exec();
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuDefaultactivity_Click"}, line);
    }
}

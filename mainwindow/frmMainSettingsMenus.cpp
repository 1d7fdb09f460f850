// Calendar settings, time slots and the settings file. Only the calendar settings redraw the
// grid; the other two tell the user that a restart is needed.
#include "dialogs/RestartNotice.h"
#include "dialogs/frmLocations.h"
#include "dialogs/frmOptions.h"
#include "dialogs/frmTimeSlots.h"
#include "mainwindow/frmMain.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/RuntimeError.h"
#include "schedule/ActivityLoading.h"
#include "schedule/CalendarSetup.h"
#include "schedule/Colors.h"
#include "schedule/GridLayout.h"
#include "schedule/ScheduleState.h"

void frmMain::mnuOptions_Click() {
    int line = 0;
    try {
        line = 10;
        Seam_.SettingsChanged = false;
        Seam_.CalendarChanged = false;
        Seam_.ChangedColorIndex = -1;
        line = 20;
        {
            frmOptions dlg(Seam_);
            dlg.exec();
        }
        line = 30;
        if (Seam_.RestartNeeded) {
            ShowRestartNotice();
            Seam_.RestartNeeded = false;
        }
        if (Seam_.SettingsChanged) {
            if (Seam_.CalendarChanged) {
                // The week of the new first day that shows most of what was shown, today
                // when it was shown; the daily view keeps its day.
                line = 40;
                Initialize_Dates(Parts_, PeriodDayToKeep(gFirstDate, gLastDate, rt::Today()));
                line = 50;
                Setup_Calendar(Parts_, gFirstDate, gLastDate);
            }
            // The colour changed last decides what is repainted before the reload.
            line = 60;
            switch (Seam_.ChangedColorIndex) {
            case 0:
            case 1:
            case 3:
                Refresh_Colors(Parts_);
                break;
            case 4:
                Write_RowTitles(Parts_);
                break;
            default:
                break;
            }
            line = 70;
            Refresh_Data(Parts_);
        }
        line = 80;
        Seam_.SettingsChanged = false;
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuOptions_Click"}, line);
    }
}

void frmMain::mnuTimeSlots_Click() {
    int line = 0;
    try {
        line = 10;
        frmTimeSlots dlg;
        dlg.exec();
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuTimeSlots_Click"}, line);
    }
}

void frmMain::mnuSettingsFile_Click() {
    int line = 0;
    try {
        line = 10;
        frmLocations dlg;
        dlg.exec();
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuSettingsFile_Click"}, line);
    }
}

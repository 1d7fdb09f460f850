// The commands of the window's own menus and of the grid's popup menu that act on the window.
#include "frmMain.h"
#include "mainwindow/frmMainShared.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActivityLoading.h"
#include "schedule/GridLayout.h"
#include "schedule/ScheduleState.h"
#include "schedule/modRefresh.h"
#include "settings/SettingsKeys.h"

using namespace frmMainShared;

void frmMain::mnuRefresh_Click() {
    // The UserAction object lives for the whole handler, including the error report.
    const rt::UserAction action;
    int line = 0;
    try {
        line = 10;
        // Quick refresh passes gLastRefresh to modRefresh::Add_New instead of calling Refresh_Data
        // as Full Refresh does.
        modRefresh::Add_New(Parts_, gLastRefresh);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnuRefresh_Click"}, line);
    }
}

void frmMain::mnuFullRefresh_Click() {
    const rt::UserAction action;
    int line = 0;
    try {
        line = 10;
        Refresh_Data(Parts_);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnuFullRefresh_Click"}, line);
    }
}

void frmMain::mnuExit_Click() {
    int line = 0;
    try {
        line = 10;
        Unload();
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnuExit_Click"}, line);
    }
}

void frmMain::mnuResetRowHeight_Click() {
    int line = 0;
    try {
        line = 10;
        // The stored standard height is read as text and converted with CLng; gStdRowHeight,
        // written as a number string, is the fallback.
        const std::int32_t height =
            rt::CLng(SettingsKeys::ReadOr(SettingsKeys::StdRowHeight, QString::number(gStdRowHeight)));
        line = 20;
        // Only the grid's current row is reset, which a press on the fixed columns sets to the row
        // under the mouse.
        msgSched->SetRowHeight(msgSched->Row(), height);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnuResetRowHeight_Click"}, line);
    }
}

void frmMain::mnuResetColumnWidth_Click() {
    int line = 0;
    try {
        line = 10;
        // Fixed columns before gFirstDayCol keep their width.
        for (int c = gFirstDayCol; c < msgSched->Cols(); ++c) {
            line = 20;
            const int d = rt::Weekday(DayOfCol(c));
            // Days off keep their width (0 while they are hidden).
            if (SettingsKeys::Read(SettingsKeys::DaysOff, d) == QLatin1String("0")) {
                line = 30;
                // Only columns whose weekday reads exactly "0" are reset; the standard width is
                // read again for each such column.
                msgSched->SetColWidth(c, rt::CLng(SettingsKeys::ReadOr(SettingsKeys::StdColWidth,
                                                                       QString::number(gStdColWidth))));
            }
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "mnuResetColumnWidth_Click"}, line);
    }
}

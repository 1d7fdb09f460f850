// "Days Off..." and the hidden "Inactive Time Slots...": the days off take effect at the next
// start (the dialog says so itself); inactive slots are repainted at once.
#include "dialogs/frmHolidays.h"
#include "dialogs/frmOff.h"
#include "mainwindow/frmMain.h"
#include "platform/runtime/ErrorBox.h"
#include "schedule/Colors.h"
#include <QAction>

void frmMain::ConnectDaysOffMenus() {
    connect(mnuHolidays, &QAction::triggered, this, &frmMain::mnuHolidays_Click);
    connect(mnuInactive, &QAction::triggered, this, &frmMain::mnuInactive_Click);
}

void frmMain::mnuHolidays_Click() {
    int line = 0;
    try {
        line = 10;
        frmHolidays dlg(Seam_);
        dlg.exec();
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuHolidays_Click"}, line);
    }
}

void frmMain::mnuInactive_Click() {
    int line = 0;
    try {
        line = 10;
        Seam_.SettingsChanged = false;
        line = 20;
        {
            frmOff dlg(Seam_);
            dlg.exec();
        }
        line = 30;
        if (Seam_.SettingsChanged) Refresh_Colors(Parts_);
        line = 40;
        Seam_.SettingsChanged = false;
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuInactive_Click"}, line);
    }
}

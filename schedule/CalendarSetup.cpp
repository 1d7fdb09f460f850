#include "schedule/CalendarSetup.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "schedule/Colors.h"
#include "schedule/GridLayout.h"
#include "settings/IniLib.h"

namespace {

constexpr const char* kForm = "frmMain";

} // namespace

void Setup_Calendar(frmMainParts& Main, rt::DateTime /*StartDate*/, rt::DateTime /*EndDate*/) {
    const rt::UserAction action;
    int line = 0;
    try {
        line = 10;
        // A new action: a change another program made to the settings file is read now.
        IniLib::BeginAction();
        grid::WindowUpdateLock lock(Main.MainWindow());
        line = 20;
        const int rowsBefore = Main.Grid().Rows();
        Initialize_Calendar(Main);
        line = 30;
        // Kept sizes fit only the rows they were set for: slots changed in the settings file
        // meanwhile make a new layout, all of it at the standard sizes.
        if (!Main.KeepCellDims || Main.Grid().Rows() != rowsBefore) Restore_CellDims(Main);
        line = 40;
        Write_ColTitles(Main);
        line = 50;
        Refresh_Colors(Main);
        line = 60;
        Hide_DaysOff(Main);
    } catch (...) {
        rt::ReportError({kForm, "Sub", "Setup_Calendar"}, line);
    }
}

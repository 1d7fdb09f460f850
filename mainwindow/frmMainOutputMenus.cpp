// The main window's output commands of the File menu: each shows its dialog, which does its work
// before it closes; nothing is redrawn afterwards.
#include "mainwindow/frmMain.h"
#include "output/frmExport.h"
#include "platform/runtime/ErrorBox.h"

// ---- Export to Excel... ----------------------------------------------------------------------

void frmMain::mnuExport_Click() {
    int line = 0;
    try {
        line = 10;
        // Created for this showing, owned by no window, and gone when it unloads.
        frmExport dialog(Seam_);
        line = 20;
        dialog.exec();
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuExport_Click"}, line);
    }
}

// ---- (end of the export's block) -------------------------------------------------------------

// The main window's output commands of the File menu: each shows its dialog, which does its work
// before it closes; nothing is redrawn afterwards.
#include "mainwindow/LoadedOutput.h"
#include "mainwindow/frmMain.h"
#include "platform/runtime/ErrorBox.h"
#include <QDialog>
#include <memory>

// ---- Export to Excel... ----------------------------------------------------------------------

void frmMain::mnuExport_Click() {
    int line = 0;
    try {
        line = 10;
        // Created for this showing, owned by no window, and gone when it unloads.
        std::unique_ptr<QDialog> dialog(LoadedOutput().NewExport(Seam_));
        line = 20;
        dialog->exec();
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuExport_Click"}, line);
    }
}

// ---- (end of the export's block) -------------------------------------------------------------

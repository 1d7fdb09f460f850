// The File menu's printing items: page setup and print, each a modal dialog that does its work
// before it closes; nothing in the window is redrawn afterwards.
#include "mainwindow/LoadedOutput.h"
#include "mainwindow/frmMain.h"
#include "platform/runtime/ErrorBox.h"
#include <QDialog>
#include <memory>

void frmMain::mnuPageSetup_Click() {
    int line = 0;
    try {
        line = 10;
        std::unique_ptr<QDialog> dlg(LoadedOutput().NewPageSetup());
        line = 20;
        dlg->exec();
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuPageSetup_Click"}, line);
    }
}

void frmMain::mnuPrint_Click() {
    int line = 0;
    try {
        line = 10;
        std::unique_ptr<QDialog> dlg(LoadedOutput().NewPrint(Seam()));
        line = 20;
        dlg->exec();
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuPrint_Click"}, line);
    }
}

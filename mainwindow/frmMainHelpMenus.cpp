// "Integrate with ACT!..." of the Options menu and "User's manual" of the Help menu.
#include "dialogs/frmIntegrate.h"
#include "mainwindow/frmMain.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Shell.h"
#include <QFileInfo>

// Any exception from building or running the dialog is reported with the last step reached in
// line, 10 or 20.
void frmMain::mnuIntegrate_Click() {
    int line = 0;
    try {
        line = 10;
        frmIntegrate dlg(Seam());
        // The dialog's options are all set before exec(); the icon passed is the one
        // CreateControls loaded from the program folder.
        dlg.Language = 0;
        dlg.AppName = rt::App().title;
        dlg.ContactScreen = true;
        dlg.ContactListScreen = true;
        dlg.GroupScreen = true;
        dlg.TaskListScreen = true;
        dlg.CalendarsScreen = true;
        dlg.EmailScreen = false;
        dlg.IntegrateIcon = windowIcon();
        line = 20;
        // A restart accepted there has run this window's unload already.
        dlg.exec();
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuIntegrate_Click"}, line);
    }
}

void frmMain::mnuUsers_Click() {
    int line = 0;
    try {
        line = 10;
        // The manual is looked for next to the program, as the window icon is.
        const QString manual = rt::JoinPath(rt::ProgramFolder(), "kalvendo_manual.pdf");
        line = 20;
        // Checking for the file first tells a missing manual apart from a missing PDF viewer,
        // which is what a false from ShellOpen reports here.
        if (!QFileInfo(manual).isFile())
            rt::MsgBox(QStringLiteral("The user's manual \"%1\" was not found.").arg(manual),
                       rt::vbExclamation);
        else if (!rt::ShellOpen(manual))
            rt::MsgBox(
                QStringLiteral("The user's manual \"%1\" could not be opened: no program for PDF files "
                               "was found.")
                    .arg(manual),
                rt::vbExclamation);
    } catch (...) {
        rt::ReportError({"frmMain", "Sub", "mnuUsers_Click"}, line);
    }
}

// Kalvendo: the schedule grid of ACT!'s activities. It takes no command line.
#include "mainwindow/frmMain.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/ProgramFont.h"
#include "settings/UserActions.h"
#include <QApplication>

int main(int argc, char** argv) {
    rt::PrepareHeap(); // before Qt allocates
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kalvendo");
    QApplication::setFont(rt::ProgramFont());
    // The program ends when the main window says so (after its unload, or on the exit timer
    // of an ACT! restart, while the window is already hidden).
    QApplication::setQuitOnLastWindowClosed(false);
    // Each click or key the user gives begins an action that looks at the settings file again.
    IniLib::UserActionFilter settingsActions;
    app.installEventFilter(&settingsActions);
    frmMain window;
    QObject::connect(&window, &frmMain::ProgramEnds, &app, [] { QCoreApplication::exit(0); });
    window.Form_Load();
    if (window.Unloaded()) return 0;
    window.show();
    return app.exec();
}

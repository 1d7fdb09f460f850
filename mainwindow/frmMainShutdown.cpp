// Shutdown: what the window stores when it unloads, the restart of ACT! that the integration
// dialog asks for, and ACT!'s close events.
#include "frmMain.h"
#include "mainwindow/frmMainShared.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/ActEvent.h"
#include "platform/act/app/AppObject.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Shell.h"
#include "schedule/ActConnection.h"
#include "schedule/ScheduleState.h"
#include "settings/SettingsKeys.h"
#include <QCloseEvent>
#include <QTimer>

using namespace frmMainShared;

void frmMain::Unload() {
    if (unloading_ || unloaded_) return;
    std::int16_t cancel = 0;
    Form_Unload(cancel);
    unloaded_ = true;
    hide();
    emit ProgramEnds();
}

void frmMain::Form_Unload(std::int16_t& /*Cancel*/) {
    unloading_ = true;
    // Steps 1 to 3: the row heights, placement and view, each only once start-up applied it. A
    // failure here ends the unload.
    int line = 0;
    try {
        line = 10;
        using namespace SettingsKeys;
        if (gridBuilt_) {
            for (int i = 0; i <= 150; ++i)
                Delete(RowHeight, QString::number(i));
            line = 20;
            const QString view = gNbDays == 1 ? "Daily" : "Weekly";
            for (int r = 0; r < msgSched->Rows(); ++r)
                Write(RowHeight, QString::number(msgSched->RowHeight(r)), view + QString::number(r));
        }
        line = 30;
        if (windowStateApplied_) Write(SettingsKeys::WindowState, QString::number(WindowState()));
        // A placement fitted to this screen that the user left as it was keeps the stored one.
        // A maximized window stores the placement it is restored to, beside its state.
        const std::array<int, 4> placement = NormalPlacement();
        if (placementApplied_ && fittedPlacement_ != placement) {
            Write(SettingsKeys::Left, QString::number(placement[0]));
            Write(SettingsKeys::Top, QString::number(placement[1]));
            Write(SettingsKeys::Width, QString::number(placement[2]));
            Write(SettingsKeys::Height, QString::number(placement[3]));
        }
        if (viewApplied_) Write(WeeklyView, gNbDays == 7 ? "1" : "0");
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Form_Unload"}, line);
        return;
    }
    // Steps 4 to 6 skip every failure: an ACT! object may never have been opened.
    QString databaseFile;
    if (gRestartAct) {
        try {
            databaseFile = RestartCloseAct();
        } catch (...) {
        }
    }
    Release_ActObjects();
    if (gRestartAct) {
        try {
            ReopenAct(databaseFile);
        } catch (...) {
        }
        hide();
        exitTicks_ = 0;
        tmr2->start(1000);
    }
}

// ACT! is told to exit; the database it had open is the one to start it again with.
QString frmMain::RestartCloseAct() {
    act::AppObject& app = rt::Deref(gActApp);
    const QString databaseFile = app.GetOpenDBName();
    app.Command(act::actCmdExit);
    return databaseFile;
}

// The database file opened with its program, the stand-in ACT! of the program folder, which
// thereby starts again with it.
void frmMain::ReopenAct(const QString& databaseFile) {
    if (databaseFile.isEmpty()) return;
    rt::StartProgram("actsim", {databaseFile});
}

void frmMain::tmr2_Timer() {
    int line = 0;
    try {
        line = 10;
        ++exitTicks_;
        line = 20;
        if (exitTicks_ >= 2) {
            tmr2->stop();
            unloaded_ = true;
            emit ProgramEnds();
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "tmr2_Timer"}, line);
    }
}

void frmMain::closeEvent(QCloseEvent* e) {
    // Closing the window is its unload; a window already on its way out just goes.
    Unload();
    e->accept();
}

void frmMain::ActEvent1_OnActUserWantsToClose() {
    int line = 0;
    try {
        line = 10;
        ActEvent1->evtRelease();
        line = 20;
        // A pending restart closes ACT! itself and ends the program through tmr2.
        if (!gRestartAct) Unload();
    } catch (...) {
        rt::ReportError({kModule, "Sub", "ActEvent1_OnActUserWantsToClose"}, line);
    }
}

void frmMain::ActEvent1_OnDatabaseClose() {
    int line = 0;
    try {
        line = 10;
        ActEvent1->evtRelease();
        line = 20;
        Unload();
    } catch (...) {
        rt::ReportError({kModule, "Sub", "ActEvent1_OnDatabaseClose"}, line);
    }
}

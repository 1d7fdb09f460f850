// frmMain: running ACT!'s commands on an activity, the hand-over of a new activity to Tolvik, the
// refresh after a command and the auto-refresh.
#include "frmMain.h"
#include "mainwindow/ActivitiesTabFilter.h"
#include "mainwindow/frmMainShared.h"
#include "platform/act/app/ActBus.h"
#include "platform/grid/FlexGrid.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Hourglass.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Shell.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActConnection.h"
#include "schedule/LoadInProgress.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include "schedule/modRefresh.h"
#include "settings/CRegSettings.h"
#include "settings/IniLib.h"
#include <QDir>
#include <cmath>

using namespace frmMainShared;

namespace {

const char* const kHandOver = "Activity";
const char* const kFillerProgram = "tolvik";
constexpr std::int32_t kRefreshTickMs = 60000;

// Tolvik is started without waiting; a missing program goes unnoticed and ACT!'s dialog opens unfilled.
void StartTolvik() {
    rt::StartProgram(QString::fromLatin1(kFillerProgram));
}

// Set while it lives.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
};

// The contact view's tab and Activities-tab filter as the user had them, put back on every path.
class HeldContactView {
public:
    HeldContactView(std::shared_ptr<act::ContactView> view, std::shared_ptr<act::ActivitiesTab> tab,
                    QString tabName)
        : view_(std::move(view)), tab_(std::move(tab)), tabName_(std::move(tabName)) {
        tab_->GetFilter(flags_, range_, userID_);
        held_ = true;
    }
    void Restore() {
        if (!held_) return;
        held_ = false;
        tab_->SetFilter(flags_, range_, userID_);
        view_->SetActiveTab(tabName_);
    }

private:
    std::shared_ptr<act::ContactView> view_;
    std::shared_ptr<act::ActivitiesTab> tab_;
    QString tabName_;
    int flags_ = 0;
    QString range_, userID_;
    bool held_ = false;
};

} // namespace

bool frmMain::Select_and_Launch_Command(const QString& ActivityID, std::int16_t Cmd, bool AllDates,
                                        bool IncludeCleared, bool LaunchFiller) {
    int line = 0;
    bool found = false;
    std::optional<HeldContactView> held;
    // Drawing resumes and the window comes back to the front, whatever happened in ACT!.
    const auto backToWindow = [this] {
        grid::EndWindowUpdateLocks(this);
        raise();
        activateWindow();
    };
    try {
        line = 10;
        // Held here: a refresh run while ACT!'s dialog is open replaces gActActivity.
        const auto activity = gActActivity;
        act::ActivityTable& table = rt::Deref(activity);
        table.Goto(ActivityID);
        line = 20;
        const int flags = ActivitiesTabFlags(table.Data(act::fldActyType).toInt(), IncludeCleared);
        const QString recordID = table.Data(act::fldActyID).toString();
        const QString userID = table.Data(act::fldActyScheduledFor).toString();
        line = 30;
        const QString contactID = table.Data(act::fldActyContact).toString();
        act::ContactView& view = rt::Deref(gContactView);
        if (view.Goto(contactID) != contactID) {
            line = 40;
            rt::Deref(gActApp).Command(act::actCmdResetLookup);
            view.Goto(contactID);
        }
        line = 50;
        const QString tabName = view.GetActiveTab();
        view.SetActiveTab("Activities");
        const auto tab = view.Activities();
        line = 60;
        held.emplace(gContactView, tab, tabName);
        line = 70;
        tab->SetFilter(flags, ActivitiesTabRange(AllDates, gFirstDate, gNbDays), userID);
        line = 80;
        int row = -1;
        for (int r = 0, n = tab->GetRowCount(); r < n && row < 0; ++r)
            if (tab->GetField(1, r) == recordID) row = r;
        line = 90;
        if (row >= 0) {
            found = true;
            tab->SelectRow(row, true);
            if (LaunchFiller) StartTolvik();
            line = 100;
            const rt::Hourglass waiting; // for as long as ACT!'s dialog is open
            rt::Deref(gActApp).Command(Cmd);
        }
        line = 110;
        held->Restore();
        backToWindow();
        if (!found)
            rt::MsgBox(
                "ACT! could not show this activity in its Activities tab, so the command was not run.\n"
                "The activity may have been changed or deleted in ACT!.",
                rt::vbOKOnly | rt::vbExclamation);
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Select_and_Launch_Command"}, line);
        // ACT!'s contact view goes back to the tab and filter the user had.
        try {
            if (held) held->Restore();
        } catch (...) {
        }
        backToWindow();
    }
    return found;
}

namespace {
// Tolvik types each value into ACT!'s dialog: a line feed or tab in one would be a key that moves
// the focus or submits the dialog, and other control characters stop it. They go over as blanks.
QString Typable(QString value) {
    for (QChar& c : value)
        if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
    return value;
}

// The writes of one hand-over to Tolvik, and why the first that failed failed.
class HandOverWrites {
public:
    void Save(const char* name, const QString& value) { Note(reg_.SaveSetting(kHandOver, name, value)); }
    void Delete(const char* name) { Note(reg_.DeleteSetting(kHandOver, name)); }
    const QString& Problem() const { return problem_; }

private:
    // A value that was not there to delete is no failure.
    void Note(bool done) {
        if (!done && problem_.isEmpty()) problem_ = CRegSettings::WriteProblem();
    }
    CRegSettings reg_;
    QString problem_;
};

// Tolvik learns what to do from the registry store alone: when that could not be written, the
// user must know before ACT!'s dialog shows its own values.
void TellHandOverFailed(const QString& what, const QString& problem, const QString& instead) {
    rt::MsgBox(QStringLiteral("%1 could not be handed over to Tolvik.\nThe registry store\n%2\n"
                              "cannot be written (%3).\n\n%4")
                   .arg(what, QDir::toNativeSeparators(reg::StorePath()), problem, instead),
               rt::vbOKOnly | rt::vbExclamation);
}
} // namespace

bool frmMain::Setup_Tolvik(const clsMsgSchedCell& Cell, const QString& ActType) {
    int line = 0;
    try {
        HandOverWrites handOver;
        line = 10;
        // A recurring-settings request that no Tolvik took must not turn this new activity into one.
        handOver.Delete("RecurringEdit");
        handOver.Save("Type", ActType);
        line = 20;
        // Always a time of day in the long time form: a slot at midnight would otherwise read as
        // a date, and one past midnight (24:00 and later) falls on the next day.
        const rt::DateTime start = Cell.DateTime();
        const double days = std::floor(start.Value());
        handOver.Save("Date", rt::Format(Cell.DateDay() + days, "Short Date"));
        handOver.Save("Time", rt::Format(start - days, "Long Time"));
        handOver.Save("Duration", Cell.Duration());
        line = 30;
        handOver.Save("Regarding", Typable(IniLib::GetKeyValue("Settings", "ActyRegarding", "")));
        handOver.Save("Priority", Typable(IniLib::GetKeyValue("Settings", "ActyPriority", "L")));
        line = 40;
        if (gOneRowPerUser)
            handOver.Save("For", Typable(Cell.User()));
        else
            handOver.Delete("For"); // also when there is none
        line = 50;
        if (!handOver.Problem().isEmpty()) {
            // Tolvik would type the part that got through, or take an older recurring request
            // for this one: ACT!'s dialog is left to the user whole.
            TellHandOverFailed(
                "The new activity's date, time and other values", handOver.Problem(),
                "ACT!'s \"Schedule Activity\" dialog opens with its own values: enter the date, "
                "time, duration, regarding and priority there yourself.");
            return false;
        }
        StartTolvik();
        return true;
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Setup_Tolvik"}, line);
    }
    return false;
}

bool frmMain::Request_Recurring_Edit() {
    if (CRegSettings().SaveSetting(kHandOver, "RecurringEdit", "1")) return true;
    TellHandOverFailed("The request to show the series' recurring settings", CRegSettings::WriteProblem(),
                       "ACT!'s dialog opens on its first tab: choose \"Recurring\" there yourself.");
    return false;
}

void frmMain::Ask_Refresh(bool Edited, const QString& SecondID, std::int16_t Row, std::int16_t Col) {
    int line = 0;
    try {
        line = 10;
        const std::shared_ptr<clsMsgSchedCell> cell = gCurrentCell;
        const clsMsgSchedCell& held = rt::Deref(cell);
        raise();
        activateWindow();
        line = 20;
        if (Edited) {
            const QString id = held.ActivityID();
            gSlots(held.Slot(), held.Col()).DeleteCell(id);
            line = 30;
            Refresh_Activity(Parts_, id, false);
            if (!SecondID.isEmpty()) {
                line = 40;
                gCurrentCell = gCells.Ref(Row, Col);
                Refresh_Activity(Parts_, SecondID, true);
            }
        } else {
            line = 50;
            modRefresh::Add_New(Parts_, gLastRefresh);
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Ask_Refresh"}, line);
    }
}

void frmMain::tmrRefresh_Timer() {
    int line = 0;
    try {
        line = 10;
        if (gAutoRefreshMs == 0) return;
        if (AutoRefreshElapsed_ < gAutoRefreshMs) {
            AutoRefreshElapsed_ += kRefreshTickMs;
            return;
        }
        // The question of an earlier tick is still open, or a load is under way (a tick that
        // arrives while a load shows an error box): the next tick tries again.
        if (AutoRefreshAsking_ || LoadInProgress::Any()) return;
        line = 20;
        const double prompt = rt::CDbl(IniLib::GetKeyValue("Settings", "AutoRefreshPrompt", "1"));
        line = 30;
        if (prompt == 1) {
            int answer = rt::vbNo;
            {
                const ScopedFlag asking(AutoRefreshAsking_);
                answer = rt::MsgBox("Do you want to refresh your calendar?", rt::vbYesNo | rt::vbQuestion,
                                    "Auto-refresh");
            }
            line = 40;
            if (answer == rt::vbYes) modRefresh::Add_New(Parts_, gLastRefresh);
        } else {
            line = 50;
            modRefresh::Add_New(Parts_, gLastRefresh);
        }
        line = 60;
        AutoRefreshElapsed_ = kRefreshTickMs;
    } catch (...) {
        rt::ReportError({kModule, "Sub", "tmrRefresh_Timer"}, line);
    }
}

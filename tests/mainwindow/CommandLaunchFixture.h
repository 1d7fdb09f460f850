#pragma once
// The main window against a real stand-in ACT! whose command dialogs the test drives through its
// test hooks while the window waits inside Command.
#include "MainWindowFixture.h"
#include "dialogs/frmActivityChange.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/AppObject.h"
#include "schedule/ActConnection.h"
#include "tests/support/ActSimHooks.h"
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kvtest {

// ACT!'s contact view as the user left it: the active tab and the Activities tab's filter.
struct ViewState {
    QString tab;
    int flags = 0;
    QString range, user;
    bool operator==(const ViewState&) const = default;
};

inline ViewState ReadView() {
    ViewState v;
    v.tab = gContactView->GetActiveTab();
    gContactView->Activities()->GetFilter(v.flags, v.range, v.user);
    return v;
}

// Works in ACT!'s dialog for the command while the main window waits inside Command.
class DialogDriver {
public:
    DialogDriver(int command, std::function<void()> work) : command_(command), work_(std::move(work)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (hooks::OpenCommand() != command_) return;
            timer_.stop();
            opened_ = true;
            work_();
        });
        timer_.start();
    }
    bool Opened() const { return opened_; }

private:
    int command_;
    std::function<void()> work_;
    QTimer timer_;
    bool opened_ = false;
};

// Answers the next instance-or-all question with the button of that index, or closes it.
class AnswerChoice {
public:
    explicit AnswerChoice(int index) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this, index] {
            auto* d = qobject_cast<frmActivityChange*>(QApplication::activeModalWidget());
            if (!d) return;
            timer_.stop();
            caption = d->windowTitle();
            shown = true;
            if (index < 0)
                d->close();
            else
                d->cmdResponse[index]->click();
        });
        timer_.start();
    }
    bool shown = false;
    QString caption;

private:
    QTimer timer_;
};

class CommandLaunchTest : public MainWindowTest {
protected:
    void Start(bool oneRowPerUser = true) {
        if (!oneRowPerUser) WriteIni("Settings", "OneRowPerUser", "0");
        ASSERT_TRUE(StartAct());
        Load();
        ASSERT_FALSE(main->Unloaded());
        main->Form_Activate();
        main->tmrRefresh->stop(); // the tests tick it themselves
        ASSERT_EQ(boxes.Count(), 0) << boxes.Calls()[0].prompt.toStdString();
        db.OpenEx(gActDb->Path());
    }

    // A single, uncleared activity with a contact, on a displayed day or outside the period.
    QString FindSingle(bool inPeriod) {
        auto t = db.Activity();
        for (t->MoveFirst(); !t->isEOF(); t->MoveNext()) {
            if (t->isRecurring() || t->Data(act::fldActyCleared).toInt() != 0) continue;
            if (t->Data(act::fldActyContact).toString().isEmpty()) continue;
            const rt::DateTime day = t->Data(act::fldActyStart).value<rt::DateTime>().DatePart();
            const bool shown = day >= gFirstDate && day <= gLastDate;
            if (shown == inPeriod && (!inPeriod || gGridIDs.contains(t->Data(act::fldActyID).toString())))
                return t->Data(act::fldActyID).toString();
        }
        return {};
    }
    QString Regarding(const QString& id) {
        auto t = db.Activity();
        return t->Goto(id) ? t->Data(act::fldActyRegarding).toString() : QString();
    }
    // The user's own view of ACT!, which every command must leave as it was.
    ViewState SetUserView() {
        gContactView->SetActiveTab("Groups");
        gContactView->Activities()->SetFilter(act::tabFilterMeetings | act::tabFilterCleared, "1", "");
        return ReadView();
    }
    // Programs started through the shell, instead of starting them.
    std::vector<QString> started;
    void WatchStarts() {
        previousShell_ = rt::SetShellHandler([this](const QString& program, const QStringList&) {
            started.push_back(program);
            return true;
        });
        watching_ = true;
    }
    void TearDown() override {
        if (watching_) rt::SetShellHandler(previousShell_);
        MainWindowTest::TearDown();
    }

    act::ActDatabase db;

private:
    rt::ShellHandler previousShell_;
    bool watching_ = false;
};

class HandOverTest : public CommandLaunchTest {
protected:
    QString Value(const QString& name) { return reg.GetSetting("Activity", name, "<missing>"); }
};

} // namespace kvtest

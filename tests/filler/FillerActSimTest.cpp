// Tolvik end to end against the stand-in ACT!: the hand-over in the registry store, ACT!'s
// command opening its "Schedule Activity" dialog, Tolvik typing into it, OK pressed through the
// stand-in's test hooks, and the activity read back from ACT!'s database. Runs on an X display
// of its own, with and without a window manager.
#include "TolvikRun.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/AppObject.h"
#include "platform/desktop/Desktop.h"
#include "platform/runtime/TextForms.h"
#include "tests/support/ActSimFixture.h"
#include "tests/support/ActSimHooks.h"
#include "tests/support/ProbeWindow.h"
#include "tests/support/TestSupport.h"
#include <QMap>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Section = kvtest::HandOverValues;

constexpr int kWaitMs = 20000;

template <class F> bool Eventually(F&& condition, int ms = kWaitMs) {
    return QTest::qWaitFor(condition, ms);
}

using kvtest::hooks::Field;
using kvtest::hooks::PendingCommand;

class FillerActSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvtest::WaitForWindowManager()) << "the window manager did not start";
        ASSERT_TRUE(sim.Start()) << sim.Output().toStdString();
        view = app.Views()->Create(1, "CV");
        db.OpenEx(sim.DatabasePath());
        contact = db.Contact()->Data(act::fldContID).toString();
        ASSERT_EQ(view->Goto(contact), contact);
        auto users = db.Users();
        ASSERT_GE(users->Count(), 2);
        // Not the first user, whom a new activity gets without a "For".
        userID = users->uniqueID(2);
        userName = users->name(2);
    }

    // The values Kalvendo hands over for a cell: its day, its slot's start and length, the
    // type, the default priority and regarding, and in one-row-per-user mode the row's user.
    void HandOver(const QString& regarding, const QString& user) {
        Section s = {{"Type", "M"},
                     {"Date", rt::Format(day, "Short Date")},
                     {"Time", rt::CStr(slotStart)},
                     {"Duration", "45"},
                     {"Regarding", regarding},
                     {"Priority", "H"}};
        if (!user.isEmpty()) s["For"] = user;
        ASSERT_TRUE(kvtest::WriteHandOver(s));
    }

    // The activity that the dialog added, found by its regarding text.
    bool FindAdded(const QString& regarding, std::shared_ptr<act::ActivityTable>& table) {
        table = db.Activity();
        for (table->MoveFirst(); !table->isEOF(); table->MoveNext())
            if (table->Data(act::fldActyRegarding).toString() == regarding) return true;
        return false;
    }

    kvtest::TempEnv env;
    kvtest::ActSim sim;
    act::AppObject app;
    std::shared_ptr<act::ContactView> view;
    act::ActDatabase db;
    QString contact, userID, userName;
    const rt::DateTime day = rt::DateTime::FromDate(kvtest::ActSim::DemoToday().addDays(3));
    const rt::DateTime slotStart = rt::DateTime::FromTime(QTime(14, 30));
    kvtest::TolvikRun tolvik;
};

struct NewCase {
    const char* name;
    const char* regarding;
    bool oneRowPerUser; // the hand-over names the row's user
    bool labelShown;    // the dialog shows "Scheduled &for:" before Tolvik looks
};

TEST_F(FillerActSimTest, ScheduledActivityGetsTheHandedOverValues) {
    const NewCase cases[] = {
        {"plain, one row per user, label hidden", "Quarterly review", true, false},
        {"notation characters, one row per user, label shown", "50% off ~ (x)+{y} [z]^2", true, true},
        {"characters the keyboard lacks, all users in one row", "Café € Straße — Ærø", false, false},
    };
    for (const NewCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString regarding = QString::fromUtf8(c.regarding);
        HandOver(regarding, c.oneRowPerUser ? userName : QString());
        std::unique_ptr<PendingCommand> command;
        if (c.labelShown) {
            // The dialog is open, with its user selection on, before Tolvik looks at it.
            command = std::make_unique<PendingCommand>(act::actCmdSchedule);
            ASSERT_TRUE(kvtest::hooks::WaitOpen(act::actCmdSchedule));
            kvtest::hooks::Set("SelectUsers", "1");
            ASSERT_TRUE(tolvik.Start());
        } else {
            // Kalvendo's order: Tolvik first, then the command that opens the dialog.
            ASSERT_TRUE(tolvik.Start());
            command = std::make_unique<PendingCommand>(act::actCmdSchedule);
            ASSERT_TRUE(kvtest::hooks::WaitOpen(act::actCmdSchedule));
        }
        ASSERT_EQ(tolvik.Wait(), 0) << tolvik.Output();
        // Tolvik's last keys may still be on their way to ACT!: the priority, the user selection,
        // the user and the return to the regarding field come last, in that order.
        const QString selected = c.oneRowPerUser || c.labelShown ? "1" : "0";
        EXPECT_TRUE(Eventually([&] {
            return Field("Priority") == "High" && Field("SelectUsers") == selected &&
                   kvtest::hooks::Focused() == "Regarding";
        }));

        EXPECT_EQ(Field("Type"), "Meeting");
        EXPECT_EQ(Field("Date"), rt::Format(day, "Short Date"));
        EXPECT_EQ(Field("Time"), rt::CStr(slotStart));
        EXPECT_EQ(Field("Duration"), "45");
        EXPECT_EQ(Field("Regarding"), regarding);
        EXPECT_EQ(Field("Priority"), "High");
        // With the label already shown, "%S" would have switched the user selection off again.
        EXPECT_EQ(Field("SelectUsers"), selected);
        if (c.oneRowPerUser) {
            EXPECT_EQ(Field("ScheduledFor"), userName);
        }
        EXPECT_EQ(kvtest::hooks::Focused(), "Regarding");
        EXPECT_TRUE(kvtest::StoredHandOver().isEmpty());

        ASSERT_EQ(kvtest::hooks::Press("OK"), "");
        ASSERT_TRUE(command->Answered());
        std::shared_ptr<act::ActivityTable> added;
        ASSERT_TRUE(FindAdded(regarding, added));
        EXPECT_EQ(added->Data(act::fldActyStart).value<rt::DateTime>(), day + slotStart.Value());
        EXPECT_EQ(added->Data(act::fldActyDuration).toInt(), 45);
        EXPECT_EQ(added->Data(act::fldActyType).toInt(), act::actyMeeting);
        EXPECT_EQ(added->Data(act::fldActyPriority).toInt(), act::priHigh);
        EXPECT_EQ(added->Data(act::fldActyContact).toString(), contact);
        if (c.oneRowPerUser) {
            EXPECT_EQ(added->Data(act::fldActyScheduledFor).toString(), userID);
        }
    }
}

// "Edit Recurring Settings...": the edit dialog of a series ends on its "Recurring" tab, and
// none of its values changes although a new activity's values lie in the section too.
TEST_F(FillerActSimTest, RecurringEditEndsOnTheRecurringTabWithNothingChanged) {
    QString series;
    auto table = db.Activity();
    for (table->MoveFirst(); !table->isEOF() && series.isEmpty(); table->MoveNext())
        if (table->isRecurring() && table->Data(act::fldActyCleared).toInt() == 0 &&
            !table->Data(act::fldActyContact).toString().isEmpty())
            series = table->Data(act::fldActyID).toString();
    ASSERT_FALSE(series.isEmpty());
    ASSERT_TRUE(table->Goto(series));
    const QString seriesContact = table->Data(act::fldActyContact).toString();
    ASSERT_EQ(view->Goto(seriesContact), seriesContact);
    view->SetActiveTab("Activities");
    auto tab = view->Activities();
    tab->SetFilter(0xFE, "1", "");
    int row = -1;
    for (int r = 0, n = tab->GetRowCount(); r < n && row < 0; ++r)
        if (tab->GetField(1, r) == series) row = r;
    ASSERT_GE(row, 0);
    tab->SelectRow(row, true);

    HandOver("Not to be typed", userName);
    ASSERT_TRUE(kvtest::WriteHandOver({{"RecurringEdit", "1"}}));
    PendingCommand command(act::actCmdEdit);
    ASSERT_TRUE(kvtest::hooks::WaitOpen(act::actCmdEdit));
    const QStringList names = kvtest::hooks::Call("FieldNames").value(0).toStringList();
    QStringList before;
    for (const QString& n : names)
        before << Field(n);
    ASSERT_EQ(kvtest::hooks::Tab(), "General");

    ASSERT_TRUE(tolvik.Start());
    ASSERT_EQ(tolvik.Wait(), 0) << tolvik.Output();
    EXPECT_TRUE(Eventually([] { return kvtest::hooks::Tab() == "Recurring"; }));
    EXPECT_EQ(kvtest::hooks::Tab(), "Recurring");
    QStringList after;
    for (const QString& n : names)
        after << Field(n);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(kvtest::StoredHandOver().isEmpty());
    kvtest::hooks::Press("Cancel");
    EXPECT_TRUE(command.Answered());
}

// ACT! runs but opens no dialog: nothing is typed anywhere, and the section goes.
TEST_F(FillerActSimTest, NothingIsTypedWithoutTheDialog) {
    kvtest::ProbeWindow probe("Some editor");
    ASSERT_TRUE(probe.ShowAndWait());
    ASSERT_TRUE(probe.Activate());
    HandOver("Lost keys", userName);

    ASSERT_TRUE(tolvik.Start());
    ASSERT_EQ(tolvik.Wait(), 0) << tolvik.Output();
    EXPECT_EQ(probe.TextAfterMarker(), "#") << "only the test's own marker is typed";
    EXPECT_TRUE(kvtest::StoredHandOver().isEmpty());
}

// Median start-to-end time of the new-activity path; run by hand (--gtest_also_run_disabled_tests).
TEST_F(FillerActSimTest, DISABLED_TimesTheNewActivityPath) {
    std::vector<qint64> times;
    for (int i = 0; i < 10; ++i) {
        HandOver(QString("Timing %1").arg(i), userName);
        ASSERT_TRUE(tolvik.Start());
        PendingCommand command(act::actCmdSchedule);
        ASSERT_TRUE(kvtest::hooks::WaitOpen(act::actCmdSchedule));
        ASSERT_EQ(tolvik.Wait(), 0);
        ASSERT_TRUE(Eventually([&] { return Field("ScheduledFor") == userName; }));
        times.push_back(tolvik.ElapsedMs());
        if (i == 0 && !qEnvironmentVariableIsEmpty("KV_SHOT")) {
            // A picture of the filled dialog just before OK.
            QProcess::execute("/usr/bin/import", {"-window", "root", qEnvironmentVariable("KV_SHOT")});
        }
        kvtest::hooks::Press("Cancel");
        ASSERT_TRUE(command.Answered());
    }
    kvtest::PrintTimes("tolvik new-activity path against actsim", times);
}

} // namespace

// The stand-in ACT!'s command dialogs, opened through Command as Kalvendo runs them, driven
// through the test hooks or real key presses, and checked in the database.
#include "tests/support/ActSimFixture.h"
#include "X11Keys.h"
#include "X11Windows.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/app/ActBus.h"
#include "platform/act/app/AppObject.h"
#include "platform/actsim/ActivityValues.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>

namespace {

using kvtest::ActSim;

QVariantList Hook(const char* method, const QVariantList& args = {}) {
    return act::bus::Call(act::bus::kTestHooksPath, act::bus::kTestHooksInterface, method, args);
}
int OpenCommand() {
    return Hook("OpenCommand").value(0).toInt();
}
QString Field(const QString& name) {
    return Hook("GetField", {name}).value(0).toString();
}
void Set(const QString& name, const QString& value) {
    Hook("SetField", {name, value});
}
QString Press(const QString& button) {
    return Hook("Press", {button}).value(0).toString();
}
QString Tab() {
    return Hook("CurrentTab").value(0).toString();
}
QString Focused() {
    return Hook("FocusedField").value(0).toString();
}

// Command sent without waiting, so that the test can work in the dialog meanwhile.
class PendingCommand {
public:
    explicit PendingCommand(int command) : pending_(Send(command)) {}
    bool Answered(int ms = 20000) {
        return QTest::qWaitFor([&] { return pending_.isFinished(); }, ms);
    }
    bool Failed() { return pending_.isError(); }
    QString Error() { return pending_.error().message(); }

private:
    static QDBusPendingCall Send(int command) {
        QDBusMessage call = QDBusMessage::createMethodCall(act::bus::ServiceName(), act::bus::kAppPath,
                                                           act::bus::kAppInterface, "Command");
        call.setArguments({command});
        return QDBusConnection::sessionBus().asyncCall(call, INT_MAX);
    }
    QDBusPendingCall pending_;
};

bool WaitOpen(int command) {
    return QTest::qWaitFor([&] { return OpenCommand() == command; }, 20000);
}

QString ShortDate(rt::DateTime d) {
    return rt::Format(d, "Short Date");
}

class CommandDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.Start()) << sim_.Output().toStdString();
        view_ = app_.Views()->Create(1, "CV");
        db_.OpenEx(sim_.DatabasePath());
        users_ = db_.Users();
    }

    // The first activity that passes the test.
    QString Find(const std::function<bool(act::ActivityTable&)>& wanted) {
        auto t = db_.Activity();
        for (t->MoveFirst(); !t->isEOF(); t->MoveNext())
            if (!t->Data(act::fldActyContact).toString().isEmpty() && wanted(*t))
                return t->Data(act::fldActyID).toString();
        return {};
    }
    QString FindSingle() {
        return Find([](act::ActivityTable& t) {
            return !t.isRecurring() && t.Data(act::fldActyCleared).toInt() == 0;
        });
    }

    // The activity becomes the selected row of ACT!'s Activities tab, as Kalvendo selects it.
    bool Select(const QString& id) {
        auto t = db_.Activity();
        if (!t->Goto(id)) return false;
        const QString contact = t->Data(act::fldActyContact).toString();
        if (view_->Goto(contact) != contact) return false;
        view_->SetActiveTab("Activities");
        auto tab = view_->Activities();
        tab->SetFilter(0xFE, "1", "");
        for (int r = 0, n = tab->GetRowCount(); r < n; ++r) {
            if (tab->GetField(1, r) == id) {
                tab->SelectRow(r, true);
                return true;
            }
        }
        return false;
    }

    int Count() {
        int n = 0;
        auto t = db_.Activity();
        for (t->MoveFirst(); !t->isEOF(); t->MoveNext())
            ++n;
        return n;
    }

    QString UserName(int i) { return users_->name(i); }

    ActSim sim_;
    act::AppObject app_;
    std::shared_ptr<act::ContactView> view_;
    act::ActDatabase db_;
    std::shared_ptr<act::UserList> users_;
};

TEST_F(CommandDialogTest, ScheduleAddsTheActivityOfTheCurrentContactOnOKAndNothingOnCancel) {
    const QString contact = db_.Contact()->Data(act::fldContID).toString();
    ASSERT_EQ(view_->Goto(contact), contact);
    const int before = Count();

    {
        PendingCommand cancelled(act::actCmdSchedule);
        ASSERT_TRUE(WaitOpen(act::actCmdSchedule));
        Set("Regarding", "Never written");
        EXPECT_EQ(Press("Cancel"), "");
        ASSERT_TRUE(cancelled.Answered());
        EXPECT_FALSE(cancelled.Failed()) << cancelled.Error().toStdString();
        EXPECT_EQ(Count(), before);
    }

    PendingCommand command(act::actCmdSchedule);
    ASSERT_TRUE(WaitOpen(act::actCmdSchedule));
    EXPECT_EQ(Hook("OpenDialog").value(0).toString(), "Schedule Activity");
    EXPECT_EQ(Tab(), "General");
    const rt::DateTime day = rt::DateSerial(2024, 6, 20);
    Set("Type", "Meeting");
    Set("Date", ShortDate(day));
    Set("Time", rt::Format(rt::TimeSerial(14, 30, 0), "Long Time"));
    Set("Duration", "45");
    Set("Regarding", "Budget review");
    Set("Priority", "High");
    Set("SelectUsers", "1");
    Set("ScheduledFor", UserName(2));
    Set("Details", "Bring the figures");

    // A refused value keeps the dialog open and the command waiting.
    Set("Date", "31/31/2024");
    EXPECT_NE(Press("OK"), "");
    EXPECT_EQ(OpenCommand(), act::actCmdSchedule);
    EXPECT_FALSE(command.Answered(300));
    Set("Date", ShortDate(day));

    const rt::DateTime pressed = rt::Now();
    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(command.Answered());
    EXPECT_FALSE(command.Failed()) << command.Error().toStdString();
    EXPECT_EQ(OpenCommand(), 0);

    EXPECT_EQ(Count(), before + 1);
    const QString id = Find(
        [](act::ActivityTable& t) { return t.Data(act::fldActyRegarding).toString() == "Budget review"; });
    ASSERT_EQ(id.size(), 12);
    auto t = db_.Activity();
    ASSERT_TRUE(t->Goto(id));
    EXPECT_EQ(t->Data(act::fldActyType).toInt(), act::actyMeeting);
    EXPECT_EQ(t->Data(act::fldActyPriority).toInt(), act::priHigh);
    EXPECT_EQ(t->Data(act::fldActyStart).value<rt::DateTime>(), day + rt::TimeSerial(14, 30, 0).Value());
    EXPECT_EQ(t->Data(act::fldActyDuration).toInt(), 45);
    EXPECT_EQ(t->Data(act::fldActyContact).toString(), contact);
    EXPECT_EQ(t->Data(act::fldActyScheduledFor).toString(), users_->uniqueID(2));
    EXPECT_EQ(t->Data(act::fldActyDetails).toString(), "Bring the figures");
    EXPECT_FALSE(t->isRecurring());
    EXPECT_NEAR(t->Data(act::fldActyCreated).value<rt::DateTime>().Value(), pressed.Value(), 30.0 / 86400);
}

TEST_F(CommandDialogTest, EditWritesTheChangesAndTurnsRecurrenceOnAndOff) {
    const QString id = FindSingle();
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(Select(id));
    const actsim::ActivityValues before = actsim::ReadActivity(db_, id);

    PendingCommand on(act::actCmdEdit);
    ASSERT_TRUE(WaitOpen(act::actCmdEdit));
    EXPECT_EQ(Hook("OpenDialog").value(0).toString(), "Schedule Activity");
    EXPECT_EQ(Field("Regarding"), before.regarding);
    EXPECT_EQ(Field("Date"), ShortDate(before.start));
    EXPECT_EQ(Field("Recurrence"), "None");
    Set("Regarding", "Moved and repeated");
    Set("Recurrence", "Weekly");
    Set("Frequency", "2");
    Set("DaysOfWeek", "10"); // Monday and Wednesday
    const rt::DateTime until = before.start.DatePart() + 60.0;
    Set("Until", ShortDate(until));
    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(on.Answered());
    EXPECT_FALSE(on.Failed());

    auto t = db_.Activity();
    ASSERT_TRUE(t->Goto(id));
    EXPECT_EQ(t->Data(act::fldActyRegarding).toString(), "Moved and repeated");
    EXPECT_EQ(t->recurringType(), act::recurWeekly);
    EXPECT_EQ(t->GetRecurringFrequency(), 2);
    EXPECT_EQ(t->GetDaysOfWeekBits(), 10);
    EXPECT_EQ(t->GetRecurringUntilDate(), until);
    EXPECT_EQ(t->Data(act::fldActyStart).value<rt::DateTime>(), before.start); // untouched fields stay

    ASSERT_TRUE(Select(id));
    PendingCommand off(act::actCmdEdit);
    ASSERT_TRUE(WaitOpen(act::actCmdEdit));
    EXPECT_EQ(Field("Recurrence"), "Weekly");
    EXPECT_EQ(Field("DaysOfWeek"), "10");
    Set("Recurrence", "None");
    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(off.Answered());
    ASSERT_TRUE(t->Goto(id));
    EXPECT_FALSE(t->isRecurring());
    EXPECT_EQ(t->Data(act::fldActyRegarding).toString(), "Moved and repeated");
}

TEST_F(CommandDialogTest, EditingASeriesWithoutTouchingItsRecurrenceKeepsItsExceptions) {
    const QString id =
        Find([](act::ActivityTable& t) { return t.isRecurring() && t.ExceptionInfo()->Count() > 0; });
    ASSERT_FALSE(id.isEmpty());
    auto t = db_.Activity();
    ASSERT_TRUE(t->Goto(id));
    const int exceptions = t->ExceptionInfo()->Count();
    const int kind = t->recurringType();
    ASSERT_TRUE(Select(id));

    PendingCommand command(act::actCmdEdit);
    ASSERT_TRUE(WaitOpen(act::actCmdEdit));
    Set("Regarding", "Series renamed");
    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(command.Answered());
    ASSERT_TRUE(t->Goto(id));
    EXPECT_EQ(t->Data(act::fldActyRegarding).toString(), "Series renamed");
    EXPECT_EQ(t->recurringType(), kind);
    EXPECT_EQ(t->ExceptionInfo()->Count(), exceptions);
}

TEST_F(CommandDialogTest, ClearMarksTheActivityClearedOrRemovesItUnderThePreference) {
    for (bool remove : {false, true}) {
        actsim::SetRemovesClearedActivities(db_, remove);
        const QString id = FindSingle();
        ASSERT_FALSE(id.isEmpty());
        ASSERT_TRUE(Select(id));
        PendingCommand command(act::actCmdClear);
        ASSERT_TRUE(WaitOpen(act::actCmdClear)) << remove;
        EXPECT_EQ(Hook("OpenDialog").value(0).toString(), "Clear Activity");
        EXPECT_EQ(Press("OK"), "");
        ASSERT_TRUE(command.Answered());
        EXPECT_FALSE(command.Failed()) << command.Error().toStdString();
        auto t = db_.Activity();
        if (remove) {
            EXPECT_FALSE(t->Goto(id));
        } else {
            ASSERT_TRUE(t->Goto(id));
            EXPECT_EQ(t->Data(act::fldActyCleared).toInt(), 1);
        }
    }
}

TEST_F(CommandDialogTest, DetailsOpenOnTheirTabAndSendChangesNothing) {
    const QString id = FindSingle();
    ASSERT_TRUE(Select(id));
    {
        PendingCommand command(act::actCmdDetails);
        ASSERT_TRUE(WaitOpen(act::actCmdDetails));
        EXPECT_EQ(Tab(), "Details");
        Set("Details", "Called back, all fine");
        EXPECT_EQ(Press("OK"), "");
        ASSERT_TRUE(command.Answered());
    }
    const actsim::ActivityValues after = actsim::ReadActivity(db_, id);
    EXPECT_EQ(after.details, "Called back, all fine");

    ASSERT_TRUE(Select(id));
    PendingCommand send(act::actCmdSend);
    ASSERT_TRUE(WaitOpen(act::actCmdSend));
    EXPECT_EQ(Hook("OpenDialog").value(0).toString(), "Send Activity");
    Set("To", "someone@example.com");
    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(send.Answered());
    EXPECT_FALSE(send.Failed());
    EXPECT_EQ(actsim::ReadActivity(db_, id), after);
}

TEST_F(CommandDialogTest, CommandsWithNothingToActOnOrWhileADialogIsOpenAreRefused) {
    // Right after start no row is selected.
    for (int command : {act::actCmdEdit, act::actCmdClear, act::actCmdSend, act::actCmdDetails}) {
        PendingCommand refused(command);
        ASSERT_TRUE(refused.Answered());
        EXPECT_TRUE(refused.Failed()) << command;
        EXPECT_TRUE(refused.Error().contains("selected")) << refused.Error().toStdString();
    }
    PendingCommand open(act::actCmdSchedule);
    ASSERT_TRUE(WaitOpen(act::actCmdSchedule));
    PendingCommand second(act::actCmdSchedule);
    ASSERT_TRUE(second.Answered());
    EXPECT_TRUE(second.Failed());
    EXPECT_TRUE(second.Error().contains("busy")) << second.Error().toStdString();
    EXPECT_EQ(Press("Cancel"), "");
    ASSERT_TRUE(open.Answered());
    EXPECT_FALSE(open.Failed());
}

TEST_F(CommandDialogTest, CommandReturnsOnlyOnceTheDialogHasClosed) {
    // The client's own call, which waits without a time-out while timers run.
    bool sawOpen = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (OpenCommand() != act::actCmdSchedule) return;
        sawOpen = true;
        driver.stop();
        Press("Cancel");
    });
    driver.start();
    app_.Command(act::actCmdSchedule);
    EXPECT_TRUE(sawOpen);
    EXPECT_EQ(OpenCommand(), 0);
}

// ---- What the activity-dialog filler relies on, on a real display ----

class CommandDialogX11Test : public CommandDialogTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
        CommandDialogTest::SetUp();
    }
    std::optional<kvtest::X11Window> Frame() {
        for (const auto& w : kvtest::WindowsOfProcess(sim_.Process().processId()))
            if (w.className.contains("ACT3.0FrameClass")) return w;
        return std::nullopt;
    }
    std::optional<kvtest::X11Window> ForLabel(unsigned long dialog) {
        for (const auto& w : kvtest::Descendants(dialog))
            if (w.title == "Scheduled &for:") return w;
        return std::nullopt;
    }
    // The open dialog, mapped, with the keyboard focus.
    unsigned long FocusedDialog() {
        const auto window = static_cast<unsigned long>(Hook("DialogWindow").value(0).toULongLong());
        const bool shown = QTest::qWaitFor(
            [&] {
                for (const auto& w : kvtest::WindowsOfProcess(sim_.Process().processId()))
                    if (w.id == window) return true;
                return false;
            },
            10000);
        if (shown) kvtest::FocusWindow(window);
        return window;
    }
};

TEST_F(CommandDialogX11Test, DialogIsTransientForTheFrameAndNeverTakenForIt) {
    const QString id = FindSingle();
    ASSERT_TRUE(Select(id));
    const auto frame = Frame();
    ASSERT_TRUE(frame);
    for (int command : {act::actCmdSchedule, act::actCmdEdit, act::actCmdClear}) {
        PendingCommand pending(command);
        ASSERT_TRUE(WaitOpen(command));
        const unsigned long dialog = FocusedDialog();
        const auto all = kvtest::WindowsOfProcess(sim_.Process().processId());
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& w) { return w.id == dialog; });
        ASSERT_NE(it, all.end()) << command;
        EXPECT_FALSE(it->className.contains("ACT3.0FrameClass", Qt::CaseInsensitive)) << command;
        EXPECT_FALSE(it->instanceName.contains("ACT3.0FrameClass", Qt::CaseInsensitive)) << command;
        EXPECT_EQ(kvtest::TransientFor(dialog), frame->id) << command;
        EXPECT_EQ(Press("Cancel"), "");
        ASSERT_TRUE(pending.Answered());
    }
}

TEST_F(CommandDialogX11Test, ScheduledForLabelIsANamedChildWindowMappedOnlyWhileShown) {
    PendingCommand pending(act::actCmdSchedule);
    ASSERT_TRUE(WaitOpen(act::actCmdSchedule));
    const unsigned long dialog = FocusedDialog();
    auto mapped = [&] {
        const auto label = ForLabel(dialog);
        return label && label->mapped;
    };
    ASSERT_TRUE(ForLabel(dialog));
    EXPECT_FALSE(mapped());
    Set("SelectUsers", "1");
    EXPECT_TRUE(QTest::qWaitFor(mapped, 5000));
    Set("SelectUsers", "0");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mapped(); }, 5000));
    EXPECT_EQ(Press("Cancel"), "");
    ASSERT_TRUE(pending.Answered());
}

TEST_F(CommandDialogX11Test, FillerKeystrokesReachTheirFields) {
    const QString contact = db_.Contact()->Data(act::fldContID).toString();
    ASSERT_EQ(view_->Goto(contact), contact);
    PendingCommand pending(act::actCmdSchedule);
    ASSERT_TRUE(WaitOpen(act::actCmdSchedule));
    FocusedDialog();
    ASSERT_TRUE(QTest::qWaitFor([] { return Focused() == "Regarding"; }, 5000));

    // The new-activity sequence, Alt held with Shift where the letter is a capital.
    const rt::DateTime day = rt::DateSerial(2024, 7, 3);
    const QString date = ShortDate(day), time = rt::Format(rt::TimeSerial(9, 0, 0), "Long Time");
    struct Step {
        QString letter, text;
    };
    const std::vector<Step> steps{
        {"t", "T"}, {"D", date},      {"i", time},       {"u", "90"}, {"R", "Quarterly plan"},
        {"P", "L"}, {"S", QString()}, {"f", UserName(3)}};
    for (const Step& s : steps) {
        ASSERT_TRUE(kvtest::PressKey(s.letter.toLower(), s.letter[0].isUpper(), true));
        if (!s.text.isEmpty()) {
            ASSERT_TRUE(kvtest::TypeText(s.text));
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Field("ScheduledFor") == UserName(3); }, 10000))
        << Field("ScheduledFor").toStdString();
    EXPECT_EQ(Field("Type"), "To-do");
    EXPECT_EQ(Field("Date"), date);
    EXPECT_EQ(Field("Time"), time);
    EXPECT_EQ(Field("Duration").toInt(), 90);
    EXPECT_EQ(Field("Regarding"), "Quarterly plan");
    EXPECT_EQ(Field("Priority"), "Low");
    EXPECT_EQ(Field("SelectUsers"), "1");
    ASSERT_TRUE(kvtest::PressKey("r", false, true));
    ASSERT_TRUE(kvtest::PressKey("Home", true));
    ASSERT_TRUE(QTest::qWaitFor([] { return Focused() == "Regarding"; }, 5000));

    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(pending.Answered());
    const QString id = Find(
        [](act::ActivityTable& t) { return t.Data(act::fldActyRegarding).toString() == "Quarterly plan"; });
    ASSERT_FALSE(id.isEmpty());
    const actsim::ActivityValues v = actsim::ReadActivity(db_, id);
    EXPECT_EQ(v.type, act::actyTodo);
    EXPECT_EQ(v.priority, act::priLow);
    EXPECT_EQ(v.start, day + rt::TimeSerial(9, 0, 0).Value());
    EXPECT_EQ(v.duration, 90);
    EXPECT_EQ(v.userID, users_->uniqueID(3));
}

TEST_F(CommandDialogX11Test, RecurringKeyPathLandsOnTheRecurringTabChangingNothing) {
    const QString id = FindSingle();
    ASSERT_TRUE(Select(id));
    const actsim::ActivityValues before = actsim::ReadActivity(db_, id);
    PendingCommand pending(act::actCmdEdit);
    ASSERT_TRUE(WaitOpen(act::actCmdEdit));
    FocusedDialog();
    ASSERT_TRUE(QTest::qWaitFor([] { return Focused() == "Regarding"; }, 5000));
    QStringList values;
    const QStringList names = Hook("FieldNames").value(0).toStringList();
    for (const QString& name : names)
        values << Field(name);

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(kvtest::PressKey("Tab", true));
    ASSERT_TRUE(kvtest::PressKey("Right"));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(kvtest::PressKey("Tab", true));
    ASSERT_TRUE(kvtest::PressKey("Right"));
    EXPECT_TRUE(QTest::qWaitFor([] { return Tab() == "Recurring"; }, 10000)) << Tab().toStdString();
    QStringList after;
    for (const QString& name : names)
        after << Field(name);
    EXPECT_EQ(after, values);

    // OK there writes nothing that was not changed.
    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(pending.Answered());
    EXPECT_EQ(actsim::ReadActivity(db_, id), before);
}

TEST_F(CommandDialogX11Test, ScheduleDialogIsShownAtOnce) {
    const QString contact = db_.Contact()->Data(act::fldContID).toString();
    ASSERT_EQ(view_->Goto(contact), contact);
    std::vector<qint64> ms;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer clock;
        clock.start();
        PendingCommand pending(act::actCmdSchedule);
        const bool shown = QTest::qWaitFor(
            [&] {
                for (const auto& w : kvtest::WindowsOfProcess(sim_.Process().processId()))
                    if (w.title == "Schedule Activity") return true;
                return false;
            },
            20000);
        ms.push_back(clock.elapsed());
        ASSERT_TRUE(shown) << i;
        EXPECT_EQ(Press("Cancel"), "");
        ASSERT_TRUE(pending.Answered());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const auto& w : kvtest::WindowsOfProcess(sim_.Process().processId())) {
                    if (w.title == "Schedule Activity") return false;
                }
                return true;
            },
            20000));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("Command(1321) to the dialog shown: median %lld ms (min %lld, max %lld)\n",
                static_cast<long long>((ms[4] + ms[5]) / 2), static_cast<long long>(ms.front()),
                static_cast<long long>(ms.back()));
}

} // namespace

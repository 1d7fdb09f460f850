// Running ACT!'s commands on an activity, the hand-over of a new activity to Tolvik, the refresh
// after a command and the auto-refresh, against a real stand-in ACT! whose dialogs the test
// drives through its test hooks.
#include "CommandLaunchFixture.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/TextForms.h"
#include "schedule/LoadInProgress.h"
#include "schedule/SlotTimes.h"
#include "schedule/clsMsgSchedCell.h"
#include <memory>

namespace {

using namespace kvtest;

// Edits an activity through ACT!'s own dialog, with the user's tab and filter set beforehand. The
// field shown in the dialog has to match the activity, and the view has to come back unchanged.
TEST_F(CommandLaunchTest, CommandRunsOnTheActivitysRowAndTheUsersViewComesBack) {
    Start();
    const QString id = FindSingle(true);
    ASSERT_FALSE(id.isEmpty());
    const QString before = Regarding(id);
    const ViewState user = SetUserView();

    QString shown;
    DialogDriver driver(act::actCmdEdit, [&] {
        shown = hooks::Field("Regarding");
        hooks::Set("Regarding", "Changed in ACT!'s dialog");
        hooks::Press("OK");
    });
    // A lock taken by an operation that is still under way ends with the command.
    auto lock = std::make_unique<grid::WindowUpdateLock>(main.get());
    EXPECT_TRUE(main->Select_and_Launch_Command(id, act::actCmdEdit, false, false, false));
    // Updates are enabled when the command returns, even though the lock is still alive.
    EXPECT_TRUE(main->updatesEnabled());
    lock.reset();
    // Dropping the lock afterwards does not disable updates again.
    EXPECT_TRUE(main->updatesEnabled());
    EXPECT_TRUE(driver.Opened());
    EXPECT_EQ(shown, before); // the dialog opened on the activity's row
    EXPECT_EQ(Regarding(id), "Changed in ACT!'s dialog");
    // Tab and filter have to match what SetUserView set before the command.
    EXPECT_EQ(ReadView(), user);
    EXPECT_EQ(boxes.Count(), 0);
}

// The shell handler replaces the one WatchStarts set; TearDown still restores the handler that was
// there before WatchStarts.
TEST_F(CommandLaunchTest, TolvikStartsJustBeforeTheCommand) {
    Start();
    WatchStarts();
    const QString id = FindSingle(true);
    bool openWhenStarted = true;
    rt::SetShellHandler([&](const QString& program, const QStringList&) {
        started.push_back(program);
        // Records whether a command dialog was already open when Tolvik was started; it must not
        // be.
        openWhenStarted = hooks::OpenCommand() != 0;
        return true;
    });
    DialogDriver driver(act::actCmdEdit, [] { hooks::Press("Cancel"); });
    // With the last argument true, Tolvik is started through the shell before the command runs.
    EXPECT_TRUE(main->Select_and_Launch_Command(id, act::actCmdEdit, true, false, true));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], rt::JoinPath(rt::ProgramFolder(), "tolvik"));
    EXPECT_FALSE(openWhenStarted);
    EXPECT_TRUE(driver.Opened());
}

TEST_F(CommandLaunchTest, AnActivityTheTabDoesNotListRunsNothingAndTellsTheUser) {
    Start();
    WatchStarts();
    const QString id = FindSingle(false);
    ASSERT_FALSE(id.isEmpty());
    const ViewState user = SetUserView();
    bool opened = false;
    DialogDriver driver(act::actCmdEdit, [&] {
        opened = true;
        hooks::Press("Cancel");
    });

    // Outside the displayed period, the tab lists it only for all dates.
    EXPECT_FALSE(main->Select_and_Launch_Command(id, act::actCmdEdit, false, false, true));
    EXPECT_TRUE(started.empty()); // no Tolvik either
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains("could not show this activity"));
    EXPECT_EQ(ReadView(), user);
    // Gives the driver's 20 ms timer time to see a dialog that should never open.
    QTest::qWait(100);
    EXPECT_FALSE(opened);

    // With the third argument true, the same activity is found and its dialog opens.
    EXPECT_TRUE(main->Select_and_Launch_Command(id, act::actCmdEdit, true, false, false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }, 100));
    EXPECT_EQ(ReadView(), user);

    // A vanished activity the same.
    EXPECT_FALSE(main->Select_and_Launch_Command("NoSuchId0000", act::actCmdEdit, true, false, false));
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(ReadView(), user);
}

TEST_F(CommandLaunchTest, AFailingCommandStillPutsTheUsersViewBack) {
    Start();
    const QString id = FindSingle(true);
    const ViewState user = SetUserView();
    // A command the stand-in refuses fails after the filter was changed.
    main->Select_and_Launch_Command(id, 4242, false, false, false);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains("Select_and_Launch_Command"))
        << boxes.Calls()[0].prompt.toStdString();
    EXPECT_EQ(ReadView(), user);
}

TEST_F(CommandLaunchTest, AClearedActivityIsListedOnlyWithClearedOnes) {
    Start();
    const QString id = FindSingle(true);
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(id));
    t->Edit();
    // Marks the activity cleared in the database behind the main window's back.
    t->SetData(act::fldActyCleared, 1);
    t->Update();
    // With the fourth argument false, a cleared activity is not found, so the call fails before
    // any dialog opens.
    EXPECT_FALSE(main->Select_and_Launch_Command(id, act::actCmdClear, false, false, false));
    DialogDriver driver(act::actCmdClear, [] { hooks::Press("Cancel"); });
    // With the fourth argument true, the cleared activity is found and its dialog opens.
    EXPECT_TRUE(main->Select_and_Launch_Command(id, act::actCmdClear, false, true, false));
    EXPECT_TRUE(driver.Opened());
}

// ---- The hand-over to Tolvik ----

TEST_F(HandOverTest, OneRowPerUserHandsOverTheCellsUser) {
    // These settings are the defaults Setup_Tolvik hands over for regarding, priority and slot 1's
    // duration.
    WriteIni("Settings", "ActyRegarding", "Follow-up");
    WriteIni("Settings", "ActyPriority", "H");
    WriteIni("Slots", "DurationSlot1", "45");
    Start(true);
    WatchStarts();
    // A stale RecurringEdit that Setup_Tolvik is expected to delete.
    reg.SaveSetting("Activity", "RecurringEdit", "1"); // left by a run without Tolvik
    // A cell of slot 1 on the third displayed day, which must belong to a user.
    const clsMsgSchedCell& cell = gCells(SlotFirstRow(1), gFirstDayCol + 2);
    ASSERT_FALSE(cell.User().isEmpty());

    main->Setup_Tolvik(cell, "M");
    EXPECT_EQ(Value("Type"), "M");
    EXPECT_EQ(Value("Date"), rt::Format(DayOfCol(gFirstDayCol + 2), "Short Date"));
    // The slot's start time in the long time format.
    EXPECT_EQ(Value("Time"), rt::Format(SlotStartTime(1), "Long Time"));
    EXPECT_EQ(Value("Duration"), "45");
    EXPECT_EQ(Value("Regarding"), "Follow-up");
    EXPECT_EQ(Value("Priority"), "H");
    EXPECT_EQ(Value("For"), cell.User());
    EXPECT_EQ(Value("RecurringEdit"), "<missing>");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], rt::JoinPath(rt::ProgramFolder(), "tolvik"));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(HandOverTest, OtherwiseForIsDeletedAndTheDefaultsApply) {
    // With 17 slots, the last one, index 16, starts at midnight.
    WriteIni("Slots", "SlotsCount", "17"); // the last default slot starts at midnight
    Start(false);
    WatchStarts();
    reg.SaveSetting("Activity", "For", "Somebody");
    main->Setup_Tolvik(gCells(SlotFirstRow(0), gFirstDayCol), "C");
    EXPECT_EQ(Value("For"), "<missing>");
    // Without settings, the defaults are an empty regarding, priority L and 60 minutes.
    EXPECT_EQ(Value("Regarding"), "");
    EXPECT_EQ(Value("Priority"), "L");
    EXPECT_EQ(Value("Duration"), "60");
    // Deleting a "For" that is not there tells nobody; a slot at midnight is the next day's 0:00.
    main->Setup_Tolvik(gCells(SlotFirstRow(16), gFirstDayCol), "T");
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Value("Type"), "T");
    // The midnight slot is handed over as the day after the first displayed date.
    EXPECT_EQ(Value("Date"), rt::Format(gFirstDate + 1.0, "Short Date"));
    EXPECT_EQ(Value("Time"), rt::Format(rt::TimeSerial(0, 0, 0), "Long Time"));
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(HandOverTest, ControlCharactersGoOverAsBlanks) {
    WriteIni("Settings", "ActyRegarding",
             QString::fromUtf8("\x01"
                               "Call\tback\x1b"
                               " now\x7f"));
    WriteIni("Settings", "ActyPriority", QString::fromUtf8("H\x02"));
    Start(false);
    main->Setup_Tolvik(gCells(SlotFirstRow(0), gFirstDayCol), "C");
    EXPECT_EQ(Value("Regarding"), " Call back  now ");
    EXPECT_EQ(Value("Priority"), "H ");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(HandOverTest, AMissingTolvikGoesUnnoticed) {
    Start();
    main->Setup_Tolvik(gCells(SlotFirstRow(0), gFirstDayCol), "C"); // no program in the test's folder
    EXPECT_EQ(boxes.Count(), 0);
    // The values are still written when Tolvik cannot be started.
    EXPECT_EQ(Value("Type"), "C");
}

// ---- The refresh after a command ----

TEST_F(CommandLaunchTest, AskRefreshRereadsTheEditedActivityOrLooksForNewOnes) {
    Start();
    // A free cell of the row (the user's row of the slot) on another shown day: the activity
    // moved there gets it.
    const auto freeCellOfRow = [&](int row, int notCol) {
        for (int c = gFirstDayCol; c < main->msgSched->Cols(); ++c) {
            if (c == notCol || main->msgSched->ColWidth(c) == 0) continue;
            if (gCells(row, c).ActivityID().isEmpty() &&
                main->msgSched->TextMatrix(row, c).trimmed().isEmpty())
                return c;
        }
        return -1;
    };

    // Edited: the activity moved in ACT! is filed where it now belongs.
    const QString id = FindSingle(true);
    // gGridIDs maps an activity ID to "row|col".
    const QStringList at = gGridIDs.value(id).split('|');
    ASSERT_EQ(at.size(), 2);
    const int row = at[0].toInt(), col = at[1].toInt();
    const int to = freeCellOfRow(row, col);
    ASSERT_GE(to, 0);
    // The activity's old cell as the current cell, as if the command had been launched from it.
    gCurrentCell = gCells.Ref(row, col);
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(id));
    const rt::DateTime start = t->Data(act::fldActyStart).value<rt::DateTime>();
    t->Edit();
    // Moves the activity to the free column's day, keeping its time of day.
    t->SetData(act::fldActyStart, QVariant::fromValue(DayOfCol(to) + start.TimePart().Value()));
    t->Update();
    // Edited refresh with no second activity: only the moved activity is read again and refiled.
    main->Ask_Refresh(true, "", 0, 0);
    EXPECT_EQ(gGridIDs.value(id), QStringLiteral("%1|%2").arg(row).arg(to));
    EXPECT_EQ(gCells(row, to).ActivityID(), id);
    EXPECT_NE(gCells(row, col).ActivityID(), id);

    // With a second activity (the one covering the cell): it is read again at its own cell,
    // which becomes the current cell.
    QString other;
    // Picks another non-recurring activity on the grid, leaving t positioned on it.
    for (auto it = gGridIDs.begin(); it != gGridIDs.end() && other.isEmpty(); ++it)
        if (it.key() != id && t->Goto(it.key()) && !t->isRecurring()) other = it.key();
    ASSERT_FALSE(other.isEmpty());
    const QString otherAt = gGridIDs.value(other);
    const int otherRow = otherAt.section('|', 0, 0).toInt(), otherCol = otherAt.section('|', 1, 1).toInt();
    ASSERT_TRUE(t->Goto(other));
    t->Edit();
    t->SetData(act::fldActyRegarding, "Read again");
    t->Update();
    gCurrentCell = gCells.Ref(row, to);
    // Names the second activity and its cell, so that cell, not the one set just before, ends up
    // current.
    main->Ask_Refresh(true, other, static_cast<std::int16_t>(otherRow), static_cast<std::int16_t>(otherCol));
    EXPECT_EQ(gCurrentCell, gCells.Ref(otherRow, otherCol));
    // Reading it again must leave its cell, and the moved activity's new cell, unchanged.
    EXPECT_EQ(gGridIDs.value(other), otherAt);
    EXPECT_EQ(gGridIDs.value(id), QStringLiteral("%1|%2").arg(row).arg(to));
    EXPECT_EQ(gCells(otherRow, otherCol).ActivityID(), other);

    // Not edited: the quick refresh finds the activity created since the last refresh, here in
    // the cell the moved one left.
    auto n = db.Activity();
    // A new activity at the moved one's old start, for the same user and contact, so it belongs in
    // the cell just freed.
    n->Add();
    n->SetData(act::fldActyStart, QVariant::fromValue(start));
    n->SetData(act::fldActyDuration, 30);
    ASSERT_TRUE(t->Goto(id));
    n->SetData(act::fldActyScheduledFor, t->Data(act::fldActyScheduledFor));
    n->SetData(act::fldActyContact, t->Data(act::fldActyContact));
    const QString added = n->Update();
    // Quick refresh: it has to find activities created since the last refresh without any ID
    // given.
    main->Ask_Refresh(false, "", 0, 0);
    EXPECT_EQ(gGridIDs.value(added), at.join('|'));
    EXPECT_EQ(boxes.Count(), 0);
}

// ---- The auto-refresh ----

class AutoRefreshTest : public CommandLaunchTest {
protected:
    // A moment no refresh can set: any refresh replaces it by now.
    void Mark() { gLastRefresh = rt::Now() + 1.0; }
    bool Refreshed() const { return gLastRefresh < rt::Now() + 0.5; }
    int Questions() const {
        int n = 0;
        for (const auto& c : boxes.Calls())
            n += c.prompt == "Do you want to refresh your calendar?";
        return n;
    }
};

// Each tick adds 60000 ms toward a 900000 ms interval from a count that starts at 60000. So the
// question comes on ticks 15 and 30, and a No starts the count again.
TEST_F(AutoRefreshTest, FifteenMinutesAnsweredNoAskAgainFifteenTicksLater) {
    Start();
    ASSERT_EQ(gAutoRefreshMs, 15 * 60000); // "AutoRefresh" 15 by default
    main->SetAutoRefreshElapsed(60000);
    Mark();
    std::vector<int> askedOn;
    {
        // Answers No to every box while in scope; the fixture's boxes answer again afterwards.
        kvtest::ScriptedMsgBoxes answeredNo(rt::vbNo);
        for (int tick = 1; tick <= 30; ++tick) {
            const int before = answeredNo.Count();
            main->tmrRefresh_Timer();
            if (answeredNo.Count() > before) askedOn.push_back(tick);
        }
        ASSERT_EQ(answeredNo.Count(), 2);
        EXPECT_EQ(answeredNo.Calls()[0].prompt, "Do you want to refresh your calendar?");
        EXPECT_EQ(answeredNo.Calls()[0].title, "Auto-refresh");
        EXPECT_EQ(answeredNo.Calls()[0].buttons, rt::vbYesNo | rt::vbQuestion);
    }
    EXPECT_EQ(askedOn, (std::vector<int>{15, 30}));
    EXPECT_FALSE(Refreshed());

    boxes.Answer(rt::vbYes);
    // Makes the very next tick due; after a Yes and a refresh, the count goes back to 60000.
    main->SetAutoRefreshElapsed(gAutoRefreshMs);
    main->tmrRefresh_Timer();
    EXPECT_TRUE(Refreshed());
    EXPECT_EQ(main->AutoRefreshElapsed(), 60000);
}

TEST_F(AutoRefreshTest, PromptSettingDecidesWhetherToAsk) {
    Start();
    struct Case {
        const char* prompt;
        bool asks;
    };
    // Only "1" asks; "0" and "2" refresh without asking.
    for (const Case c : {Case{"1", true}, Case{"0", false}, Case{"2", false}}) {
        WriteIni("Settings", "AutoRefreshPrompt", c.prompt);
        gAutoRefreshMs = 60000;
        main->SetAutoRefreshElapsed(60000);
        const int before = Questions();
        boxes.Answer(rt::vbYes);
        Mark();
        main->tmrRefresh_Timer();
        EXPECT_EQ(Questions() - before, c.asks ? 1 : 0) << c.prompt;
        EXPECT_TRUE(Refreshed()) << c.prompt;
    }
}

// A prompt setting that is not a number gives an error box naming tmrRefresh_Timer on every tick,
// and the count is never reset, so each tick stays due.
TEST_F(AutoRefreshTest, ANonNumericPromptShowsTheErrorBoxOnEveryTick) {
    Start();
    WriteIni("Settings", "AutoRefreshPrompt", "often");
    gAutoRefreshMs = 60000;
    main->SetAutoRefreshElapsed(60000);
    main->tmrRefresh_Timer();
    main->tmrRefresh_Timer();
    ASSERT_EQ(boxes.Count(), 2);
    for (const auto& c : boxes.Calls())
        EXPECT_TRUE(c.prompt.contains("tmrRefresh_Timer")) << c.prompt.toStdString();
    EXPECT_EQ(main->AutoRefreshElapsed(), 60000); // never reset
}

TEST_F(AutoRefreshTest, NoSecondQuestionAndNoRefreshDuringALoad) {
    Start();
    gAutoRefreshMs = 60000;
    main->SetAutoRefreshElapsed(60000);
    int questions = 0;
    // The handler ticks again while the question is open; that nested tick must neither ask nor
    // refresh.
    const auto previous = rt::SetMsgBoxHandler([&](const rt::MsgBoxCall&) {
        ++questions;
        main->tmrRefresh_Timer(); // the next tick arrives while the question is open
        return int(rt::vbNo);
    });
    // Puts the previous box handler back on every way out of the test.
    const AtScopeEnd restore([&] { rt::SetMsgBoxHandler(previous); });
    main->tmrRefresh_Timer();
    EXPECT_EQ(questions, 1);

    main->SetAutoRefreshElapsed(60000);
    {
        // While a load is in progress, a due tick asks nothing; the count is kept, so the next
        // tick after the load asks.
        const LoadInProgress loading;
        main->tmrRefresh_Timer();
        EXPECT_EQ(questions, 1);
    }
    main->tmrRefresh_Timer();
    EXPECT_EQ(questions, 2);

    // An interval of 0 turns the ticks into no-ops, even with the count due.
    gAutoRefreshMs = 0; // switched off after start-up
    main->tmrRefresh_Timer();
    EXPECT_EQ(questions, 2);
}

TEST_F(AutoRefreshTest, TheTimerDrivesTheTicks) {
    Start();
    WriteIni("Settings", "AutoRefreshPrompt", "0");
    gAutoRefreshMs = 60000;
    main->SetAutoRefreshElapsed(60000);
    Mark();
    // A 20 ms interval lets the real timer drive ticks; qWaitFor processes events so they fire,
    // for up to 20 seconds.
    main->tmrRefresh->start(20); // instead of a minute
    EXPECT_TRUE(QTest::qWaitFor([&] { return Refreshed(); }, 20000));
    main->tmrRefresh->stop();
}

} // namespace

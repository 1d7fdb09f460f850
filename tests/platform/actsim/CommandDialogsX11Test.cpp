// What the activity-dialog filler relies on of the stand-in's dialogs, on an X display of the
// test's own: the window class, owner and named label windows, and real key presses.
#include "CommandDialogFixture.h"
#include "X11Keys.h"
#include "X11Windows.h"
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

using namespace kvtest;
using namespace kvtest::hooks;

// Each test needs a real X display. The helpers find the process's windows by walking the X window
// tree, and they send keys through XTest to whichever window has the focus.
class CommandDialogX11Test : public CommandDialogTest {
protected:
    // GTEST_SKIP returns from SetUp, so without DISPLAY the base fixture is never set up.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
        CommandDialogTest::SetUp();
    }
    // Returns the first window of the process, under WindowsOfProcess's default filter, whose
    // class contains the frame class. The match is case-sensitive here, while the checks in the
    // tests ignore case. Returns nullopt if there is none.
    std::optional<kvtest::X11Window> Frame() {
        for (const auto& w : kvtest::WindowsOfProcess(sim_.Process().processId()))
            if (w.className.contains("ACT3.0FrameClass")) return w;
        return std::nullopt;
    }
    // Searches the dialog's whole subtree, hidden windows included, for an exact title with the &
    // mnemonic marker. The first match wins.
    std::optional<kvtest::X11Window> ForLabel(unsigned long dialog) {
        for (const auto& w : kvtest::Descendants(dialog))
            if (w.title == "Scheduled &for:") return w;
        return std::nullopt;
    }
    // The open dialog, mapped, with the keyboard focus.
    unsigned long FocusedDialog() {
        // An empty hook answer gives a default variant, which converts to window id 0.
        const auto window = static_cast<unsigned long>(Hook("DialogWindow").value(0).toULongLong());
        // Waits up to 10 s for the id to appear among the process's windows.
        const bool shown = QTest::qWaitFor(
            [&] {
                for (const auto& w : kvtest::WindowsOfProcess(sim_.Process().processId()))
                    if (w.id == window) return true;
                return false;
            },
            10000);
        // Focus is set only once the window is listed, since Xlib reports BadMatch for focus on a
        // window that is not viewable. The id is returned either way, and the caller's own checks
        // then fail.
        if (shown) kvtest::FocusWindow(window);
        return window;
    }
};

TEST_F(CommandDialogX11Test, DialogIsTransientForTheFrameAndNeverTakenForIt) {
    const QString id = FindSingle();
    ASSERT_TRUE(Select(id));
    const auto frame = Frame();
    ASSERT_TRUE(frame);
    // Cancel is answered before the next pass, so only one dialog is open at a time.
    for (int command : {act::actCmdSchedule, act::actCmdEdit, act::actCmdClear}) {
        PendingCommand pending(command);
        ASSERT_TRUE(WaitOpen(command));
        const unsigned long dialog = FocusedDialog();
        const auto all = kvtest::WindowsOfProcess(sim_.Process().processId());
        // WindowsOfProcess stops at the first window carrying the pid, so the dialog must be such
        // a window of its own and not a child of the frame.
        const auto it = std::find_if(all.begin(), all.end(), [&](const auto& w) { return w.id == dialog; });
        ASSERT_NE(it, all.end()) << command;
        EXPECT_FALSE(it->className.contains("ACT3.0FrameClass", Qt::CaseInsensitive)) << command;
        EXPECT_FALSE(it->instanceName.contains("ACT3.0FrameClass", Qt::CaseInsensitive)) << command;
        EXPECT_EQ(kvtest::TransientFor(dialog), frame->id) << command;
        if (command == act::actCmdSchedule) {
            // A list's popup is a window of its own, which stays once made.
            ASSERT_TRUE(kvtest::PressKey("t", false, true));
            // Alt+T puts the focus on the Type field, as the filler test shows. F4 then opens its
            // list, the 300 ms wait lets the popup window be created, and Escape closes it, so
            // that the class count below also covers the popup.
            ASSERT_TRUE(kvtest::PressKey("F4"));
            QTest::qWait(300);
            ASSERT_TRUE(kvtest::PressKey("Escape"));
        }
        // Press is expected to give an empty string when the button is taken.
        EXPECT_EQ(Press("Cancel"), "");
        ASSERT_TRUE(pending.Answered());
    }
    // No other window of ACT!, shown or not, carries the frame's class.
    int withFrameClass = 0;
    // Passing false includes unmapped windows, so a popup left hidden after the schedule pass is
    // counted too. Only the frame may carry its class.
    for (const auto& w : kvtest::WindowsOfProcess(sim_.Process().processId(), false)) {
        if (!w.className.contains("ACT3.0FrameClass", Qt::CaseInsensitive) &&
            !w.instanceName.contains("ACT3.0FrameClass", Qt::CaseInsensitive))
            continue;
        ++withFrameClass;
        EXPECT_EQ(w.id, frame->id) << w.title.toStdString();
    }
    EXPECT_EQ(withFrameClass, 1);
}

// The label window exists from the start but is viewable only while SelectUsers is 1 and the
// General tab is shown.
TEST_F(CommandDialogX11Test, ScheduledForLabelIsANamedChildWindowMappedOnlyWhileShown) {
    PendingCommand pending(act::actCmdSchedule);
    ASSERT_TRUE(WaitOpen(act::actCmdSchedule));
    const unsigned long dialog = FocusedDialog();
    auto mapped = [&] {
        const auto label = ForLabel(dialog);
        return label && label->mapped;
    };
    // The label must exist before it is first shown, so mapped() turning true later means it was
    // mapped, not created.
    ASSERT_TRUE(ForLabel(dialog));
    EXPECT_FALSE(mapped());
    Set("SelectUsers", "1");
    EXPECT_TRUE(QTest::qWaitFor(mapped, 5000));
    // Another tab hides it too.
    ASSERT_TRUE(QTest::qWaitFor([] { return Focused() == "Regarding"; }, 5000));
    // From Regarding, five Shift+Tab presses land on the tab strip, and Right moves to the next
    // tab. This depends on the dialog's tab order.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(kvtest::PressKey("Tab", true));
    ASSERT_TRUE(kvtest::PressKey("Right"));
    ASSERT_TRUE(QTest::qWaitFor([] { return Tab() == "Details"; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mapped(); }, 5000));
    // Back on General with SelectUsers still 1, the label is shown again.
    ASSERT_TRUE(kvtest::PressKey("Left"));
    ASSERT_TRUE(QTest::qWaitFor([] { return Tab() == "General"; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(mapped, 5000));
    // Clearing SelectUsers hides the label on the same tab.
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
    // Each step is an Alt access key, with Shift added for a capital letter, followed by typed
    // text when there is any. For example, "D" sends Alt+Shift+d and then types the date. "P"
    // followed by typing "L" gives Low priority, and "S" with no text sets SelectUsers to 1.
    const std::vector<Step> steps{
        {"t", "T"}, {"D", date},      {"i", time},       {"u", "90"}, {"R", "Quarterly plan"},
        {"P", "L"}, {"S", QString()}, {"f", UserName(3)}};
    for (const Step& s : steps) {
        ASSERT_TRUE(kvtest::PressKey(s.letter.toLower(), s.letter[0].isUpper(), true));
        if (!s.text.isEmpty()) {
            ASSERT_TRUE(kvtest::TypeText(s.text));
        }
    }
    // ScheduledFor is filled last, so once it reads the user's name the earlier fields have been
    // set too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Field("ScheduledFor") == UserName(3); }, 10000))
        << Field("ScheduledFor").toStdString();
    EXPECT_EQ(Field("Type"), "To-do");
    EXPECT_EQ(Field("Date"), date);
    EXPECT_EQ(Field("Time"), time);
    EXPECT_EQ(Field("Duration").toInt(), 90);
    EXPECT_EQ(Field("Regarding"), "Quarterly plan");
    EXPECT_EQ(Field("Priority"), "Low");
    EXPECT_EQ(Field("SelectUsers"), "1");
    // Alt+R goes back to Regarding and Shift+Home selects within it. The wait confirms the focus
    // is still there before OK.
    ASSERT_TRUE(kvtest::PressKey("r", false, true));
    ASSERT_TRUE(kvtest::PressKey("Home", true));
    ASSERT_TRUE(QTest::qWaitFor([] { return Focused() == "Regarding"; }, 5000));

    EXPECT_EQ(Press("OK"), "");
    ASSERT_TRUE(pending.Answered());
    // The saved activity is found by its unique Regarding text.
    const QString id = Find(
        [](act::ActivityTable& t) { return t.Data(act::fldActyRegarding).toString() == "Quarterly plan"; });
    ASSERT_FALSE(id.isEmpty());
    const actsim::ActivityValues v = actsim::ReadActivity(db_, id);
    EXPECT_EQ(v.type, act::actyTodo);
    EXPECT_EQ(v.priority, act::priLow);
    // The stored start is the day plus the time as a fraction of a day, so 9:00 adds 0.375.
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
    // The field names come from the dialog itself, so the comparison covers every field it
    // reports.
    const QStringList names = Hook("FieldNames").value(0).toStringList();
    for (const QString& name : names)
        values << Field(name);

    // Five Shift+Tab presses and Right reach the Details tab. Four more Shift+Tab presses and
    // Right then reach Recurring, as the wait below checks.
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
    // The activity is compared as a whole before and after, so any changed value fails.
    EXPECT_EQ(actsim::ReadActivity(db_, id), before);
}

// Times how long it takes from issuing the command until a window titled Schedule Activity is
// listed, over ten runs. The times are only printed, and nothing is asserted about them.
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
        // Each run waits until the dialog is gone, so the next timing cannot see the previous
        // window.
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
    // With the ten samples sorted, the median is the mean of the 5th and 6th: 120 and 130 ms give
    // 125. This indexing assumes all ten runs completed, and a failed ASSERT leaves the test
    // before this point.
    std::printf("Command(1321) to the dialog shown: median %lld ms (min %lld, max %lld)\n",
                static_cast<long long>((ms[4] + ms[5]) / 2), static_cast<long long>(ms.front()),
                static_cast<long long>(ms.back()));
}

} // namespace

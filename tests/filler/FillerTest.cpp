// Tolvik against a "Schedule Activity" dialog of ACT!'s fields and access keys, on an X display
// of the test's own, with and without a window manager: the real program from the program
// folder, and its load handler in process where the error box is to be read.
#include "StandInDialog.h"
#include "TolvikRun.h"
#include "filler/Form1.h"
#include "filler/HandOver.h"
#include "filler/modEnum.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/KeySender.h"
#include "platform/registry/Registry.h"
#include "tests/support/ProbeWindow.h"
#include "tests/support/TestSupport.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

// Xlib's macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using kvtest::StandInDialog;
using kvtest::StandInFrame;
using Section = kvtest::HandOverValues;

constexpr int kWaitMs = 10000;

const QStringList kValueNames = {"RecurringEdit", "Type",      "Date",     "Time",
                                 "Duration",      "Regarding", "Priority", "For"};

template <class F> bool Eventually(F&& condition, int ms = kWaitMs) {
    return QTest::qWaitFor(condition, ms);
}

Section With(Section section, const QString& name, const QString& value) {
    section[name] = value;
    return section;
}

// ACT!'s frame with its dialog open.
struct ActWindows {
    StandInFrame frame;
    StandInDialog dialog{&frame};
};

const Section kMeeting = {{"Type", "M"},      {"Date", "12/24/2026"},  {"Time", "9:30:00 AM"},
                          {"Duration", "45"}, {"Regarding", "Review"}, {"Priority", "H"}};

// Takes every keycode the keyboard map leaves empty, so that a character the map lacks cannot
// be typed; gives them back at the end.
class NoSpareKeycodes {
public:
    NoSpareKeycodes() : d_(XOpenDisplay(nullptr)) {
        int min = 0, max = 0, per = 0;
        XDisplayKeycodes(d_, &min, &max);
        KeySym* map = XGetKeyboardMapping(d_, KeyCode(min), max - min + 1, &per);
        per_ = per;
        for (int code = min; code <= max; ++code) {
            const KeySym* syms = map + (code - min) * per;
            if (std::all_of(syms, syms + per, [](KeySym s) { return s == NoSymbol; })) taken_.push_back(code);
        }
        XFree(map);
        std::vector<KeySym> filler(per_, XK_F35);
        for (int code : taken_)
            XChangeKeyboardMapping(d_, code, per_, filler.data(), 1);
        XSync(d_, False);
    }
    ~NoSpareKeycodes() {
        std::vector<KeySym> empty(per_, NoSymbol);
        for (int code : taken_)
            XChangeKeyboardMapping(d_, code, per_, empty.data(), 1);
        XCloseDisplay(d_);
    }
    bool Any() const { return !taken_.empty(); }

private:
    Display* d_;
    int per_ = 1;
    std::vector<int> taken_;
};

class FillerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvtest::WaitForWindowManager()) << "the window manager did not start";
    }

    kvtest::TempEnv env;
    kvtest::TolvikRun tolvik;
};

struct FillCase {
    const char* name;
    const char* regarding;
    const char* user; // "For"; empty outside one-row-per-user mode
    bool labelShown;  // the dialog already shows "Scheduled &for:"
};

TEST_F(FillerTest, FillsANewActivityIntoTheDialog) {
    const FillCase cases[] = {
        {"plain, label hidden", "Review budget", "Chris Brown", false},
        {"notation characters typed literally, label shown", "50% off ~ (x)+{y} [z]^2", "Chris Brown", true},
        {"characters the keyboard lacks, no user", "Café € Straße — Ærø", "", false},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        ActWindows act;
        StandInDialog& dialog = act.dialog;
        dialog.selectUsers->setChecked(c.labelShown);
        ASSERT_TRUE(dialog.ShowAndWait());
        Section section = kMeeting;
        section["Regarding"] = QString::fromUtf8(c.regarding);
        if (*c.user) section["For"] = QString::fromUtf8(c.user);
        ASSERT_TRUE(kvtest::WriteHandOver(section));

        ASSERT_EQ(tolvik.Run(), 0) << tolvik.Output();
        EXPECT_EQ(dialog.type->currentText(), "Meeting");
        EXPECT_EQ(dialog.date->text(), "12/24/2026");
        EXPECT_EQ(dialog.time->text(), "9:30:00 AM");
        EXPECT_EQ(dialog.duration->text(), "45");
        EXPECT_EQ(dialog.regarding->text(), QString::fromUtf8(c.regarding));
        EXPECT_EQ(dialog.priority->currentText(), "High");
        // With the label already shown, "%S" would have switched the user selection off again.
        EXPECT_EQ(dialog.selectUsers->isChecked(), *c.user != 0 || c.labelShown);
        EXPECT_EQ(dialog.forUser->text(), QString::fromUtf8(c.user));
        EXPECT_TRUE(dialog.regarding->hasFocus()) << "the last keys go back to the regarding text";
        EXPECT_TRUE(kvtest::StoredHandOver().isEmpty());
    }
}

TEST_F(FillerTest, WalksTheDialogToItsRecurringSettingsAndTypesNoValue) {
    ActWindows act;
    StandInDialog& dialog = act.dialog;
    ASSERT_TRUE(dialog.ShowAndWait());
    ASSERT_TRUE(kvtest::WriteHandOver(With(kMeeting, "RecurringEdit", "1")));

    ASSERT_EQ(tolvik.Run(), 0) << tolvik.Output();
    const QKeyCombination back(Qt::ShiftModifier, Qt::Key_Backtab), right(Qt::Key_Right);
    const std::vector<QKeyCombination> expected = {back, back, back, back, back, right,
                                                   back, back, back, back, right};
    EXPECT_EQ(dialog.keys, expected);
    EXPECT_EQ(dialog.regarding->text(), "");
    EXPECT_EQ(dialog.date->text(), "");
    EXPECT_TRUE(kvtest::StoredHandOver().isEmpty()) << "the new activity's values go with the section";
}

// Without ACT!'s dialog nothing is typed anywhere, not even into the window that has the focus.
TEST_F(FillerTest, TypesNothingWhenTheDialogIsNotThere) {
    kvtest::ProbeWindow probe("Some editor");
    ASSERT_TRUE(probe.ShowAndWait());
    // A dialog of that title owned by another program's window is not ACT!'s.
    StandInFrame frame;
    kvtest::ProbeWindow foreign("Schedule Activity", &probe);
    ASSERT_TRUE(foreign.ShowAndWait());
    ASSERT_TRUE(probe.Activate());
    ASSERT_TRUE(kvtest::WriteHandOver(With(kMeeting, "For", "Chris Brown")));

    ASSERT_EQ(tolvik.Run(), 0) << tolvik.Output();
    EXPECT_GE(tolvik.ElapsedMs(), 500 + Form1::kDialogSearchMs);
    EXPECT_EQ(probe.TextAfterMarker(), "#") << "only the test's own marker is typed";
    EXPECT_EQ(foreign.alpha->text(), "");
    EXPECT_TRUE(kvtest::StoredHandOver().isEmpty());
}

// A dialog that exists but is not shown cannot take the keys: they are not typed elsewhere instead.
TEST_F(FillerTest, TypesNothingWhenTheDialogCannotTakeTheFocus) {
    kvtest::ProbeWindow probe("Some editor");
    ASSERT_TRUE(probe.ShowAndWait());
    ActWindows act;
    act.frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&act.frame, kWaitMs));
    act.dialog.winId(); // created, never shown
    ASSERT_TRUE(probe.Activate());
    ASSERT_TRUE(kvtest::WriteHandOver(kMeeting));

    ASSERT_EQ(tolvik.Run(), 0) << tolvik.Output();
    EXPECT_EQ(probe.TextAfterMarker(), "#") << "only the test's own marker is typed";
    EXPECT_TRUE(kvtest::StoredHandOver().isEmpty());
}

// An error before the section is deleted shows the box, leaves the section, and ends the run.
TEST_F(FillerTest, ShowsTheErrorBoxAndKeepsTheSection) {
    ActWindows act;
    StandInDialog& dialog = act.dialog;
    ASSERT_TRUE(dialog.ShowAndWait());
    const Section section = With(kMeeting, "Regarding", QString::fromUtf8("Café"));
    ASSERT_TRUE(kvtest::WriteHandOver(section));
    NoSpareKeycodes full;
    ASSERT_TRUE(full.Any()) << "the display's keyboard map has no empty keycode to take";

    kvtest::ScriptedMsgBoxes boxes;
    Form1 form;
    form.Form_Load();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt, "Error 5: 'No spare keycode to type a character the keyboard lacks'\n"
                                       "in Form1: Sub Form_Load - Line # 1640\n\n"
                                       "Please contact support@kalvendo.example with this error message.");
    EXPECT_EQ(boxes.Calls()[0].title, "Tolvik error");
    EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbOKOnly);
    EXPECT_EQ(kvtest::StoredHandOver(), section);
    EXPECT_EQ(dialog.duration->text(), "45") << "the steps before the failing one were typed";

    // The real program ends once its box is closed.
    ASSERT_TRUE(tolvik.Start());
    desk::Desktop desktop;
    desk::WindowId box = 0;
    ASSERT_TRUE(Eventually([&] {
        for (desk::WindowId w : desktop.TopLevelWindows())
            if (desktop.IsVisible(w) && desktop.Text(w) == "Tolvik error") box = w;
        return box != 0;
    }));
    EXPECT_TRUE(tolvik.Running());
    ASSERT_TRUE(desktop.Foreground(box));
    desk::KeySender(desktop).Send("~");
    EXPECT_EQ(tolvik.Wait(kWaitMs), 0);
    EXPECT_EQ(kvtest::StoredHandOver(), section);
}

// The window searches of the filler among windows that look alike.
TEST_F(FillerTest, FindsTheFrameTheDialogAndTheLabel) {
    desk::Desktop desktop;
    {
        modEnum fresh(desktop);
        EXPECT_EQ(fresh.FindScheduleDialog(), 0u) << "no frame and no dialog yet";
    }
    ActWindows act;
    StandInDialog& dialog = act.dialog;
    ASSERT_TRUE(dialog.ShowAndWait());
    modEnum windows(desktop);
    EXPECT_EQ(windows.FindActFrame(), act.frame.winId());
    EXPECT_EQ(windows.FindScheduleDialog(), dialog.winId());
    EXPECT_FALSE(windows.IsForFieldVisible());
    dialog.selectUsers->setChecked(true);
    EXPECT_TRUE(Eventually([&] { return windows.IsForFieldVisible(); }));

    // Texts are compared by their first 99 characters.
    kvtest::ProbeWindow longTitle(QString(120, 'x'));
    ASSERT_TRUE(longTitle.ShowAndWait());
    EXPECT_EQ(windows.GetText(longTitle.winId()), QString(99, 'x'));
}

// Median start-to-end time of the new-activity path; run by hand (--gtest_also_run_disabled_tests).
TEST_F(FillerTest, DISABLED_TimesTheNewActivityPath) {
    std::vector<qint64> times;
    for (int i = 0; i < 10; ++i) {
        ActWindows act;
        StandInDialog& dialog = act.dialog;
        ASSERT_TRUE(dialog.ShowAndWait());
        ASSERT_TRUE(kvtest::WriteHandOver(With(kMeeting, "For", "Chris Brown")));
        ASSERT_EQ(tolvik.Run(), 0);
        ASSERT_EQ(dialog.forUser->text(), "Chris Brown");
        times.push_back(tolvik.ElapsedMs());
    }
    kvtest::PrintTimes("tolvik new-activity path", times);
}

} // namespace

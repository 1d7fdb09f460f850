// Window enumeration, focus and keystrokes on an X display of the test's own, with and
// without a window manager (the private display runs this program both ways).
#include "platform/desktop/Desktop.h"
#include "platform/desktop/KeyNotation.h"
#include "platform/desktop/KeySender.h"
#include "tests/support/ProbeWindow.h"
#include "tests/support/TestSupport.h"
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

// Xlib's macros clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using kvtest::ProbeWindow;

constexpr int kWaitMs = 10000;

// Waits until the condition holds (true), or the time is up (false).
template <class F> bool Eventually(F&& condition) {
    return QTest::qWaitFor(condition, kWaitMs);
}

qsizetype IndexOf(const std::vector<desk::WindowId>& list, desk::WindowId w) {
    const auto it = std::find(list.begin(), list.end(), w);
    return it == list.end() ? -1 : it - list.begin();
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvtest::WaitForWindowManager()) << "the window manager did not start";
        desktop = std::make_unique<desk::Desktop>();
        ASSERT_EQ(desktop->HasWindowManager(), kvtest::WindowManagerAsked());
    }

    std::unique_ptr<desk::Desktop> desktop;
};

TEST_F(DesktopTest, FindsTopLevelWindowsWithTheirOwnersTextsAndClasses) {
    ProbeWindow frame(QString::fromUtf8("Zeitplan – Übersicht ß"));
    ASSERT_TRUE(frame.ShowAndWait());
    ProbeWindow owned("Schedule Activity", &frame);
    ASSERT_TRUE(owned.ShowAndWait());
    QDialog loose; // a dialog without a parent is transient for its application only
    loose.setWindowTitle("Loose");
    loose.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loose, kWaitMs));

    const auto tops = desktop->TopLevelWindows();
    const qsizetype frameAt = IndexOf(tops, frame.winId()), ownedAt = IndexOf(tops, owned.winId());
    ASSERT_GE(frameAt, 0);
    ASSERT_GE(ownedAt, 0);
    ASSERT_GE(IndexOf(tops, loose.winId()), 0);
    EXPECT_LT(frameAt, ownedAt) << "bottom first: an owner lies below the window it owns";
    // Never a window manager's frame, never a child window.
    EXPECT_EQ(IndexOf(tops, frame.forLabel->winId()), -1);

    EXPECT_EQ(desktop->ParentOrOwner(owned.winId()), frame.winId());
    EXPECT_EQ(desktop->ParentOrOwner(frame.winId()), 0u);
    EXPECT_EQ(desktop->ParentOrOwner(loose.winId()), 0u);
    EXPECT_EQ(desktop->ParentOrOwner(frame.forLabel->winId()), frame.winId());

    EXPECT_EQ(desktop->Text(frame.winId()), QString::fromUtf8("Zeitplan – Übersicht ß"));
    EXPECT_EQ(desktop->Text(owned.winId()), "Schedule Activity");
    EXPECT_EQ(desktop->Text(frame.forLabel->winId()), "Scheduled &for:");

    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(desktop->Connection(), frame.winId(), &hint));
    const QString expected = QString::fromLocal8Bit(hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(desktop->ClassName(frame.winId()), expected);
}

// A window of another program that sets only the old Latin-1 WM_NAME and a WM_CLASS of its own.
TEST_F(DesktopTest, ReadsTheOldWindowNameAndClassOfAForeignWindow) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 50, 50, 0, 0, 0);
    XStoreName(d, w, "Caf\xe9 Liste");
    char instance[] = "actwin", klass[] = "xyzACT3.0frameclassQ";
    XClassHint hint{instance, klass};
    XSetClassHint(d, w, &hint);
    XSync(d, False);
    EXPECT_EQ(desktop->Text(w), QString::fromUtf8("Café Liste"));
    EXPECT_EQ(desktop->ClassName(w), "xyzACT3.0frameclassQ");
    EXPECT_FALSE(desktop->IsVisible(w));
    EXPECT_GE(IndexOf(desktop->TopLevelWindows(), w), desktop->HasWindowManager() ? -1 : 0)
        << "without a manager every child of the root is listed, mapped or not";
    EXPECT_FALSE(desktop->Foreground(w)) << "a window that is not shown cannot take the focus";
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

TEST_F(DesktopTest, ListsEveryDescendantAndTellsWhichAreVisible) {
    ProbeWindow probe("Descendants");
    ASSERT_TRUE(probe.ShowAndWait());
    const auto all = desktop->Descendants(probe.winId());
    const qsizetype panelAt = IndexOf(all, probe.panel->winId()),
                    deepAt = IndexOf(all, probe.deepChild->winId());
    ASSERT_GE(IndexOf(all, probe.forLabel->winId()), 0);
    ASSERT_GE(panelAt, 0);
    ASSERT_GE(deepAt, 0);
    EXPECT_LT(panelAt, deepAt) << "a window comes before its own children";

    EXPECT_TRUE(desktop->IsVisible(probe.forLabel->winId()));
    probe.forLabel->hide();
    EXPECT_TRUE(Eventually([&] { return !desktop->IsVisible(probe.forLabel->winId()); }));
    EXPECT_TRUE(desktop->IsVisible(probe.deepChild->winId()));
    probe.hide();
    EXPECT_TRUE(Eventually([&] { return !desktop->IsVisible(probe.deepChild->winId()); }));
}

TEST_F(DesktopTest, ForegroundMovesTheKeyboardToTheChosenWindow) {
    ProbeWindow first("First"), second("Second");
    ASSERT_TRUE(first.ShowAndWait());
    ASSERT_TRUE(second.ShowAndWait());
    desk::KeySender keys(*desktop);
    const std::pair<ProbeWindow*, const char*> steps[] = {{&first, "a"}, {&second, "b"}, {&first, "c"}};
    for (const auto& [target, text] : steps) {
        ASSERT_TRUE(target->Activate());
        EXPECT_EQ(desktop->FocusWindow(), target->winId());
        keys.Send(text);
        EXPECT_TRUE(Eventually([&] { return target->alpha->text().endsWith(text); }));
    }
    EXPECT_EQ(first.alpha->text(), "ac");
    EXPECT_EQ(second.alpha->text(), "b");
}

struct TypingCase {
    const char* sequence;
    const char* alpha; // what the first field holds afterwards
    const char* date;  // what the second field holds afterwards
};

TEST_F(DesktopTest, TypesSequencesIntoTheFocusedWindow) {
    const TypingCase cases[] = {
        {"Hello, World! 123", "Hello, World! 123", ""},
        {"ab{LEFT}c", "acb", ""},
        {"abc+{HOME}x", "x", ""},
        {"abc{HOME}{DELETE}", "bc", ""},
        {"x{TAB}y", "x", "y"},
        {"x+{TAB}y{TAB 2}z", "x", "z"}, // a field entered by Tab has its text selected
        // Alt with the letter of a label reaches its field, in either letter case.
        {"a%dq%Ab", "b", "q"}, // a field reached by its letter has its text selected
        {"%D12/24/2026", "", "12/24/2026"},
        {"+hello", "Hello", ""},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.sequence);
        ProbeWindow probe("Typing");
        ASSERT_TRUE(probe.ShowAndWait());
        ASSERT_TRUE(probe.Activate());
        desk::KeySender keys(*desktop);
        keys.Send(QString::fromUtf8(c.sequence));
        Eventually([&] { return probe.alpha->text() == QString::fromUtf8(c.alpha); });
        EXPECT_EQ(probe.alpha->text(), QString::fromUtf8(c.alpha));
        Eventually([&] { return probe.date->text() == QString::fromUtf8(c.date); });
        EXPECT_EQ(probe.date->text(), QString::fromUtf8(c.date));
    }
}

TEST_F(DesktopTest, EnterPressesTheDefaultAction) {
    ProbeWindow probe("Enter");
    ASSERT_TRUE(probe.ShowAndWait());
    ASSERT_TRUE(probe.Activate());
    QSignalSpy entered(probe.alpha, &QLineEdit::returnPressed);
    desk::KeySender keys(*desktop);
    keys.Send("a~b{ENTER}");
    Eventually([&] { return entered.count() == 2; });
    EXPECT_EQ(entered.count(), 2);
    EXPECT_EQ(probe.alpha->text(), "ab");
}

// Outside text escaped for the notation, and characters the keyboard map lacks, arrive as typed;
// the spare keycodes are empty again once the sender is gone.
TEST_F(DesktopTest, TypesLiteralAndUnmappedCharactersAsTheyAre) {
    const QString literal = QString::fromUtf8("50% off ~ (x)+{y} [z]^2");
    const QString foreign = QString::fromUtf8("Café € Straße ÀÉ — ok");
    ProbeWindow probe("Literal");
    ASSERT_TRUE(probe.ShowAndWait());
    ASSERT_TRUE(probe.Activate());
    {
        desk::KeySender keys(*desktop);
        keys.Send(desk::EscapeLiteral(literal));
        keys.Send("{TAB}");
        keys.Send(desk::EscapeLiteral(foreign));
        EXPECT_GT(keys.RemappedCount(), 0) << "the plain map has no é, €, ß, À, É or —";
        // The sender keeps its keycodes until the text is in.
        Eventually([&] { return probe.date->text() == foreign; });
        EXPECT_EQ(probe.date->text(), foreign);
        EXPECT_EQ(probe.alpha->text(), literal);
    }
    for (KeySym s : {KeySym(XK_eacute), KeySym(XK_ssharp), KeySym(0x10020ac)})
        EXPECT_EQ(XKeysymToKeycode(desktop->Connection(), s), 0) << "keycode left mapped to " << s;
}

TEST_F(DesktopTest, ABadSequenceTypesNothing) {
    ProbeWindow probe("Bad");
    ASSERT_TRUE(probe.ShowAndWait());
    ASSERT_TRUE(probe.Activate());
    desk::KeySender keys(*desktop);
    EXPECT_EQ(kvtest::ErrorOf([&] { keys.Send("abc{NOPE}"); }), rt::errInvalidCall);
    keys.Send("z");
    Eventually([&] { return probe.alpha->text() == "z"; });
    EXPECT_EQ(probe.alpha->text(), "z");
}

} // namespace

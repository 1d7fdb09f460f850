// The instance-or-all question: its texts and buttons, and the answer each way of closing it
// hands back, never one carried over from an earlier showing.
#include "dialogs/frmActivityChange.h"
#include "schedule/MainWindowSeam.h"
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ActivityChangeTest : public ::testing::Test {
protected:
    QWidget window;
    frmMainParts parts;
    MainWindowSeam main{parts};
    // The dialog takes its parent from parts.Window, which TextsAndButtons checks.
    ActivityChangeTest() { parts.Window = &window; }

    // Shows the dialog modally, as the callers do, and lets `act` close it.
    std::int16_t Ask(std::function<void(frmActivityChange&)> act, std::int16_t before) {
        // Each case seeds a value different from the answer it expects, so an answer left over
        // from before fails the check.
        main.RecurringChoice = before;
        frmActivityChange dialog(main);
        // Queued with a zero delay, act runs inside exec's loop once the dialog is up. Activating
        // the window first lets the key clicks reach it.
        QTimer::singleShot(0, [&] {
            dialog.activateWindow();
            act(dialog);
        });
        dialog.exec();
        return main.RecurringChoice;
    }
};

TEST_F(ActivityChangeTest, TextsAndButtons) {
    window.show();
    frmActivityChange d(main);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Kalvendo");
    EXPECT_EQ(d.parentWidget(), &window);
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.lbl1->text(),
              "This is a recurring activity. Change this instance or change all instances of this activity?");
    const QStringList captions{"Instance", "All", "Cancel"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.cmdResponse[i]->text(), captions[i]);
        // Every button must lie below the label, on one row, left to right in the order Instance,
        // All, Cancel.
        EXPECT_GT(d.cmdResponse[i]->geometry().top(), d.lbl1->geometry().top());           // below the label
        EXPECT_EQ(d.cmdResponse[i]->geometry().top(), d.cmdResponse[0]->geometry().top()); // one row
        if (i > 0) {
            EXPECT_GT(d.cmdResponse[i]->x(), d.cmdResponse[i - 1]->x());
        }
    }
    EXPECT_TRUE(d.cmdResponse[0]->isDefault());
}

TEST_F(ActivityChangeTest, EachWayOfClosingAnswers) {
    struct Case {
        const char* how;
        std::function<void(frmActivityChange&)> act;
        std::int16_t before, answer;
    };
    // Enter gives Instance's 0 through the default button. Escape and the close box both give
    // Cancel's 2.
    const Case cases[] = {
        {"Instance", [](frmActivityChange& d) { d.cmdResponse[0]->click(); }, 2, 0},
        {"All", [](frmActivityChange& d) { d.cmdResponse[1]->click(); }, 0, 1},
        {"Cancel", [](frmActivityChange& d) { d.cmdResponse[2]->click(); }, 0, 2},
        {"Enter", [](frmActivityChange& d) { QTest::keyClick(&d, Qt::Key_Return); }, 2, 0},
        {"Escape", [](frmActivityChange& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 1, 2},
        {"window closed", [](frmActivityChange& d) { d.close(); }, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // SCOPED_TRACE names the way of closing in any failure inside this iteration.
        EXPECT_EQ(Ask(c.act, c.before), c.answer);
    }
}

} // namespace

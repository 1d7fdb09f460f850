// "Week starts on" in Calendar Settings, worked with real clicks on a display of the test's own
// (bare and under a window manager): the week shown afterwards is the one of the new start that
// shares the most days with the week shown before, the one holding today when today was shown.
// Switching back and forth never walks, also after a press on a user name or the time column;
// the daily view keeps its day.
#include "GridMouse.h"
#include "MainWindowFixture.h"
#include "RealMenus.h"
#include "dialogs/frmOptions.h"
#include "schedule/GridLayout.h"
#include "schedule/clsMsgSchedCell.h"
#include "tests/support/ProbeWindow.h"
#include "tests/support/RealInput.h"
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace kvtest;

// The first day of D's week when the week starts on firstDay (1 Sunday, 2 Monday).
rt::DateTime WeekOf(rt::DateTime D, int firstDay) {
    return D.DatePart() - (rt::Weekday(D, firstDay) - 1);
}

class WeekStartTest : public MainWindowTest {
protected:
    void ShowWindow() {
        main->resize(1400, 1000);
        main->showNormal();
        main->raise();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        ASSERT_TRUE(WaitUntilPlaced(input, *main));
    }
    // A press on cell (row, col) of the grid; rows differ from press to press, so that each
    // press is seen to arrive.
    void PressOn(int row, int col) {
        grid::FlexGrid& g = *main->msgSched;
        input.Click(g.mapToGlobal(CellMiddle(g, row, col)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return g.Row() == row && gCurrentCell->Col() == 0; }, 10000))
            << "the press on the row's title column selects the row";
    }
    // "Calendar Settings...", "Sunday" or "Monday", OK.
    void ChooseWeekStart(bool monday) {
        WorkWhenShown<frmOptions> dialog(input, [this, monday](frmOptions& dlg) {
            QRadioButton* choice = dlg.opt1stday[monday ? 1 : 0];
            input.Click(MiddleOf(*choice));
            if (!QTest::qWaitFor([&] { return choice->isChecked(); }, 5000)) return false;
            input.Click(MiddleOf(*dlg.cmdOK));
            return true;
        });
        ASSERT_TRUE(ChooseFromMenu(input, *main->menuBar(), *main->mnuOp, *main->mnuOptions));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return dialog.done && !QApplication::activeModalWidget(); }, 30000));
        ASSERT_EQ(gFirstDayOfWeek, monday ? 2 : 1);
    }

    RealInput input;
};

TEST_F(WeekStartTest, TheShownWeekStaysWhenTheFirstDayChangesBackAndForth) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(input.IsOpen());
    ASSERT_TRUE(WaitForWindowManager());
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
    ASSERT_EQ(gFirstDayCol, 2) << "the time column, then the user names";
    const rt::DateTime today = rt::Today();
    ASSERT_EQ(gFirstDate, WeekOf(today, 1)) << "this week, from Sunday";

    int row = 1;
    // A press on a user name (column 1) or a time (column 0), then the change of the first day.
    const auto change = [&](int pressed, bool monday, rt::DateTime want) {
        ASSERT_NO_FATAL_FAILURE(PressOn(row++, pressed));
        ASSERT_NO_FATAL_FAILURE(ChooseWeekStart(monday));
        EXPECT_EQ(gFirstDate, want) << (monday ? "to Monday" : "to Sunday");
        EXPECT_EQ(gLastDate, want + (gNbDays - 1));
        EXPECT_EQ(main->msgSched->TextMatrix(0, gFirstDayCol), DayTitle(want)) << "as the grid shows it";
    };

    {
        SCOPED_TRACE("this week: the week of either start that holds today");
        for (int i = 0; i < 2; ++i) {
            change(1, true, WeekOf(today, 2));
            change(0, false, WeekOf(today, 1));
        }
    }
    {
        SCOPED_TRACE("next week, without today: six days shared");
        input.Click(MiddleOf(*main->cmdNext));
        const rt::DateTime next = WeekOf(today, 1) + 7;
        ASSERT_TRUE(QTest::qWaitFor([&] { return gFirstDate == next; }, 10000));
        for (int i = 0; i < 2; ++i) {
            change(1, true, next + 1);
            change(0, false, next);
        }
    }
    {
        SCOPED_TRACE("the daily view keeps its day");
        input.Click(MiddleOf(*main->chkView[0]));
        ASSERT_TRUE(QTest::qWaitFor([&] { return gNbDays == 1; }, 10000));
        const rt::DateTime day = gFirstDate;
        change(1, true, day);
        change(0, false, day);
    }
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

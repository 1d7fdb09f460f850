// A real drag and drop on the main window's grid, on an X display of its own so that no other
// test's window lies under the drop.
#include "CommandLaunchFixture.h"
#include "GridMouse.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/TextForms.h"
#include "schedule/clsMsgSchedCell.h"
#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>

using namespace kvtest;

namespace {

// A real drag: Ctrl and a press on an activity, the pointer moved to another day's slot inside
// the drag, the release; the activity starts there in ACT!'s database.
TEST_F(CommandLaunchTest, DraggingAnActivityToAnotherDayMovesItsStart) {
    if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs a platform with drag and drop";
    Start(false);
    const QString id = FindSingle(true);
    const QString at = gGridIDs.value(id);
    const int row = at.section('|', 0, 0).toInt(), col = at.section('|', 1, 1).toInt();
    // Wide enough for the whole week, whichever day of it today is.
    main->resize(1400, main->height());
    main->showNormal();
    main->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    grid::FlexGrid& g = *main->msgSched;
    const auto onScreen = [&](int c) {
        return g.ColWidth(c) > 0 && g.ColPos(c) + g.ColWidth(c) <= g.Width();
    };
    // A window manager applies the new width after the window is shown.
    const auto wholeWeekOnScreen = [&] {
        for (int c = gFirstDayCol; c < g.Cols(); ++c)
            if (g.ColWidth(c) > 0 && !onScreen(c)) return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(wholeWeekOnScreen(), 10000);
    ASSERT_TRUE(onScreen(col));
    // A free cell of the same row on another day, on the screen.
    int to = -1;
    for (int c = gFirstDayCol; c < g.Cols() && to < 0; ++c)
        if (c != col && onScreen(c) && !gCells(row, c).IsOccupied() &&
            gCells(row, c).DependsOnActivity().isEmpty())
            to = c;
    ASSERT_GE(to, 0);
    const rt::DateTime day = DayOfCol(to);
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(id));
    const rt::DateTime start = t->Data(act::fldActyStart).value<rt::DateTime>();

    const QPoint from = CellMiddle((*main->msgSched), row, col),
                 target = CellMiddle((*main->msgSched), row, to);
    qint64 shown = 0;
    QTimer::singleShot(0, &(*main->msgSched), [&] { // inside the drag's own loop
        if (auto* drag = (*main->msgSched).findChild<QDrag*>()) shown = drag->pixmap().cacheKey();
        for (int i = 0; i < 2; ++i) {
            const QPoint p = target + QPoint(i, 0);
            QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF((*main->msgSched).mapToGlobal(p)),
                             Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
            QApplication::sendEvent(&(*main->msgSched), &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(target),
                            QPointF((*main->msgSched).mapToGlobal(target)), Qt::LeftButton, Qt::NoButton,
                            Qt::ControlModifier);
        QApplication::sendEvent(&(*main->msgSched), &release);
    });
    QTimer::singleShot(20000, &(*main->msgSched),
                       [&] { (*main->msgSched).Drag(grid::vbCancel); }); // never hang the run
    QTest::mousePress(&(*main->msgSched), Qt::LeftButton, Qt::ControlModifier, from);

    EXPECT_EQ(shown, main->ilsIcons.ListImages(1).cacheKey());
    ASSERT_TRUE(t->Goto(id));
    const rt::DateTime moved = t->Data(act::fldActyStart).value<rt::DateTime>();
    EXPECT_EQ(moved.DatePart(), day);
    EXPECT_EQ(rt::CStr(moved.TimePart()), rt::CStr(start.TimePart()));
    EXPECT_EQ(gGridIDs.value(id).section('|', 1, 1).toInt(), to); // the grid shows it there
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

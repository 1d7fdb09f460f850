// A real drag and drop on the main window's grid, on an X display of its own so that no other
// test's window lies under the drop.
#include "CommandLaunchFixture.h"
#include "GridMouse.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/TextForms.h"
#include "schedule/clsMsgSchedCell.h"
#include "tests/support/ProbeWindow.h"
#include "tests/support/RealInput.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QDrag>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace kvtest;

namespace {

// The drag image a pointer picture shows where it should: the part of the picture, of the image's
// size, that puts the image's point (the arrow's tip) at the hot spot.
QImage ImageAtHotSpot(const QImage& pointer, QPoint hotSpot, QSize imageSize) {
    return pointer.copy(QRect(hotSpot - kDragImagePoint, imageSize));
}

// Where the image stands inside the pointer's picture, if it is there.
std::optional<QPoint> Find(const QImage& image, const QImage& in) {
    for (int y = 0; y + image.height() <= in.height(); ++y)
        for (int x = 0; x + image.width() <= in.width(); ++x)
            if (SamePixels(in.copy(QRect(QPoint(x, y), image.size())), image)) return QPoint(x, y);
    return std::nullopt;
}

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
    ASSERT_TRUE(QTest::qWaitFor(wholeWeekOnScreen, 10000));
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
    QImage shown;
    QTimer::singleShot(0, &(*main->msgSched), [&] { // inside the drag's own loop
        if (auto* drag = (*main->msgSched).findChild<QDrag*>())
            shown = drag->dragCursor(Qt::MoveAction).toImage();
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

    // A cursor made from the picture stands at its middle: there the image points.
    const QImage image1 = main->ilsIcons.ListImages(1).toImage();
    EXPECT_TRUE(SamePixels(
        ImageAtHotSpot(shown, QPoint(shown.width() / 2, shown.height() / 2), image1.size()), image1));
    ASSERT_TRUE(t->Goto(id));
    const rt::DateTime moved = t->Data(act::fldActyStart).value<rt::DateTime>();
    EXPECT_EQ(moved.DatePart(), day);
    EXPECT_EQ(rt::CStr(moved.TimePart()), rt::CStr(start.TimePart()));
    EXPECT_EQ(gGridIDs.value(id).section('|', 1, 1).toInt(), to); // the grid shows it there
    EXPECT_EQ(boxes.Count(), 0);
}

// The pointer during a real drag (Ctrl and a press on an activity, moves, the release, all through
// the X server): image 2 over the title row, the time and user columns and right of the last
// column, image 1 over a cell that takes the drop. The release right of the last column moves
// nothing.
TEST_F(CommandLaunchTest, TheDragPointerShowsWhereADropIsRefused) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(WaitForWindowManager());
    Start(true);
    ASSERT_EQ(gFirstDayCol, 2);
    main->resize(1590, 1000);
    main->showNormal();
    main->raise();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    {
        RealInput input;
        ASSERT_TRUE(input.IsOpen());
        ASSERT_TRUE(WaitUntilPlaced(input, *main));
    }
    grid::FlexGrid& g = *main->msgSched;
    const int last = g.Cols() - 1;
    const auto rightEdge = [&] { return (g.ColPos(last) + g.ColWidth(last)) / g.TwipsPerPixelX(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rightEdge() + 20 < g.width(); }, 10000));
    const QString id = FindSingle(true);
    ASSERT_FALSE(id.isEmpty());
    const QString at = gGridIDs.value(id);
    const int row = at.section('|', 0, 0).toInt(), col = at.section('|', 1, 1).toInt();
    ASSERT_GT(rightEdge(), 0);
    const QPoint from = g.mapToGlobal(CellMiddle(g, row, col));
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(id));
    const rt::DateTime start = t->Data(act::fldActyStart).value<rt::DateTime>();
    // A free cell of another day, which takes the drop.
    QPoint free;
    for (int c = gFirstDayCol; c <= last && free.isNull(); ++c)
        if (c != col && gCells(row, c).ActivityID().isEmpty() && gCells(row, c).DependsOnActivity().isEmpty())
            free = g.mapToGlobal(CellMiddle(g, row, c));
    ASSERT_FALSE(free.isNull());
    const int middleY = CellMiddle(g, row, col).y();
    struct Place {
        const char* name;
        QPoint at;
        int image;
    };
    const Place places[] = {
        {"a free cell", free, 1},
        {"the title row", g.mapToGlobal(CellMiddle(g, 0, col)), 2},
        {"the time column", g.mapToGlobal(QPoint(CellMiddle(g, row, 0).x(), middleY)), 2},
        {"a free cell again", free, 1},
        {"the user column", g.mapToGlobal(QPoint(CellMiddle(g, row, 1).x(), middleY)), 2},
        {"right of the last column", g.mapToGlobal(QPoint(rightEdge() + 10, middleY)), 2},
    };
    const QImage images[] = {
        {}, main->ilsIcons.ListImages(1).toImage(), main->ilsIcons.ListImages(2).toImage()};
    ASSERT_FALSE(SamePixels(images[1], images[2]));

    // The server's input comes from another thread while this one runs the drag.
    std::vector<int> seen(std::size(places), 0);
    std::atomic<bool> done = false;
    std::thread user([&] {
        RealInput input;
        // The image the pointer shows once it is the one expected, or when the time is up.
        const auto pointerAfter = [&](int expected) {
            const QDeadlineTimer deadline(5000);
            int shown = 0;
            for (;;) {
                QPoint hot;
                const QImage now = input.PointerImage(&hot);
                const QImage at = ImageAtHotSpot(now, hot, images[1].size());
                shown = SamePixels(at, images[1]) ? 1 : SamePixels(at, images[2]) ? 2 : 0;
                if (shown == expected || deadline.hasExpired()) return shown;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        };
        input.MoveTo(from);
        input.Key("Control_L", true);
        input.Button(1, true);
        for (size_t i = 0; i < std::size(places); ++i) {
            input.MoveTo(places[i].at + QPoint(1, 0));
            input.MoveTo(places[i].at);
            seen[i] = pointerAfter(places[i].image);
        }
        input.Button(1, false);
        input.Key("Control_L", false);
        done = true;
    });
    QTimer::singleShot(60000, &g, [&] { g.Drag(grid::vbCancel); }); // never hang the run
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 90000);
    user.join();
    ASSERT_TRUE(ended);
    for (size_t i = 0; i < std::size(places); ++i)
        EXPECT_EQ(seen[i], places[i].image) << places[i].name;
    // Dropped right of the last column: the activity stays where it was.
    ASSERT_TRUE(t->Goto(id));
    EXPECT_EQ(t->Data(act::fldActyStart).value<rt::DateTime>(), start);
    EXPECT_EQ(boxes.Count(), 0);
}

// A real drag whose arrow a person puts just inside the bottom right corner of a free cell of
// another day: the drop lands in that cell. Both images draw their arrow's tip at the pointer's
// position as the server shows it, wherever the picture lies around it.
TEST_F(CommandLaunchTest, ADropLandsInTheCellTheArrowPointsAt) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(WaitForWindowManager());
    Start(true);
    main->resize(1590, 1000);
    main->showNormal();
    main->raise();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    {
        RealInput input;
        ASSERT_TRUE(input.IsOpen());
        ASSERT_TRUE(WaitUntilPlaced(input, *main));
    }
    grid::FlexGrid& g = *main->msgSched;
    const int last = g.Cols() - 1;
    const int tpx = g.TwipsPerPixelX(), tpy = g.TwipsPerPixelY();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (g.ColPos(last) + g.ColWidth(last)) / tpx + 20 < g.width(); }, 10000));
    const QString id = FindSingle(true);
    ASSERT_FALSE(id.isEmpty());
    const QString at = gGridIDs.value(id);
    const int row = at.section('|', 0, 0).toInt(), col = at.section('|', 1, 1).toInt();
    // A free cell of the same row on another day, with a shown day right of it, where a drop
    // that lands a few pixels right of the arrow's tip would go.
    int to = -1;
    for (int c = gFirstDayCol; c < last && to < 0; ++c)
        if (c != col && g.ColWidth(c) > 0 && g.ColWidth(c + 1) > 0 && gCells(row, c).ActivityID().isEmpty() &&
            gCells(row, c).DependsOnActivity().isEmpty())
            to = c;
    ASSERT_GE(to, 0);
    const rt::DateTime day = DayOfCol(to);
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(id));
    const rt::DateTime start = t->Data(act::fldActyStart).value<rt::DateTime>();

    const QPoint from = g.mapToGlobal(CellMiddle(g, row, col));
    const QPoint middle = g.mapToGlobal(CellMiddle(g, row, to));
    const QPoint title = g.mapToGlobal(CellMiddle(g, 0, to));
    const QPoint aim = g.mapToGlobal(
        QPoint((g.ColPos(to) + g.ColWidth(to)) / tpx - 3, (g.RowPos(row) + g.RowHeight(row)) / tpy - 3));
    const QImage images[] = {
        {}, main->ilsIcons.ListImages(1).toImage(), main->ilsIcons.ListImages(2).toImage()};

    // Where the arrow's tip of image i is drawn, from the pointer's position; none when the
    // pointer does not show the image within the time.
    std::optional<QPoint> tips[3];
    std::atomic<bool> done = false;
    std::thread user([&] {
        RealInput input;
        const auto tipOf = [&](int i) -> std::optional<QPoint> {
            const QDeadlineTimer deadline(5000);
            while (!deadline.hasExpired()) {
                QPoint hot;
                const QImage now = input.PointerImage(&hot);
                if (const auto found = Find(images[i], now)) return *found + kDragImagePoint - hot;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return std::nullopt;
        };
        input.MoveTo(from);
        input.Key("Control_L", true);
        input.Button(1, true);
        input.MoveTo(title + QPoint(1, 0));
        input.MoveTo(title);
        tips[2] = tipOf(2);
        input.MoveTo(middle + QPoint(1, 0));
        input.MoveTo(middle);
        tips[1] = tipOf(1);
        // The arrow's tip on the aim, as the person sees it.
        const QPoint tip = tips[1].value_or(QPoint());
        input.MoveTo(aim - tip + QPoint(1, 0));
        input.MoveTo(aim - tip);
        tipOf(1);
        input.Button(1, false);
        input.Key("Control_L", false);
        done = true;
    });
    QTimer::singleShot(60000, &g, [&] { g.Drag(grid::vbCancel); }); // never hang the run
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 90000);
    user.join();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(tips[1].has_value()) << "the pointer showed image 1";
    ASSERT_TRUE(tips[2].has_value()) << "the pointer showed image 2";
    EXPECT_EQ(*tips[1], QPoint(0, 0)) << "image 1 points from the pointer's position";
    EXPECT_EQ(*tips[2], QPoint(0, 0)) << "image 2 points from the pointer's position";
    ASSERT_TRUE(t->Goto(id));
    const rt::DateTime moved = t->Data(act::fldActyStart).value<rt::DateTime>();
    EXPECT_EQ(moved.DatePart(), day) << "the day the arrow pointed at";
    EXPECT_EQ(rt::CStr(moved.TimePart()), rt::CStr(start.TimePart()));
    EXPECT_EQ(gGridIDs.value(id).section('|', 1, 1).toInt(), to);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

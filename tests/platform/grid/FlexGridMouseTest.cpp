// Mouse, click and drag-and-drop events of the grid, in twips, in the order the program relies on.
#include "platform/grid/FlexGrid.h"
#include "tests/platform/grid/GridTestUtil.h"
#include "tests/support/TestSupport.h"
#include <QDrag>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <vector>

using namespace grid;
using gridtest::Tx;
using gridtest::Ty;

namespace {

// 10 rows of 20 px and 5 columns of 60 px, all shown: cell (r, c) spans x 60c..60c+59, y 20r..20r+19.
class MouseGrid : public ::testing::Test {
protected:
    void SetUp() override {
        g.resize(400, 300);
        gridtest::Shape(g, 10, 5, 60, 20);
        QObject::connect(&g, &FlexGrid::Click, [this] { ++clicks; });
        QObject::connect(&g, &FlexGrid::DblClick, [this] { ++dblClicks; });
        QObject::connect(&g, &FlexGrid::MouseUp, [this](int, int, float, float) { ++ups; });
    }
    static QPoint Centre(int r, int c) { return QPoint(60 * c + 30, 20 * r + 10); }
    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(pos), QPointF(g.mapToGlobal(pos)), button, buttons, mods);
        QApplication::sendEvent(&g, &e);
    }
    FlexGrid g;
    int clicks = 0, dblClicks = 0, ups = 0;
};

struct Press {
    int row, col, rowSel, colSel; // the grid as the handler saw it
    int button, shift;
    float x, y;
};

} // namespace

TEST_F(MouseGrid, MouseDownIsReportedInTwipsBeforeTheCursorMoves) {
    g.SetRow(1);
    g.SetCol(1);
    g.SetRowSel(4);
    g.SetColSel(3);
    std::vector<Press> presses;
    QObject::connect(&g, &FlexGrid::MouseDown, [&](int b, int s, float x, float y) {
        presses.push_back({g.Row(), g.Col(), g.RowSel(), g.ColSel(), b, s, x, y});
    });

    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, Centre(6, 2));
    ASSERT_EQ(presses.size(), 1u);
    const Press& p = presses[0];
    EXPECT_EQ(p.row, 1); // the selection as it was
    EXPECT_EQ(p.col, 1);
    EXPECT_EQ(p.rowSel, 4);
    EXPECT_EQ(p.colSel, 3);
    EXPECT_EQ(p.button, vbLeftButton);
    EXPECT_EQ(p.shift, 0);
    EXPECT_FLOAT_EQ(p.x, 150.0f * Tx());
    EXPECT_FLOAT_EQ(p.y, 130.0f * Ty());
    EXPECT_EQ(g.Row(), 6); // then the grid moves its cursor to the cell
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.RowSel(), 6);
    EXPECT_EQ(g.ColSel(), 2);
    // The program's own hit test on RowPos/ColPos finds the same cell from the twips.
    EXPECT_TRUE(g.RowPos(6) < p.y && p.y <= g.RowPos(6) + g.RowHeight(6));
    EXPECT_TRUE(g.ColPos(2) < p.x && p.x <= g.ColPos(2) + g.ColWidth(2));
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, Centre(6, 2));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(MouseGrid, RightPressesAndPressesOnTitlesLeaveTheSelectionToTheProgram) {
    g.SetRow(2);
    g.SetCol(2);
    g.SetRowSel(5);
    std::vector<Press> presses;
    QObject::connect(&g, &FlexGrid::MouseDown, [&](int b, int s, float x, float y) {
        presses.push_back({g.Row(), g.Col(), g.RowSel(), g.ColSel(), b, s, x, y});
    });

    QTest::mousePress(&g, Qt::RightButton, Qt::ControlModifier, Centre(7, 4));
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].button, vbRightButton);
    EXPECT_EQ(presses[0].shift, vbCtrlMask);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.RowSel(), 5); // a right press keeps a selection of several cells
    QTest::mouseRelease(&g, Qt::RightButton, Qt::ControlModifier, Centre(7, 4));
    EXPECT_EQ(clicks, 0);

    // A handler that selects a whole column on a title press, as the main window does.
    QObject::connect(&g, &FlexGrid::MouseDown, [&](int, int, float x, float y) {
        if (y >= g.RowPos(1)) return;
        for (int c = 0; c < g.Cols(); ++c)
            if (g.ColPos(c) < x && x <= g.ColPos(c) + g.ColWidth(c)) g.SetCol(c);
        g.SetRow(0);
        g.SetRowSel(g.Rows() - 1);
    });
    QTest::mouseClick(&g, Qt::LeftButton, Qt::NoModifier, Centre(0, 3));
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Col(), 3);
    EXPECT_EQ(g.RowSel(), 9);
    EXPECT_EQ(g.ColSel(), 3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MouseGrid, DraggingWithTheButtonDownExtendsTheSelectionAndShiftClickToo) {
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Centre(3, 1));
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Centre(5, 3));
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.RowSel(), 5);
    EXPECT_EQ(g.ColSel(), 3);
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(5, 5)); // over the titles: first data cell
    EXPECT_EQ(g.RowSel(), 1);
    EXPECT_EQ(g.ColSel(), 1);
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(399, 299)); // past the last cell
    EXPECT_EQ(g.RowSel(), 9);
    EXPECT_EQ(g.ColSel(), 4);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(399, 299));
    Send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Centre(2, 2)); // released: no more extending
    EXPECT_EQ(g.RowSel(), 9);

    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Centre(4, 4), Qt::ShiftModifier);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.RowSel(), 4);
    EXPECT_EQ(g.ColSel(), 4);
}

TEST_F(MouseGrid, ADoubleClickGivesOneMouseDownOneClickAndOneDblClick) {
    int downs = 0;
    QObject::connect(&g, &FlexGrid::MouseDown, [&](int, int, float, float) { ++downs; });
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Centre(2, 2));
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Centre(2, 2));
    Send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Centre(2, 2));
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Centre(2, 2));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(dblClicks, 1);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(g.Row(), 2); // the double-click acts on the cell of the first press
    EXPECT_EQ(g.Col(), 2);
}

TEST_F(MouseGrid, DragStartedByMouseDownCarriesTheGridAndItsIconAndKeepsTheCursor) {
    if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs a platform with drag and drop";
    QPixmap icon(24, 24);
    icon.fill(Qt::blue);
    g.SetDragIcon(icon);
    g.SetRow(2);
    g.SetCol(2);
    bool seen = false;
    const FlexGridDragData* data = nullptr;
    qint64 pixmapKey = 0;
    QObject::connect(&g, &FlexGrid::MouseDown, [&](int button, int shift, float, float) {
        if (button != vbLeftButton || shift != vbCtrlMask) return;
        QTimer::singleShot(0, &g, [&] { // runs inside the drag's own loop
            if (auto* drag = g.findChild<QDrag*>()) {
                data = qobject_cast<const FlexGridDragData*>(drag->mimeData());
                pixmapKey = drag->dragCursor(Qt::MoveAction).cacheKey(); // the pointer shows it
                seen = data && data->Source() == &g && data->hasFormat(FlexGridDragData::MimeType());
            }
            g.Drag(vbCancel);
        });
        g.Drag(vbBeginDrag);
    });
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Centre(6, 3), Qt::ControlModifier);
    EXPECT_TRUE(seen);
    EXPECT_EQ(pixmapKey, icon.cacheKey());
    EXPECT_EQ(g.Row(), 2); // the press became a drag: the cursor stays where the program left it
    EXPECT_EQ(g.Col(), 2);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Centre(6, 3), Qt::ControlModifier);
    EXPECT_EQ(clicks, 0);
}

namespace {
struct Over {
    QWidget* source;
    float x, y;
    int state;
};
} // namespace

TEST_F(MouseGrid, ARealDragOntoTheGridEndsInDragDropOnIt) {
    if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs a platform with drag and drop";
    // Out of the way of windows other test programs show on the same display at the top left.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    g.move(screen.right() - g.width() - 20, screen.bottom() - g.height() - 20);
    g.show();
    g.raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    std::vector<Over> overs, drops;
    QObject::connect(&g, &FlexGrid::DragOver, [&](QWidget* s, float x, float y, int state) {
        overs.push_back({s, x, y, state});
    });
    QObject::connect(&g, &FlexGrid::DragDrop, [&](QWidget* s, float x, float y) {
        drops.push_back({s, x, y, -1});
    });
    QObject::connect(&g, &FlexGrid::MouseDown, [&](int, int shift, float, float) {
        if (shift != vbCtrlMask) return;
        // The user's hand, inside the drag's loop: two moves to another cell, then the release.
        QTimer::singleShot(0, &g, [&] {
            for (int i = 0; i < 2; ++i) {
                const QPoint p = Centre(5, 3) + QPoint(i, 0);
                QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(g.mapToGlobal(p)), Qt::NoButton,
                                 Qt::LeftButton, Qt::ControlModifier);
                QApplication::sendEvent(&g, &move);
            }
            const QPoint p = Centre(5, 3) + QPoint(1, 0);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(g.mapToGlobal(p)),
                                Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
            QApplication::sendEvent(&g, &release);
        });
        QTimer::singleShot(5000, &g, [&] { g.Drag(vbCancel); }); // never hang the test run
        g.Drag(vbBeginDrag);
    });
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Centre(2, 1), Qt::ControlModifier);

    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].source, &g);
    EXPECT_FLOAT_EQ(drops[0].x, 211.0f * Tx());
    EXPECT_FLOAT_EQ(drops[0].y, 110.0f * Ty());
    ASSERT_FALSE(overs.empty());
    EXPECT_EQ(overs.front().state, vbEnter);
    EXPECT_EQ(g.Row(), 1);             // neither the press nor the drop moved the cursor
    QCoreApplication::processEvents(); // the release Qt hands back after the drag
    EXPECT_EQ(clicks, 0);
}

TEST_F(MouseGrid, DragOverAndDragDropReportTheSourceAndTwips) {
    FlexGrid source;
    std::vector<Over> overs;
    std::vector<Over> drops;
    QObject::connect(&g, &FlexGrid::DragOver, [&](QWidget* s, float x, float y, int state) {
        overs.push_back({s, x, y, state});
    });
    QObject::connect(&g, &FlexGrid::DragDrop, [&](QWidget* s, float x, float y) {
        drops.push_back({s, x, y, -1});
    });

    FlexGridDragData data(&source);
    QDragEnterEvent enter(Centre(3, 2), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&g, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(Centre(4, 3), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&g, &move);
    EXPECT_TRUE(move.isAccepted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&g, &leave);
    ASSERT_EQ(overs.size(), 3u);
    EXPECT_EQ(overs[0].state, vbEnter);
    EXPECT_EQ(overs[1].state, vbOver);
    EXPECT_EQ(overs[2].state, vbLeave);
    for (const Over& o : overs)
        EXPECT_EQ(o.source, &source);
    EXPECT_FLOAT_EQ(overs[0].x, 150.0f * Tx());
    EXPECT_FLOAT_EQ(overs[0].y, 70.0f * Ty());
    EXPECT_FLOAT_EQ(overs[1].x, 210.0f * Tx());
    EXPECT_FLOAT_EQ(overs[1].y, 90.0f * Ty());
    EXPECT_FLOAT_EQ(overs[2].x, 210.0f * Tx()); // a leave reports the last place

    // Qt delivers a drop only to a widget that took the drag's enter.
    QDragEnterEvent again(Centre(7, 1), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&g, &again);
    QDropEvent drop(QPointF(Centre(7, 1)), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&g, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].source, &source);
    EXPECT_FLOAT_EQ(drops[0].x, 90.0f * Tx());
    EXPECT_FLOAT_EQ(drops[0].y, 150.0f * Ty());
    EXPECT_EQ(g.Row(), 1); // a drop moves nothing by itself: that is the program's business
}

TEST_F(MouseGrid, DragsThatAreNotAGridOfThisProgramAreRefused) {
    int reported = 0;
    QObject::connect(&g, &FlexGrid::DragOver, [&](QWidget*, float, float, int) { ++reported; });
    QObject::connect(&g, &FlexGrid::DragDrop, [&](QWidget*, float, float) { ++reported; });

    QMimeData text;
    text.setText("Smith");
    QMimeData lookalike; // our type, but not our object (another process)
    lookalike.setData(FlexGridDragData::MimeType(), "4242");
    auto* gone = new FlexGrid;
    FlexGridDragData orphan(gone);
    delete gone;
    for (const QMimeData* data :
         {static_cast<const QMimeData*>(&text), static_cast<const QMimeData*>(&lookalike),
          static_cast<const QMimeData*>(&orphan)}) {
        QDragEnterEvent enter(Centre(2, 2), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&g, &enter);
        EXPECT_FALSE(enter.isAccepted()); // and so Qt sends it no drop either
    }
    EXPECT_EQ(reported, 0);
}

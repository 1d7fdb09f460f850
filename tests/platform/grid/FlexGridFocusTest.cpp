// The grid and the keyboard focus, on a display of its own: the test moves the focus.
#include "platform/desktop/Desktop.h"
#include "platform/grid/FlexGrid.h"
#include "tests/platform/grid/GridTestUtil.h"
#include "tests/support/ProbeWindow.h"
#include "tests/support/TestSupport.h"
#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace grid;
using gridtest::CellRect;
using gridtest::InkCount;

// Focus shows on the current cell alone: a change of focus repaints that cell where it is in
// sight, and the screen then shows the cell's frame with focus and none without.
TEST(FlexGridFocus, AChangeOfFocusRepaintsTheCurrentCellAlone) {
    struct Case {
        const char* name;
        int topRow;   // first scrolling row shown
        bool inSight; // the current cell, row 3, is shown
    };
    ASSERT_TRUE(kvtest::WaitForWindowManager());
    const Case cases[] = {{"in sight", 1, true}, {"scrolled away", 6, false}};
    for (const Case& k : cases) {
        QWidget window;
        auto* g = new FlexGrid(&window);
        auto* other = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(g);
        layout->addWidget(other);
        gridtest::Shape(*g, 30, 6, 50, 20);
        g->SetRow(3);
        g->SetCol(2);
        g->SetTopRow(k.topRow);
        window.resize(320, 240);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << k.name;
        ASSERT_TRUE(desk::Desktop().Foreground(window.winId())) << k.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 10000)) << k.name;
        g->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return g->hasFocus(); })) << k.name;
        QTest::qWait(200); // what showing the window asked for is painted

        struct Painted : QObject {
            QRegion region;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
                return false;
            }
        } painted;
        g->installEventFilter(&painted);
        const QRect cell = CellRect(*g, 3, 2);
        const QRect inside = cell.adjusted(0, 0, -2, -2); // inside the grid lines, the frame included
        const auto frameInk = [&] {
            const QImage shot = window.screen()->grabWindow(g->winId()).toImage();
            return InkCount(shot, QRect(g->mapTo(&window, inside.topLeft()), inside.size()));
        };
        for (const bool focus : {false, true}) {
            painted.region = QRegion();
            if (focus)
                g->setFocus();
            else
                other->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return g->hasFocus() == focus; })) << k.name;
            QTest::qWait(50);
            if (!k.inSight) {
                EXPECT_TRUE(painted.region.isEmpty()) << k.name << " " << focus;
                continue;
            }
            EXPECT_EQ(painted.region, QRegion(cell)) << k.name << " " << focus;
            if (focus)
                EXPECT_GT(frameInk(), 0) << k.name;
            else
                EXPECT_EQ(frameInk(), 0) << k.name;
        }
    }
}

// The grid's members: shape, cursor and selection, cell attributes, sizes and positions in twips,
// scrolling, and the errors of positions outside the grid.
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/platform/grid/GridTestUtil.h"
#include "tests/support/TestSupport.h"
#include <QWheelEvent>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace grid;
using gridtest::Tx;
using gridtest::Ty;

using kvtest::ErrorOf;

TEST(FlexGrid, StartsWithOneFixedRowAndColumnAndTheCursorOnTheFirstDataCell) {
    FlexGrid g;
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_GE(g.RowHeight(0), 240);
    EXPECT_NEAR(g.ColWidth(0), 960, Tx());
}

TEST(FlexGrid, AttributesActOnTheCurrentCell) {
    FlexGrid g;
    g.SetRows(4);
    g.SetCols(4);
    QPixmap icon(16, 16);
    icon.fill(Qt::green);

    g.SetRow(2);
    g.SetCol(3);
    g.SetText("       Smith");
    g.SetCellBackColor(0x00FF00);
    g.SetCellForeColor(0x0000FF);
    g.SetCellAlignment(flexAlignLeftTop);
    g.SetCellPicture(icon);
    g.SetCellPictureAlignment(0);
    g.SetCellFontBold(true);
    g.SetCellFontStrikeThrough(true);

    EXPECT_EQ(g.TextMatrix(2, 3), "       Smith"); // blanks kept as written
    EXPECT_EQ(g.TextMatrix(3, 2), "");

    g.SetRow(3);
    g.SetCol(2);
    EXPECT_EQ(g.Text(), "");
    EXPECT_EQ(g.CellBackColor(), 0); // no colour of its own
    EXPECT_EQ(g.CellForeColor(), g.ForeColor());
    EXPECT_TRUE(g.CellPicture().isNull());
    EXPECT_FALSE(g.CellFontBold());
    EXPECT_FALSE(g.CellFontStrikeThrough());

    g.SetRow(2);
    g.SetCol(3);
    EXPECT_EQ(g.Text(), "       Smith");
    EXPECT_EQ(g.CellBackColor(), 0x00FF00);
    EXPECT_EQ(g.CellForeColor(), 0x0000FF);
    EXPECT_EQ(g.CellAlignment(), flexAlignLeftTop);
    EXPECT_EQ(g.CellPicture().cacheKey(), icon.cacheKey());
    EXPECT_TRUE(g.CellFontBold());
    EXPECT_TRUE(g.CellFontStrikeThrough());

    g.SetCellPicture(QPixmap()); // removing the picture
    EXPECT_TRUE(g.CellPicture().isNull());

    g.SetTextMatrix(1, 1, "direct");
    EXPECT_EQ(g.Row(), 2); // TextMatrix leaves the cursor alone
    g.Clear();
    EXPECT_EQ(g.Text(), "");
    EXPECT_EQ(g.TextMatrix(1, 1), "");
    EXPECT_TRUE(g.CellPicture().isNull());
    EXPECT_EQ(g.CellBackColor(), 0x00FF00); // Clear blanks text and pictures only
}

TEST(FlexGrid, SettingRowOrColCollapsesTheSelectionAndSelCellsAreTheFarCorner) {
    FlexGrid g;
    g.SetRows(10);
    g.SetCols(5);
    g.SetRow(2);
    g.SetCol(1);
    g.SetRowSel(6);
    g.SetColSel(4);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.RowSel(), 6);
    EXPECT_EQ(g.ColSel(), 4);

    g.SetRow(3); // collapses both directions
    EXPECT_EQ(g.RowSel(), 3);
    EXPECT_EQ(g.ColSel(), 1);
    g.SetColSel(4);
    g.SetCol(2);
    EXPECT_EQ(g.ColSel(), 2);
    EXPECT_EQ(g.RowSel(), 3);

    // The column-title selection of the main window: Col, then Row 0, then RowSel to the last row.
    g.SetCol(3);
    g.SetRow(0);
    g.SetRowSel(g.Rows() - 1);
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Col(), 3);
    EXPECT_EQ(g.RowSel(), 9);
    EXPECT_EQ(g.ColSel(), 3);
}

TEST(FlexGrid, ReshapingKeepsCellsSizesAndClampsTheCursor) {
    FlexGrid g;
    g.SetRows(4);
    g.SetCols(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            g.SetTextMatrix(r, c, QString("%1,%2").arg(r).arg(c));
    g.SetRow(3);
    g.SetCol(3);
    g.SetCellBackColor(0x0000FF);
    g.SetColWidth(1, 0);
    g.SetRowHeight(2, 600);

    g.SetCols(6); // wider: cells keep their row and column
    EXPECT_EQ(g.TextMatrix(2, 3), "2,3");
    EXPECT_EQ(g.TextMatrix(3, 5), "");
    EXPECT_EQ(g.CellBackColor(), 0x0000FF); // the cursor (3,3) kept its colour
    EXPECT_EQ(g.ColWidth(1), 0);
    EXPECT_NEAR(g.ColWidth(5), 960, Tx());

    g.SetRows(3); // shorter: the cursor and selection move up into the grid
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.RowSel(), 2);
    EXPECT_EQ(g.Text(), "2,3");
    EXPECT_EQ(g.RowHeight(2), int(std::lround(600.0 / Ty())) * Ty());

    g.SetRows(4); // rows that were dropped come back blank
    EXPECT_EQ(g.TextMatrix(3, 0), "");
    EXPECT_EQ(g.TextMatrix(0, 0), "0,0");
}

TEST(FlexGrid, PositionsOutsideTheGridRaiseSubscriptOutOfRange) {
    FlexGrid g;
    g.SetRows(5);
    g.SetCols(3);
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Row -1", [&] { g.SetRow(-1); }},
        {"Row = Rows", [&] { g.SetRow(5); }},
        {"Col = Cols", [&] { g.SetCol(3); }},
        {"RowSel", [&] { g.SetRowSel(5); }},
        {"ColSel", [&] { g.SetColSel(-1); }},
        {"TopRow", [&] { g.SetTopRow(5); }},
        {"LeftCol", [&] { g.SetLeftCol(3); }},
        {"ColWidth read", [&] { (void)g.ColWidth(3); }},
        {"ColWidth write", [&] { g.SetColWidth(-1, 100); }},
        {"RowHeight", [&] { (void)g.RowHeight(5); }},
        {"RowPos", [&] { (void)g.RowPos(5); }},
        {"ColPos", [&] { (void)g.ColPos(-1); }},
        {"TextMatrix", [&] { (void)g.TextMatrix(5, 0); }},
        {"SetTextMatrix", [&] { g.SetTextMatrix(0, 3, "x"); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(ErrorOf(call), rt::errSubscript) << name;
    EXPECT_EQ(g.Row(), 1); // a refused position leaves the cursor

    // A grid without cells has no current cell: its attributes raise the same error.
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetRows(0);
    const std::pair<const char*, std::function<void()>> cellCalls[] = {
        {"Text", [&] { (void)g.Text(); }},
        {"SetText", [&] { g.SetText("x"); }},
        {"CellBackColor", [&] { g.SetCellBackColor(1); }},
        {"CellForeColor", [&] { (void)g.CellForeColor(); }},
        {"CellAlignment", [&] { g.SetCellAlignment(4); }},
        {"CellPicture", [&] { g.SetCellPicture(QPixmap()); }},
        {"CellFontBold", [&] { (void)g.CellFontBold(); }},
        {"CellFontStrikeThrough", [&] { g.SetCellFontStrikeThrough(true); }},
    };
    for (const auto& [name, call] : cellCalls)
        EXPECT_EQ(ErrorOf(call), rt::errSubscript) << name;
    EXPECT_EQ(g.Picture().isNull(), true);
}

TEST(FlexGrid, InvalidValuesAreRefusedAndChangeNothing) {
    FlexGrid g;
    g.SetRows(3);
    EXPECT_EQ(ErrorOf([&] { g.SetRows(-1); }), 380);
    EXPECT_EQ(ErrorOf([&] { g.SetCols(0); }), 380); // fewer than the fixed column
    EXPECT_EQ(ErrorOf([&] { g.SetFixedRows(4); }), 380);
    EXPECT_EQ(ErrorOf([&] { g.SetCellAlignment(10); }), 380);
    EXPECT_EQ(ErrorOf([&] { g.SetCellPictureAlignment(11); }), 380);
    EXPECT_EQ(ErrorOf([&] { g.SetColWidth(0, -2); }), 380);
    EXPECT_EQ(ErrorOf([&] { g.Drag(7); }), rt::errInvalidCall);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.CellAlignment(), flexAlignLeftCenter);
}

TEST(FlexGrid, SizesAreTwipsAtTheScreenResolution) {
    FlexGrid g;
    g.SetCols(4);
    const int tx = Tx();
    EXPECT_EQ(tx, int(std::lround(1440.0 / g.logicalDpiX())));
    g.SetColWidth(1, 1000);
    EXPECT_EQ(g.ColWidth(1), int(std::lround(1000.0 / tx)) * tx); // whole pixels as shown
    g.SetColWidth(1, -1);
    EXPECT_NEAR(g.ColWidth(1), 960, tx);
    g.resize(200, 100);
    EXPECT_EQ(g.Width(), 200 * tx);
    EXPECT_EQ(g.Height(), 100 * Ty());
    g.SetWidth(300 * tx);
    EXPECT_EQ(g.width(), 300);
}

TEST(FlexGrid, HiddenColumnsTakeNoSpace) {
    FlexGrid g;
    g.resize(800, 300);
    gridtest::Shape(g, 3, 6, 50, 20);
    g.SetColWidth(2, 0);
    EXPECT_EQ(g.ColWidth(2), 0);
    EXPECT_EQ(g.ColPos(2), 100 * Tx());
    EXPECT_EQ(g.ColPos(3), 100 * Tx());
    EXPECT_EQ(g.ColPos(5), 200 * Tx());
    g.SetColWidth(2, 50 * Tx());
    EXPECT_EQ(g.ColPos(3), 150 * Tx());
}

// 50 rows of 20 px under a fixed row, 8 columns of 60 px: more than a 300 x 200 px window shows.
class ScrollingGrid : public ::testing::Test {
protected:
    void SetUp() override {
        g.resize(300, 200);
        gridtest::Shape(g, 50, 8, 60, 20);
    }
    FlexGrid g;
};

TEST_F(ScrollingGrid, FixedRowsAndColumnsStayWhileTheRestScrolls) {
    EXPECT_EQ(g.TopRow(), 1);
    EXPECT_EQ(g.RowPos(1), 20 * Ty());
    g.SetTopRow(10);
    EXPECT_EQ(g.TopRow(), 10);
    EXPECT_EQ(g.RowPos(0), 0);
    EXPECT_EQ(g.RowPos(10), 20 * Ty()); // right under the fixed row
    EXPECT_EQ(g.RowPos(12), 60 * Ty());
    EXPECT_LT(g.RowPos(5), 20 * Ty()); // scrolled off above

    g.SetColWidth(4, 0); // hidden and scrolled
    g.SetLeftCol(3);
    EXPECT_EQ(g.LeftCol(), 3);
    EXPECT_EQ(g.ColPos(0), 0);
    EXPECT_EQ(g.ColPos(3), 60 * Tx());
    EXPECT_EQ(g.ColPos(4), 120 * Tx());
    EXPECT_EQ(g.ColPos(5), 120 * Tx());
    EXPECT_EQ(g.ColPos(6), 180 * Tx());
}

TEST_F(ScrollingGrid, TopRowStopsWhereTheLastRowIsShownWhole) {
    g.SetCols(4); // 240 px: no horizontal scroll bar, the whole 200 px height shows rows
    g.SetTopRow(49);
    // 180 px under the fixed row hold 9 rows: rows 41 to 49.
    EXPECT_EQ(g.TopRow(), 41);
    EXPECT_EQ(g.RowPos(49) + g.RowHeight(49), 200 * Ty());
    g.SetTopRow(0); // a fixed row cannot be the top scrolling row
    EXPECT_EQ(g.TopRow(), 1);
    g.resize(300, 2000); // everything fits: no scrolling
    g.SetTopRow(30);
    EXPECT_EQ(g.TopRow(), 1);
}

TEST_F(ScrollingGrid, KeysMoveTheCursorAndKeepItInView) {
    g.SetCols(4);
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(&g, Qt::Key_Down);
    EXPECT_EQ(g.Row(), 13);
    EXPECT_EQ(g.RowSel(), 13);
    EXPECT_EQ(g.TopRow(), 5);                              // row 13 is the last whole row shown
    QTest::keyClick(&g, Qt::Key_Right, Qt::ShiftModifier); // Shift extends the selection
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.ColSel(), 2);
    QTest::keyClick(&g, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.TopRow(), 1);
    QTest::keyClick(&g, Qt::Key_Up); // never onto the fixed row
    EXPECT_EQ(g.Row(), 1);
}

TEST_F(ScrollingGrid, TheWheelScrollsThreeRowsANotch) {
    QWheelEvent down(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&g, &down);
    EXPECT_EQ(g.TopRow(), 4);
    QWheelEvent up(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 240), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&g, &up);
    EXPECT_EQ(g.TopRow(), 1);
    EXPECT_EQ(g.Row(), 1); // scrolling leaves the cursor
}

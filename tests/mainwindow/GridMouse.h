#pragma once
// Presses on the schedule grid as a person makes them: real mouse events at a cell's middle.
#include "platform/grid/FlexGrid.h"
#include <QTest>
#include <algorithm>

namespace kvtest {

// The middle of cell (r, c) as shown, in pixels of the grid. Row 0 and the fixed columns do
// not scroll; a data row is scrolled into view first.
inline QPoint CellMiddle(grid::FlexGrid& g, int r, int c) {
    if (r >= g.FixedRows() &&
        (g.RowPos(r) < g.RowPos(0) + g.RowHeight(0) || g.RowPos(r) + g.RowHeight(r) > g.Height()))
        g.SetTopRow(r);
    return {(g.ColPos(c) + g.ColWidth(c) / 2) / grid::FlexGrid::TwipsPerPixelX(),
            (g.RowPos(r) + g.RowHeight(r) / 2) / grid::FlexGrid::TwipsPerPixelY()};
}

inline void PressCell(grid::FlexGrid& g, Qt::MouseButton button, int r, int c,
                      Qt::KeyboardModifiers keys = {}) {
    const QPoint at = CellMiddle(g, r, c);
    QTest::mousePress(&g, button, keys, at);
    QTest::mouseRelease(&g, button, keys, at);
}

// Press and release, then the second press that makes the double-click (QTest's double-click
// alone sends no first press).
inline void DoubleClickCell(grid::FlexGrid& g, int r, int c) {
    PressCell(g, Qt::LeftButton, r, c);
    QTest::mouseDClick(&g, Qt::LeftButton, {}, CellMiddle(g, r, c));
}

} // namespace kvtest

#pragma once
// Small helpers shared by the grid tests: a grid of known pixel sizes and pixel probes.
#include "platform/grid/FlexGrid.h"
#include <QImage>
#include <QRect>

namespace gridtest {

inline int Tx() {
    return grid::FlexGrid::TwipsPerPixelX();
}
inline int Ty() {
    return grid::FlexGrid::TwipsPerPixelY();
}

// Every column `colPx` pixels wide and every row `rowPx` pixels high.
inline void Shape(grid::FlexGrid& g, int rows, int cols, int colPx, int rowPx) {
    g.SetRows(rows);
    g.SetCols(cols);
    for (int c = 0; c < cols; ++c)
        g.SetColWidth(c, colPx * Tx());
    for (int r = 0; r < rows; ++r)
        g.SetRowHeight(r, rowPx * Ty());
}

// A cell's rectangle in pixels, as shown (RowPos/ColPos are twips).
inline QRect CellRect(const grid::FlexGrid& g, int r, int c) {
    return QRect(g.ColPos(c) / Tx(), g.RowPos(r) / Ty(), g.ColWidth(c) / Tx(), g.RowHeight(r) / Ty());
}

// Bounding box of the pixels inside `area` that are darker than `threshold` (grey level).
inline QRect InkBox(const QImage& img, const QRect& area, int threshold = 128) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < threshold) box |= QRect(x, y, 1, 1);
    return box;
}

inline int InkCount(const QImage& img, const QRect& area, int threshold = 128) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < threshold) ++n;
    return n;
}

} // namespace gridtest

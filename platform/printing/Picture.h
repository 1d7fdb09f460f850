#pragma once
// A picture the printer copies rectangles from: its size and a painter of any part of it, both
// in twips. Parts are drawn as vectors, so that print keeps the printer's resolution.
#include <QRectF>
#include <QSize>
#include <functional>

class QPainter;
namespace grid {
class FlexGrid;
}

namespace printing {

struct Picture {
    QSize size; // twips
    // Paints the part `source` (twips of the picture) stretched into `target` (painter units).
    std::function<void(QPainter&, const QRectF& target, const QRectF& source)> draw;
};

// The whole grid, every row and column, drawn through the grid's own painting code.
Picture PictureOf(const grid::FlexGrid& grid);

} // namespace printing

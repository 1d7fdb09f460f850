/*
 * Wraps a grid as a printable picture; the drawing closure keeps a guarded pointer, so a destroyed
 * grid draws nothing.
 */
#include "platform/printing/Picture.h"
#include "platform/grid/FlexGrid.h"
#include <QPointer>

namespace printing {

Picture PictureOf(const grid::FlexGrid& grid) {
    QPointer<const grid::FlexGrid> g(&grid);
    return Picture{grid.PictureSize(), [g](QPainter& p, const QRectF& target, const QRectF& source) {
                       if (g) g->DrawPicturePart(p, target, source);
                   }};
}

} // namespace printing

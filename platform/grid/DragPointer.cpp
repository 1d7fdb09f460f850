#include "platform/grid/DragPointer.h"
#include <QPainter>
#include <algorithm>

namespace grid {

namespace {
// The length of the padded side and where the icon starts on it, along one axis: the middle of
// the padded side (length / 2, as a cursor takes it) falls on the hot spot.
struct Axis {
    int length, offset;
};
Axis Pad(int size, int hot) {
    if (hot < 0 || hot == size / 2) return {size, 0};
    const int half = std::max(hot, size - hot);
    return {2 * half, half - hot};
}
} // namespace

QPixmap DragPointerPicture(const QPixmap& icon, QPoint hotSpot) {
    if (icon.isNull()) return icon;
    const QSize size = icon.size(); // device pixels
    const Axis x = Pad(size.width(), hotSpot.x()), y = Pad(size.height(), hotSpot.y());
    if (x.length == size.width() && y.length == size.height()) return icon;
    QPixmap padded(x.length, y.length);
    padded.fill(Qt::transparent);
    {
        QPainter p(&padded);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        QPixmap plain = icon;
        plain.setDevicePixelRatio(1.0);
        p.drawPixmap(x.offset, y.offset, plain);
    }
    padded.setDevicePixelRatio(icon.devicePixelRatio());
    return padded;
}

} // namespace grid

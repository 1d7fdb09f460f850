#pragma once
// The picture a drag shows as the pointer. The platform makes a drag's pointer from a picture
// alone and puts the picture's middle at the pointer's position; a picture that points from
// elsewhere (an arrow drawn at its corner) is laid on a larger transparent one whose middle is
// that point, so that a drop goes where the picture points.
#include <QPixmap>
#include <QPoint>

namespace grid {

// hotSpot in pixels of icon; a negative coordinate means the middle of icon across or down, as a
// cursor made from a picture has it. The middle itself gives icon unchanged.
QPixmap DragPointerPicture(const QPixmap& icon, QPoint hotSpot);

} // namespace grid

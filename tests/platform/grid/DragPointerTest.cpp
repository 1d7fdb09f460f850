// The picture a drag's pointer shows: a cursor made from it (which takes the picture's middle as
// its hot spot) stands with the drag icon's own hot spot at the pointer, the icon unchanged.
#include "platform/grid/DragPointer.h"
#include <QCursor>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Every pixel different, so that an icon drawn one pixel off is told apart.
QPixmap Icon(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(8 * x, 8 * y, 100, 255));
    return QPixmap::fromImage(image);
}

TEST(DragPointerTest, TheCursorsHotSpotIsTheIconsOwnAndTheIconIsDrawnAroundIt) {
    struct Case {
        const char* what;
        QSize size;
        QPoint hotSpot;
        QPoint want; // the icon's pixel at the pointer
        QSize pictureSize;
    };
    const Case cases[] = {
        {"the arrow's tip at the top left", {32, 32}, {0, 0}, {0, 0}, {64, 64}},
        {"one pixel in", {32, 32}, {1, 1}, {1, 1}, {62, 62}},
        {"the middle: the icon as it is", {32, 32}, {16, 16}, {16, 16}, {32, 32}},
        {"negative: the middle", {32, 32}, {-1, -1}, {16, 16}, {32, 32}},
        {"across only", {32, 16}, {31, -1}, {31, 8}, {62, 16}},
        {"near the bottom right", {24, 20}, {20, 17}, {20, 17}, {40, 34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPixmap icon = Icon(c.size);
        const QPixmap picture = grid::DragPointerPicture(icon, c.hotSpot);
        EXPECT_EQ(picture.size(), c.pictureSize);
        const QPoint hot = QCursor(picture).hotSpot();
        const QPoint origin = hot - c.want; // where the icon starts in the picture
        const QImage shown = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown.copy(QRect(origin, c.size)), icon.toImage().convertToFormat(shown.format()));
        int outside = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!QRect(origin, c.size).contains(x, y) && qAlpha(shown.pixel(x, y)) != 0) ++outside;
        EXPECT_EQ(outside, 0) << "only the icon is drawn";
    }
    EXPECT_TRUE(grid::DragPointerPicture(QPixmap(), {0, 0}).isNull());
}

} // namespace

// What the grid paints: on screen (scrolled, with the selection) and as the whole-grid Picture.
#include "platform/grid/FlexGrid.h"
#include "tests/platform/grid/GridTestUtil.h"
#include "tests/support/TestSupport.h"
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace grid;
using gridtest::CellRect;
using gridtest::InkBox;
using gridtest::InkCount;
using gridtest::Tx;
using gridtest::Ty;

namespace {

QColor ButtonFace() {
    return QApplication::palette().color(QPalette::Button);
}

// The pixel of an image in the middle of a rectangle, or at an offset from its top left.
QColor At(const QImage& img, const QRect& r) {
    return img.pixelColor(r.center());
}
QColor At(const QImage& img, const QRect& r, int dx, int dy) {
    return img.pixelColor(r.left() + dx, r.top() + dy);
}

// Cell rectangle in an unscrolled picture: sums of the widths and heights before it.
QRect PictureCell(const FlexGrid& g, int r, int c) {
    int x = 0, y = 0;
    for (int i = 0; i < c; ++i)
        x += g.ColWidth(i) / Tx();
    for (int i = 0; i < r; ++i)
        y += g.RowHeight(i) / Ty();
    return QRect(x, y, g.ColWidth(c) / Tx(), g.RowHeight(r) / Ty());
}

// The part of a cell inside its grid lines.
QRect Inside(const QRect& r) {
    return r.adjusted(0, 0, -1, -1);
}

} // namespace

TEST(FlexGridPicture, ShowsTheWholeGridUnscrolledWithColoursPicturesAndText) {
    kvtest::TempEnv env;
    FlexGrid g;
    g.resize(200, 100); // far smaller than the grid
    gridtest::Shape(g, 30, 8, 60, 20);
    g.SetBackColor(0xF0E0D0);
    g.SetColWidth(2, 0); // a hidden day
    QPixmap icon(16, 16);
    icon.fill(QColor(120, 230, 120)); // light enough not to count as ink

    g.SetRow(25);
    g.SetCol(6);
    g.SetCellBackColor(0x0000FF); // BGR: red
    g.SetRow(20);
    g.SetCol(5);
    g.SetCellPicture(icon);
    g.SetCellPictureAlignment(0);
    g.SetRow(12);
    g.SetCol(4);
    g.SetCellPicture(icon);
    g.SetCellAlignment(flexAlignLeftTop);
    g.SetText("       Smith");
    g.SetTopRow(10); // scrolled: the picture still starts at row 0 and column 0
    g.SetLeftCol(3);
    g.SetRow(3);
    g.SetCol(3);
    g.SetRowSel(5);
    g.SetColSel(5);

    const QImage picture = g.Picture();
    ASSERT_FALSE(picture.isNull());
    const QString file = env.Path("grid.png");
    ASSERT_TRUE(picture.save(file));
    if (!qEnvironmentVariableIsEmpty("KV_GRID_PICTURE_DIR")) // to look at it
        picture.save(QDir(qEnvironmentVariable("KV_GRID_PICTURE_DIR")).filePath("grid-picture.png"));
    const QImage img = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), QSize(7 * 60, 30 * 20)); // every row and shown column

    EXPECT_EQ(At(img, PictureCell(g, 25, 6)), QColor(255, 0, 0));
    EXPECT_EQ(At(img, PictureCell(g, 28, 7)), QColor(0xD0, 0xE0, 0xF0)); // the grid's BackColor
    EXPECT_EQ(At(img, PictureCell(g, 0, 5)), ButtonFace());              // fixed row
    EXPECT_EQ(At(img, PictureCell(g, 17, 0)), ButtonFace());             // fixed column
    EXPECT_EQ(At(img, PictureCell(g, 4, 4)), QColor(0xD0, 0xE0, 0xF0));  // no selection in the picture

    const QRect pic = PictureCell(g, 20, 5);
    EXPECT_EQ(At(img, pic, 0, 0), QColor(120, 230, 120)); // picture at the top left
    EXPECT_EQ(At(img, pic, 15, 15), QColor(120, 230, 120));
    EXPECT_EQ(At(img, pic, 30, 10), QColor(0xD0, 0xE0, 0xF0));
    EXPECT_EQ(At(img, pic, pic.width() - 1, 10), QColor(0xC0, 0xC0, 0xC0)); // grid line

    // The seven leading blanks keep the name clear of the icon.
    const QRect named = PictureCell(g, 12, 4);
    EXPECT_EQ(At(img, named, 2, 2), QColor(120, 230, 120));
    const QRect ink = InkBox(img, Inside(named));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left() - named.left(), 16);
    EXPECT_GE(ink.left() - named.left(), 7 * QFontMetrics(g.font()).horizontalAdvance(' '));
}

TEST(FlexGridPicture, AlignmentWrapFontAndColourOfText) {
    FlexGrid g;
    gridtest::Shape(g, 2, 12, 100, 60);
    const auto write = [&](int c, const QString& text, int align) {
        g.SetRow(1);
        g.SetCol(c);
        g.SetText(text);
        g.SetCellAlignment(align);
    };
    write(1, "X", flexAlignLeftTop);
    write(2, "X", flexAlignLeftCenter);
    write(3, "X", flexAlignCenterCenter);
    write(4, "       Alpha Beta Gamma Delta", flexAlignLeftTop);
    write(5, "A\rB", flexAlignLeftTop);
    write(6, "i i i i i", flexAlignLeftTop);
    write(7, "i i i i i", flexAlignLeftTop);
    g.SetCellFontStrikeThrough(true);
    write(8, "Smith", flexAlignLeftTop);
    write(9, "Smith", flexAlignLeftTop);
    g.SetCellFontBold(true);
    write(10, "Smith", flexAlignLeftTop);
    g.SetCellForeColor(0x0000FF);

    const auto box = [&](const QImage& img, int c) { return InkBox(img, Inside(PictureCell(g, 1, c))); };
    const auto cell = [&](int c) { return PictureCell(g, 1, c); };
    const QFontMetrics fm(g.font());

    QImage img = g.Picture();
    // 0 left top, 1 left centre, 4 centred both ways.
    EXPECT_LT(box(img, 1).top() - cell(1).top(), 8);
    EXPECT_LT(box(img, 1).left() - cell(1).left(), 8);
    EXPECT_NEAR(box(img, 2).center().y(), cell(2).top() + 30, 3);
    EXPECT_LT(box(img, 2).left() - cell(2).left(), 8);
    EXPECT_NEAR(box(img, 3).center().y(), cell(3).top() + 30, 3);
    EXPECT_NEAR(box(img, 3).center().x(), cell(3).left() + 50, 3);

    // Without WordWrap everything stays on one line.
    EXPECT_LE(box(img, 4).height(), fm.height());
    EXPECT_LE(box(img, 5).height(), fm.height());

    g.SetWordWrap(true);
    img = g.Picture();
    EXPECT_GT(box(img, 4).height(), fm.lineSpacing()); // broken at the width
    EXPECT_GT(box(img, 5).height(), fm.lineSpacing()); // broken at the carriage return
    // The first line keeps its leading blanks; the next ones start at the left.
    const QRect firstLine(cell(4).left(), cell(4).top(), cell(4).width() - 1, 1 + fm.height());
    const QRect nextLines = Inside(cell(4)).adjusted(0, 1 + fm.lineSpacing(), 0, 0);
    EXPECT_GE(InkBox(img, firstLine).left() - cell(4).left(), 7 * fm.horizontalAdvance(' '));
    EXPECT_LT(InkBox(img, nextLines).left() - cell(4).left(), 8);

    // Strike-through draws one line across the text; bold inks more.
    const auto widestRow = [&](int c) {
        const QRect b = box(img, c);
        int most = 0;
        for (int y = b.top(); y <= b.bottom(); ++y)
            most = std::max(most, InkCount(img, QRect(b.left(), y, b.width(), 1)));
        return std::pair(most, b.width());
    };
    const auto [plainRow, plainWidth] = widestRow(6);
    const auto [struckRow, struckWidth] = widestRow(7);
    EXPECT_LT(plainRow, plainWidth / 2);
    EXPECT_GE(struckRow, struckWidth * 8 / 10);
    EXPECT_GT(InkCount(img, Inside(cell(9))), InkCount(img, Inside(cell(8))) * 5 / 4);

    // Text colour is BGR too: the red text has red pixels and no blue ones.
    int red = 0, blue = 0;
    const QRect b = box(img, 10);
    for (int y = b.top(); y <= b.bottom(); ++y)
        for (int x = b.left(); x <= b.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (p.red() > 150 && p.green() < 100 && p.blue() < 100) ++red;
            if (p.blue() > 150 && p.red() < 100) ++blue;
        }
    EXPECT_GT(red, 5);
    EXPECT_EQ(blue, 0);
}

TEST(FlexGridScreen, FixedRowAndColumnStayInPlaceAndTheSelectionIsHighlighted) {
    FlexGrid g;
    g.resize(300, 200);
    gridtest::Shape(g, 50, 8, 60, 20);
    g.SetTextMatrix(0, 3, "Mon");
    g.SetRow(20);
    g.SetCol(3);
    g.SetCellBackColor(0x0000FF);
    g.SetRow(21);
    g.SetCellBackColor(0xFF0000);
    g.SetTopRow(20);
    g.SetLeftCol(3);

    const QImage shown = g.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(At(shown, QRect(5, 5, 10, 5)), ButtonFace());       // row 0, column 0
    EXPECT_EQ(At(shown, CellRect(g, 0, 3), 50, 2), ButtonFace()); // column title above its column
    EXPECT_EQ(CellRect(g, 20, 3).topLeft(), QPoint(60, 20));      // first scrolled row and column
    EXPECT_EQ(At(shown, CellRect(g, 20, 3)), QColor(255, 0, 0));
    EXPECT_EQ(At(shown, CellRect(g, 20, 0)), ButtonFace()); // fixed column beside it
    EXPECT_EQ(At(shown, CellRect(g, 21, 3)), QColor(0, 0, 255));

    // A range selection: every cell but the cursor's in the highlight colour.
    g.SetRow(22);
    g.SetCol(3);
    g.SetRowSel(23);
    g.SetColSel(4);
    const QImage selected = g.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor highlight = g.palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(At(selected, CellRect(g, 22, 3)), QColor(255, 255, 255));
    EXPECT_EQ(At(selected, CellRect(g, 23, 4)), highlight);
    EXPECT_EQ(At(selected, CellRect(g, 22, 4)), highlight);
    EXPECT_EQ(At(selected, CellRect(g, 24, 4)), QColor(255, 255, 255));
}

namespace {
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A grid filling a shown window, its paints counted.
struct ShownGrid {
    QWidget window;
    FlexGrid* g = new FlexGrid(&window);
    PaintCounter counter;
    ShownGrid() {
        (new QVBoxLayout(&window))->addWidget(g);
        window.resize(300, 200);
        window.show();
        g->installEventFilter(&counter);
    }
};
} // namespace

TEST(FlexGridScreen, NothingIsPaintedWhileUpdatesAreLocked) {
    ShownGrid shown;
    QWidget& window = shown.window;
    FlexGrid* g = shown.g;
    PaintCounter& counter = shown.counter;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    counter.paints = 0;
    const auto busyWork = [&] {
        g->SetRows(100);
        g->SetRowHeight(5, 600);
        g->SetText("Smith");
        g->SetTopRow(20);
        g->update();
        g->repaint();
        QCoreApplication::processEvents();
    };

    {
        WindowUpdateLock lock(&window);
        { WindowUpdateLock nested(&window); }
        EXPECT_FALSE(window.updatesEnabled()); // the inner lock left the outer one in force
        busyWork();
        EXPECT_EQ(counter.paints, 0);
    }
    EXPECT_TRUE(window.updatesEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));

    counter.paints = 0;
    g->SetRedraw(false);
    busyWork();
    EXPECT_EQ(counter.paints, 0);
    {
        WindowUpdateLock lock(&window);
        g->SetRedraw(true); // still locked by the window
        busyWork();
        EXPECT_EQ(counter.paints, 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));
    EXPECT_TRUE(g->Redraw());
}

// Writes to a shown grid that is not locked ask for a paint.
TEST(FlexGridScreen, EveryWriteToAShownGridIsPainted) {
    ShownGrid shown;
    FlexGrid* g = shown.g;
    PaintCounter& counter = shown.counter;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    g->SetRows(6);
    g->SetCols(4);
    QPixmap icon(8, 8);
    icon.fill(Qt::red);
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"SetRow", [&] { g->SetRow(2); }},
        {"SetCol", [&] { g->SetCol(3); }},
        {"SetText", [&] { g->SetText("Smith"); }},
        {"SetCellPicture", [&] { g->SetCellPicture(icon); }},
        {"SetCellPicture(none)", [&] { g->SetCellPicture(QPixmap()); }},
        {"SetCellBackColor", [&] { g->SetCellBackColor(0x00FF00); }},
        {"SetCellForeColor", [&] { g->SetCellForeColor(0x0000FF); }},
        {"SetCellFontStrikeThrough", [&] { g->SetCellFontStrikeThrough(true); }},
        {"SetTextMatrix", [&] { g->SetTextMatrix(4, 2, "Jones"); }},
        {"SetRowHeight", [&] { g->SetRowHeight(3, 600); }},
    };
    for (const auto& [name, write] : writes) {
        QTest::qWait(0);
        counter.paints = 0;
        write();
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; })) << name;
    }
    EXPECT_TRUE(g->CellPicture().isNull());
}

TEST(FlexGridScreen, LocksEndWhereverTheyWereTaken) {
    QWidget window;
    auto* child = new QWidget(&window);
    QWidget elsewhere;
    auto outer = std::make_unique<WindowUpdateLock>(&window);
    {
        WindowUpdateLock nested(&window);
        WindowUpdateLock onChild(child);
        WindowUpdateLock notInside(&elsewhere);
        EndWindowUpdateLocks(&window);
        EXPECT_TRUE(window.updatesEnabled());
        EXPECT_TRUE(child->updatesEnabled());
        EXPECT_FALSE(elsewhere.updatesEnabled()); // another window keeps its lock
        // A new lock after the end works as any other.
        {
            WindowUpdateLock again(&window);
            EXPECT_FALSE(window.updatesEnabled());
        }
        EXPECT_TRUE(window.updatesEnabled());
    }
    EXPECT_TRUE(elsewhere.updatesEnabled());
    // The ended locks change nothing when they go: not even a lock taken after them.
    WindowUpdateLock later(&window);
    outer.reset();
    EXPECT_FALSE(window.updatesEnabled());
}

TEST(FlexGridScreen, ALockOutlivingItsWindowIsHarmless) {
    // The window may close while a load holds the lock; releasing it then must not touch the
    // freed window (this used to be a use-after-free).
    QWidget other;
    {
        auto* window = new QWidget;
        WindowUpdateLock lock(window);
        EXPECT_FALSE(window->updatesEnabled());
        delete window;
    }
    WindowUpdateLock again(&other);
    EXPECT_FALSE(other.updatesEnabled());
}

namespace {

// The vector picture of a part of the grid, drawn at the screen's scale, is that part of the
// bitmap picture: same cells, same place, text and pictures included.
TEST(FlexGridVectorPictureTest, APartDrawnAtScreenScaleMatchesTheBitmapPicture) {
    grid::FlexGrid g;
    g.resize(120, 80); // far smaller than the grid: the picture is of the whole grid
    gridtest::Shape(g, 12, 6, 70, 24);
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 6; ++c)
            g.SetTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    g.SetRow(7);
    g.SetCol(4);
    g.SetCellBackColor(0x00FF00);
    g.SetTopRow(5);
    EXPECT_EQ(g.PictureSize(), QSize(6 * 70 * gridtest::Tx(), 12 * 24 * gridtest::Ty()));

    const QImage whole = g.Picture().convertToFormat(QImage::Format_RGB32);
    const QRect part(70, 5 * 24, 3 * 70, 4 * 24); // rows 5-8, columns 1-3, in pixels
    QImage drawn(part.size(), QImage::Format_RGB32);
    drawn.setDotsPerMeterX(whole.dotsPerMeterX());
    drawn.setDotsPerMeterY(whole.dotsPerMeterY());
    drawn.fill(Qt::white);
    {
        QPainter p(&drawn);
        g.DrawPicturePart(p, QRectF(QPointF(0, 0), QSizeF(part.size())),
                          QRectF(part.x() * gridtest::Tx(), part.y() * gridtest::Ty(),
                                 part.width() * gridtest::Tx(), part.height() * gridtest::Ty()));
    }
    const QImage expected = whole.copy(part);
    int differing = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            differing += drawn.pixel(x, y) != expected.pixel(x, y);
    EXPECT_LT(differing, part.width() * part.height() / 100) << "of " << part.width() * part.height();
    EXPECT_GT(gridtest::InkCount(drawn, drawn.rect()), 50) << "the cells' texts are drawn";
}

} // namespace

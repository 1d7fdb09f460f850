// The icon files beside the program, and a drawn schedule as the grid renders it.
#include "platform/runtime/Shell.h"
#include "tests/schedule/ScheduleFixture.h"
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <functional>

using namespace kvtest;

namespace {

const QStringList kIconFiles{"call.gif",       "meeting.gif", "todo.gif",      "rcall.gif",  "rmeeting.gif",
                             "rtodo.gif",      "wdcall.gif",  "wdmeeting.gif", "wdtodo.gif", "rwdcall.gif",
                             "rwdmeeting.gif", "rwdtodo.gif", "plus.gif"};

// Each file must exist in rt::ProgramFolder(), decode, measure 16×16 and have fully transparent
// top corners. The ASSERTs stop the test at the first missing or undecodable file.
TEST(Icons, EveryIconLiesInTheProgramFolderAndLoadsAsASmallTransparentPicture) {
    for (const QString& name : kIconFiles) {
        const QString path = rt::ProgramFolder() + "/" + name;
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        const QPixmap picture(path);
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_EQ(picture.size(), QSize(16, 16)) << name.toStdString();
        // Converting to ARGB32 makes pixel() report the alpha channel whatever format the GIF
        // decodes to.
        const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << name.toStdString() << ": the corners show the cell";
        EXPECT_EQ(qAlpha(image.pixel(15, 0)), 0) << name.toStdString() << ": the corners show the cell";
    }
    // Spot checks of the drawing: the phone's green, the meeting's blue, the check's red, the
    // recurring badge's orange, the details page's white, the plus sign on yellow.
    struct Spot {
        const char* file;
        int x, y;
        QRgb rgb;
    };
    for (const Spot& s :
         {Spot{"call.gif", 5, 1, qRgb(30, 140, 60)}, Spot{"meeting.gif", 3, 6, qRgb(40, 90, 200)},
          Spot{"todo.gif", 12, 0, qRgb(200, 30, 30)}, Spot{"rcall.gif", 0, 12, qRgb(230, 120, 0)},
          Spot{"wdtodo.gif", 12, 10, qRgb(255, 255, 255)}, Spot{"plus.gif", 7, 7, qRgb(32, 32, 32)},
          Spot{"plus.gif", 3, 3, qRgb(255, 210, 40)}}) {
        const QImage image =
            QPixmap(rt::ProgramFolder() + "/" + s.file).toImage().convertToFormat(QImage::Format_ARGB32);
        // pixel() returns ARGB, so OR-ing in 0xFF000000 makes the expected value opaque. A
        // transparent pixel of the right colour therefore still fails.
        EXPECT_EQ(image.pixel(s.x, s.y), s.rgb | 0xFF000000u) << s.file << " at " << s.x << "," << s.y;
    }
    // Each of the thirteen is a drawing of its own.
    for (int i = 0; i < kIconFiles.size(); ++i)
        for (int j = i + 1; j < kIconFiles.size(); ++j)
            EXPECT_NE(QPixmap(rt::ProgramFolder() + "/" + kIconFiles[i]).toImage(),
                      QPixmap(rt::ProgramFolder() + "/" + kIconFiles[j]).toImage())
                << kIconFiles[i].toStdString() << " " << kIconFiles[j].toStdString();
}

// Adds two helpers to ScheduleTest: one maps a grid cell from twips to image pixels, the other
// counts matching pixels in an area.
class RenderTest : public ScheduleTest {
protected:
    // Position and size are divided by the grid's twips-per-pixel with integer division. For
    // example, at 15 twips per pixel a 2400-twip column becomes 160 pixels wide.
    QRect CellRect(int r, int c) const {
        const int tx = grid::FlexGrid::TwipsPerPixelX(), ty = grid::FlexGrid::TwipsPerPixelY();
        return QRect(grid->ColPos(c) / tx, grid->RowPos(r) / ty, grid->ColWidth(c) / tx,
                     grid->RowHeight(r) / ty);
    }
    // Both edges are included, because QRect::right() and bottom() are left + width − 1 and top +
    // height − 1. A 20×20 area therefore visits 400 pixels.
    static int Count(const QImage& image, const QRect& area, const std::function<bool(QColor)>& match) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (match(QColor(image.pixel(x, y)))) ++n;
        return n;
    }
};

TEST_F(RenderTest, ADrawnWeekShowsBandsIconsPlusAndTextColours) {
    // The checks below read rows 0–4 and columns 0–2. Row 0 holds the day headers and column 0 the
    // times. Rows 1–2 fall in slot 0 (8:00) and rows 3–4 in slot 1 (9:00), as the band colours
    // confirm.
    Shape(2, 2, 2);
    gShowIcons = true;
    // Widths and heights are in twips: 900 for the time column, 2400 for each day column and 360
    // for each row below the header.
    grid->SetColWidth(0, 900);
    for (int c = 1; c <= 2; ++c)
        grid->SetColWidth(c, 2400);
    for (int r = 1; r < grid->Rows(); ++r)
        grid->SetRowHeight(r, 360);
    // Bands: slot 0 white, slot 1 light orange (BGR &HC0E0FF), as the colouring paints them.
    for (int r = 1; r < grid->Rows(); ++r)
        for (int c = 1; c <= 2; ++c)
            Module1::Write_Cell(*grid, r, c, "", std::nullopt, 0, SlotOfRow(r) == 0 ? 0xFFFFFF : 0xC0E0FF, 0,
                                0, 0, 0, 0, 0);
    Module1::Write_Cell(*grid, 0, 1, "", QString("Monday Jan. 15"), 2, 0, 0, grid::flexAlignCenterCenter, 0,
                        0, 0, 0);
    Module1::Write_Cell(*grid, 0, 2, "", QString("Tuesday Jan. 16"), 1, 0, 0, grid::flexAlignCenterCenter, 0,
                        0, 0, 0);
    Module1::Write_Cell(*grid, 1, 0, "", QString("8:00"), 2, 0, 0, grid::flexAlignCenterCenter, 0, 0, 0, 0);
    Module1::Write_Cell(*grid, 3, 0, "", QString("9:00"), 2, 0, 0, grid::flexAlignCenterCenter, 0, 0, 0, 0);

    // Monday 8:00: a red call with details; Tuesday 9:00: three meetings for two rows.
    gSlots(0, 1).SetCell("CALL", "C1", "0", "0", "", "255", "1", "Smith", "Ann||08:00Smith", "1", 0);
    // Slot 1 of Tuesday gets three meetings but has only two rows. The checks expect row 3 to show
    // a meeting icon with its badge and row 4 the plus icon instead of a type icon.
    for (int i = 1; i <= 3; ++i)
        gSlots(1, 2).SetCell(QString("M%1").arg(i), "C", "1", "0", "", "16711680", "2",
                             QString("Meeting %1").arg(i), QString("Ann||09:0%1").arg(i), "0", 0);
    // Picture() renders what the grid holds, so both slots are written into the grid first.
    gSlots(0, 1).Write_To_Grid(*grid, "", false);
    gSlots(1, 2).Write_To_Grid(*grid, "", false);

    // RGB32 makes every pixel opaque, so the QColor comparisons below match on red, green and blue
    // alone.
    const QImage image = grid->Picture().convertToFormat(QImage::Format_RGB32);
    const QString png = env.Path("week.png");
    ASSERT_TRUE(image.save(png));
    if (qEnvironmentVariableIsSet("KV_KEEP_RENDER")) image.save(qEnvironmentVariable("KV_KEEP_RENDER"));
    // The image must reach column 2's right edge and row 4's bottom so every sampled pixel lies
    // inside it.
    ASSERT_GE(image.width(), CellRect(0, 2).right());
    ASSERT_GE(image.height(), CellRect(4, 2).bottom());

    // Backgrounds in the bottom right corner of the cells, away from text and icons.
    auto corner = [&](int r, int c) {
        const QRect rc = CellRect(r, c);
        return QColor(image.pixel(rc.right() - 3, rc.bottom() - 3));
    };
    EXPECT_EQ(corner(2, 1), QColor(255, 255, 255));
    EXPECT_EQ(corner(4, 1), QColor(255, 224, 192)) << "BGR &HC0E0FF is red FF, green E0, blue C0";
    EXPECT_EQ(corner(3, 2), QColor(255, 224, 192));

    // Icons are looked for in the top-left 20×20 pixels of a cell.
    auto iconArea = [&](int r, int c) { return QRect(CellRect(r, c).topLeft(), QSize(20, 20)); };
    auto exactly = [](QColor want) { return [want](QColor got) { return got == want; }; };
    EXPECT_GT(Count(image, iconArea(1, 1), exactly(QColor(30, 140, 60))), 20) << "the phone of the call";
    EXPECT_GT(Count(image, iconArea(1, 1), exactly(QColor(150, 150, 150))), 3) << "the details page";
    EXPECT_GT(Count(image, iconArea(3, 2), exactly(QColor(40, 90, 200))), 10)
        << "a meeting icon in the first row";
    EXPECT_GT(Count(image, iconArea(3, 2), exactly(QColor(230, 120, 0))), 5) << "with the recurring badge";
    EXPECT_GT(Count(image, iconArea(4, 2), exactly(QColor(255, 210, 40))), 50)
        << "the plus icon in the last row";
    EXPECT_EQ(Count(image, iconArea(4, 2), exactly(QColor(40, 90, 200))), 0) << "instead of the type icon";
    // Row 2 is the second row of the Monday slot, which holds only the one call, so it stays
    // empty.
    EXPECT_EQ(Count(image, iconArea(2, 1), exactly(QColor(30, 140, 60))), 0) << "an empty row has no icon";

    // Text colours right of the icons: red for the call, blue (BGR &HFF0000) for the meetings.
    auto textArea = [&](int r, int c) { return CellRect(r, c).adjusted(22, 0, 0, 0); };
    // These are ranges, not exact colours. Pure red (255, 0, 0) counts as reddish, while the
    // orange band (255, 224, 192) fails on its green of 224.
    auto reddish = [](QColor q) { return q.red() > 150 && q.green() < 110 && q.blue() < 110; };
    auto bluish = [](QColor q) { return q.blue() > 150 && q.red() < 110 && q.green() < 110; };
    // In BGR the call's 255 is red, and the meetings' 16711680 (&HFF0000) is blue.
    EXPECT_GT(Count(image, textArea(1, 1), reddish), 5);
    EXPECT_EQ(Count(image, textArea(1, 1), bluish), 0);
    EXPECT_GT(Count(image, textArea(3, 2), bluish), 5);
    EXPECT_GT(Count(image, textArea(4, 2), bluish), 5);
}

} // namespace

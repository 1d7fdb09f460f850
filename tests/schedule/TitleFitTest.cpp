// The program's font against the grid's default sizes: every day title of a year stays on one
// line of the title row, and a cell of the default height holds its four lines.
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridDrawing.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/ProgramFont.h"
#include "schedule/GridLayout.h"
#include "settings/SettingsKeys.h"
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// The standard sizes as a first start reads them, in twips.
const int kStdColWidth = rt::CLng(QLatin1String(SettingsKeys::StdColWidth.def));
const int kStdRowHeight = rt::CLng(QLatin1String(SettingsKeys::StdRowHeight.def));

TEST(TitleFit, WidestDayTitleOfTheYearFitsTheDefaultColumnInTheTitleRow) {
    grid::FlexGrid g;
    g.setFont(rt::ProgramFont());
    g.SetRows(2);
    g.SetCols(2);
    g.SetColWidth(1, kStdColWidth);
    g.SetRowHeight(1, kStdRowHeight);
    const int width = g.ColWidth(1) / grid::FlexGrid::TwipsPerPixelX() - 2 * grid::kTextMarginX;
    const int titleHeight = g.RowHeight(0) / grid::FlexGrid::TwipsPerPixelY() - 2 * grid::kTextMarginY;
    const int cellHeight = g.RowHeight(1) / grid::FlexGrid::TwipsPerPixelY() - 2 * grid::kTextMarginY;

    // Today's title is bold: the wider of the two counts.
    QFont bold = g.font();
    bold.setBold(true);
    const QFontMetrics normal(g.font()), wide(bold);
    QString widest;
    for (rt::DateTime d = rt::DateSerial(2026, 1, 1); d < rt::DateSerial(2027, 1, 1); d = d + 1) {
        const QString title = DayTitle(d);
        if (widest.isEmpty() || wide.horizontalAdvance(title) > wide.horizontalAdvance(widest))
            widest = title;
    }
    RecordProperty("widest", widest.toStdString());
    EXPECT_TRUE(widest.startsWith("Wednesday")) << widest.toStdString();
    EXPECT_LE(wide.horizontalAdvance(widest), width)
        << widest.toStdString() << " in " << g.font().family().toStdString();
    EXPECT_EQ(grid::BreakLines(widest, wide, width, true).size(), 1);
    EXPECT_LE(wide.lineSpacing(), titleHeight);
    // Name, address, city and phone under one another.
    EXPECT_LE(4 * normal.lineSpacing(), cellHeight);
    std::cout << "title \"" << widest.toStdString() << "\" " << wide.horizontalAdvance(widest) << " of "
              << width << " px; title row " << titleHeight << " px for " << wide.lineSpacing() << "; cell "
              << cellHeight << " px for 4 x " << normal.lineSpacing() << "; font "
              << QFontInfo(g.font()).family().toStdString() << " " << QFontInfo(g.font()).pointSizeF()
              << " pt\n";
}

} // namespace

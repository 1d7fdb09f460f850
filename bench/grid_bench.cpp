// The grid control's costs: a cell write through the current cell, painting the window, and the
// whole-grid picture. Writes and painting must not grow with the number of rows.
#include "platform/grid/FlexGrid.h"
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

QPixmap Icon() {
    QPixmap p(16, 16);
    p.fill(QColor(60, 120, 200));
    return p;
}

// A week: time column plus seven days; `rows` rows with activity texts in every third cell.
void Fill(grid::FlexGrid& g, int rows) {
    g.SetRows(rows);
    g.SetCols(8);
    g.SetWordWrap(true);
    for (int c = 1; c < 8; ++c)
        g.SetColWidth(c, 2400);
    const QPixmap icon = Icon();
    for (int r = 1; r < rows; r += 3)
        for (int c = 1; c < 8; ++c) {
            g.SetRow(r);
            g.SetCol(c);
            g.SetText(QStringLiteral("       Smith, John\r555-0100\rQuarterly review"));
            g.SetCellPicture(icon);
            g.SetCellBackColor(r % 2 ? 0xE0F0FF : 0xFFF0E0);
            g.SetCellAlignment(grid::flexAlignLeftTop);
        }
}

void BM_CellWrite(benchmark::State& state) {
    const int rows = int(state.range(0));
    grid::FlexGrid g;
    g.SetRows(rows);
    g.SetCols(8);
    int r = 1, c = 1;
    for (auto _ : state) {
        g.SetRow(r);
        g.SetCol(c);
        g.SetText(QStringLiteral("       Smith"));
        g.SetCellBackColor(0x00FF00);
        g.SetCellFontBold(true);
        if (++c == 8) {
            c = 1;
            if (++r == rows) r = 1;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CellWrite)->Arg(1000)->Arg(100000);

void BM_PaintWindow(benchmark::State& state) {
    const int rows = int(state.range(0));
    grid::FlexGrid g;
    g.resize(1000, 700);
    Fill(g, rows);
    g.SetTopRow(rows / 2);
    QImage target(g.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        g.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_PaintWindow)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Picture(benchmark::State& state) {
    grid::FlexGrid g;
    g.resize(1000, 700);
    Fill(g, int(state.range(0)));
    for (auto _ : state) {
        QImage img = g.Picture();
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_Picture)->Arg(241)->Unit(benchmark::kMillisecond);

// A full rebuild: every row height set, then one position read lays the grid out once.
void BM_ResizeAllRows(benchmark::State& state) {
    const int rows = int(state.range(0));
    grid::FlexGrid g;
    g.SetRows(rows);
    int h = 300;
    for (auto _ : state) {
        h = h == 300 ? 330 : 300;
        for (int r = 1; r < rows; ++r)
            g.SetRowHeight(r, h);
        benchmark::DoNotOptimize(g.RowPos(rows - 1));
    }
    state.SetItemsProcessed(state.iterations() * (rows - 1));
}
BENCHMARK(BM_ResizeAllRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Drawing the schedule: icon loading with and without the picture cache, and a whole week of
// slots drawn into the grid as the full load does.
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/Shell.h"
#include "schedule/Module1.h"
#include "schedule/Pictures.h"
#include "schedule/ScheduleState.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString IconPath(const char* name) {
    return rt::JoinPath(rt::ProgramFolder(), QString::fromLatin1(name));
}

// Reading and decoding the GIF every time.
void BM_DecodeIconEachTime(benchmark::State& state) {
    const QString path = IconPath("rwdmeeting.gif");
    for (auto _ : state)
        benchmark::DoNotOptimize(QPixmap::fromImage(QImage(path)));
}
BENCHMARK(BM_DecodeIconEachTime);

// QPixmap's own file load, which looks in the global QPixmapCache first.
void BM_QPixmapFileLoad(benchmark::State& state) {
    const QString path = IconPath("rwdmeeting.gif");
    for (auto _ : state)
        benchmark::DoNotOptimize(QPixmap(path));
}
BENCHMARK(BM_QPixmapFileLoad);

void BM_LoadPictureCached(benchmark::State& state) {
    const QString path = IconPath("rwdmeeting.gif");
    LoadPicture(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPicture(path));
}
BENCHMARK(BM_LoadPictureCached);

// A weekly view of 9 slots of 4 rows, three activities per slot (every icon kind), drawn slot by slot.
void BM_DrawWeek(benchmark::State& state) {
    QTemporaryDir dir;
    ResetScheduleState();
    gSettingsFile = dir.filePath("Kalvendo.ini");
    gFirstDate = rt::DateSerial(2024, 1, 15);
    gFirstDayCol = 1;
    gNbDays = 7;
    gNbSlots = 9;
    gRowsPerSlot = 4;
    gShowIcons = true;
    grid::FlexGrid grid;
    grid.SetRows(GridRows());
    grid.SetCols(GridCols());
    gSlots.ReDim(0, gNbSlots - 1, gFirstDayCol, GridCols() - 1);
    gCells.ReDim(0, GridRows() - 1, 0, GridCols() - 1);
    for (int r = 1; r < GridRows(); ++r)
        for (int c = 1; c < GridCols(); ++c)
            Module1::Add_toGridID(r, c, {.BackColor = 1});
    for (int i = 0; i < gNbSlots; ++i) {
        for (int c = gFirstDayCol; c < GridCols(); ++c) {
            clsMsgSchedSlot& slot = gSlots(i, c);
            slot.Initialize(i, c);
            for (int k = 0; k < 3; ++k) {
                const QString id = QString("A%1-%2-%3").arg(i).arg(c).arg(k);
                slot.SetCell(id, "C" + id, QString::number(k % 2), "0", "", "255", QString::number(k + 1),
                             "Contact " + id, "Ann||" + id, QString::number((k + i) % 2), 1);
            }
        }
    }
    for (auto _ : state) {
        gSpanList.clear();
        for (int i = 0; i < gNbSlots; ++i)
            for (int c = gFirstDayCol; c < GridCols(); ++c)
                benchmark::DoNotOptimize(gSlots(i, c).Write_To_Grid(grid, "", false));
    }
    state.counters["slots"] = gNbSlots * gNbDays;
    ResetScheduleState();
}
BENCHMARK(BM_DrawWeek)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

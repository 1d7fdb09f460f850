// The export of the demo week (1x demo database, weekly view, one row per user, background and
// activity colours, borders, column widths) into a workbook from the shipped template, without
// and with the extra-field lines, each through to the written file. Beside them, as a yardstick,
// the same sheet cells (texts, fills, font colours, borders, widths, icons) written straight
// through libxlsxwriter; the ratio of the medians is printed at the end.
#include "bench/DemoWeek.h"
#include "bench/RatioReporter.h"
#include "output/modExcel.h"
#include "platform/runtime/Shell.h"
#include "platform/runtime/TextForms.h"
#include "platform/sheet/Excel.h"
#include "schedule/MainWindowSeam.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <xlsxwriter.h>

namespace {

// Holds one loaded demo week at scale 1 for every benchmark in the file, the template the export
// starts from, and a count of the finished files the export asked the shell to open.
struct Setup {
    // Members are built in the order they are declared, and `seam` takes `week.main`, so `week`
    // must stay declared above it.
    kvbench::DemoWeek week{1};
    MainWindowSeam seam{week.main};
    QString templatePath = rt::JoinPath(rt::ProgramFolder(), "kalvendo_template.xltx");
    int files = 0;

    Setup() {
        // Never the user's documents folder or desktop programs.
        qputenv("HOME", QFile::encodeName(week.dir.filePath("home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(week.dir.filePath("home/.config")));
        // The Documents folder is made under the redirected home before any export runs.
        QDir().mkpath(week.dir.filePath("home/Documents"));
        // Programs that the export asks the shell to start are never started: the handler only
        // counts them and reports success.
        rt::SetShellHandler([this](const QString& program, const QStringList&) {
            if (!program.endsWith(QLatin1String("/_zorvel"))) ++files; // the finished file opened
            return true;
        });
    }

    void Export(bool extraFields) {
        // Each call writes a whole workbook from the template through to its file; between the two
        // benchmark pairs only the extra-field lines change.
        modExcel::Launch_Excel(seam, templatePath, true, true, true, true, true, true, extraFields, 1, "A");
    }
};

// Set in main once the application object, the benchmark library and the loaded week exist; the
// benchmarks dereference it without checking.
Setup* gSetup = nullptr;

void Export(benchmark::State& state, bool extraFields) {
    Setup& s = *gSetup;
    // Taken before the loop so that only this run's exports are counted: with 9 iterations,
    // `files` must rise by exactly 9, or the run is marked as failed.
    const int before = s.files;
    for (auto _ : state)
        s.Export(extraFields);
    if (s.files - before != static_cast<int>(state.iterations()))
        state.SkipWithError("an export wrote no file");
    // Read after the loop, so both counters describe the grid and the workbook of the last export.
    state.counters["grid_cells"] = s.week.msgSched->Rows() * s.week.msgSched->Cols();
    state.counters["sheet_cells"] = double(modExcel::gExcelBook->Data().sheets.front().cells.size());
}
void BM_ExportWeek(benchmark::State& state) {
    Export(state, false);
}
void BM_ExportWeekWithExtraFields(benchmark::State& state) {
    Export(state, true);
}

// The cells the export wrote, written again straight through libxlsxwriter: one string and one
// format per cell, the widths, the icons.
void Raw(benchmark::State& state, bool extraFields) {
    Setup& s = *gSetup;
    // One untimed export fills `gExcelBook`; its data is copied once, so every timed iteration
    // writes the same cells.
    s.Export(extraFields);
    const sheet::WorkbookData data = modExcel::gExcelBook->Data();
    const sheet::SheetData& sheetData = data.sheets.front();
    const QByteArray path = QFile::encodeName(s.week.dir.filePath("raw.xlsx"));
    for (auto _ : state) {
        lxw_workbook* wb = workbook_new(path.constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        // Formats are shared by fill, font colour, bold, strike-through and the four borders; each
        // distinct combination is added to the workbook once, at its first cell.
        std::map<std::tuple<int, int, bool, bool, std::array<int, 4>>, lxw_format*> formats;
        for (const auto& [at, cell] : sheetData.cells) {
            const sheet::CellStyle& st = cell.style;
            auto& f = formats[{st.fillColorIndex, st.fontColorIndex, st.bold, st.strike, st.border}];
            if (!f) {
                f = workbook_add_format(wb);
                if (st.fillColorIndex > 0) {
                    format_set_pattern(f, LXW_PATTERN_SOLID);
                    format_set_bg_color(f, data.PaletteRgb(st.fillColorIndex) | 0x1000000);
                }
                if (st.fontColorIndex > 0)
                    format_set_font_color(f, data.PaletteRgb(st.fontColorIndex) | 0x1000000);
                if (st.bold) format_set_bold(f);
                if (st.strike) format_set_font_strikeout(f);
                format_set_text_wrap(f);
                format_set_left(f, uint8_t(st.border[0]));
                format_set_top(f, uint8_t(st.border[1]));
                format_set_bottom(f, uint8_t(st.border[2]));
                format_set_right(f, uint8_t(st.border[3]));
            }
            // The sheet data counts rows and columns from 1, while libxlsxwriter counts from 0.
            worksheet_write_string(ws, lxw_row_t(at.first - 1), lxw_col_t(at.second - 1),
                                   cell.text.toUtf8().constData(), f);
        }
        // Only the columns with a recorded width are set; the others keep libxlsxwriter's default.
        for (const auto& [col, width] : sheetData.columnWidths)
            worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr);
        for (const sheet::Picture& p : sheetData.pictures) {
            lxw_image_options o{};
            o.y_offset = 2;
            worksheet_insert_image_buffer_opt(ws, lxw_row_t(p.row - 1), lxw_col_t(p.col - 1),
                                              reinterpret_cast<const unsigned char*>(p.data.constData()),
                                              size_t(p.data.size()), &o);
        }
        // Closing writes the file and frees the workbook together with its formats, so the map's
        // pointers are not used after it.
        if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
    }
}
void BM_RawXlsxWeek(benchmark::State& state) {
    Raw(state, false);
}
void BM_RawXlsxWeekWithExtraFields(benchmark::State& state) {
    Raw(state, true);
}

// Nine repetitions each, reported only as aggregates; the reporter takes the median aggregate of
// each.
BENCHMARK(BM_ExportWeek)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawXlsxWeek)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportWeekWithExtraFields)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RawXlsxWeekWithExtraFields)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Must run before the application object, because it chooses the platform and the message
    // handler that the application starts with.
    kvbench::PrepareQt();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Made after the application object, because the week builds and shows widgets and runs
    // start-up's first load.
    auto setup = std::make_unique<Setup>();
    gSetup = setup.get();
    std::printf("Demo database: %d activities, %d contacts; week %s - %s, %d users in rows; grid %d x %d\n",
                gSetup->week.summary.activities, gSetup->week.summary.contacts,
                qPrintable(rt::Format(gFirstDate, "Short Date")),
                qPrintable(rt::Format(gLastDate, "Short Date")), gSetup->week.cboUsers->count(),
                gSetup->week.msgSched->Rows(), gSetup->week.msgSched->Cols());
    // Each export is paired with its yardstick by function name; a ratio is printed only when both
    // medians exist and the yardstick's is above zero.
    kvbench::RatioReporter reporter({
        {"Export of the week", "BM_ExportWeek", "the same cells straight through libxlsxwriter",
         "BM_RawXlsxWeek"},
        {"Export of the week with extra fields", "BM_ExportWeekWithExtraFields",
         "the same cells straight through libxlsxwriter", "BM_RawXlsxWeekWithExtraFields"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

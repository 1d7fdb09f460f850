// The export of the demo week (1x demo database, weekly view, one row per user, background and
// activity colours, borders, column widths) into a workbook from the shipped template, without
// and with the extra-field lines, each through to the written file. Beside them, as a yardstick,
// the same sheet cells (texts, fills, font colours, borders, widths, icons) written straight
// through libxlsxwriter; the ratio of the medians is printed at the end.
#include "output/modExcel.h"
#include "platform/actsim/DemoMaker.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/Shell.h"
#include "platform/runtime/TextForms.h"
#include "platform/sheet/Excel.h"
#include "schedule/ActConnection.h"
#include "schedule/MainWindowSeam.h"
#include "schedule/ScheduleState.h"
#include "schedule/Startup.h"
#include "settings/IniLib.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <xlsxwriter.h>

namespace {

const rt::DateTime kToday = rt::DateSerial(2024, 6, 12); // a Wednesday

struct Setup {
    QTemporaryDir dir;
    QString database;
    act::DemoSummary summary;
    QWidget window;
    grid::FlexGrid* msgSched = nullptr;
    QComboBox* cboUsers = nullptr;
    QLabel* lblYear = nullptr;
    frmMainParts main;
    MainWindowSeam seam{main};
    QString templatePath;
    int files = 0;

    Setup() {
        // Never the user's registry store, documents folder or desktop programs.
        qputenv("KALVENDO_REGISTRY", QFile::encodeName(dir.filePath("registry.sqlite")));
        qputenv("HOME", QFile::encodeName(dir.filePath("home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("home/.config")));
        QDir().mkpath(dir.filePath("home/Documents"));
        rt::SetShellHandler([this](const QString& program, const QStringList&) {
            if (!program.endsWith(QLatin1String("/_zorvel"))) ++files;  // the finished file opened
            return true;
        });
        templatePath = rt::JoinPath(rt::ProgramFolder(), "kalvendo_template.xltx");

        database = dir.filePath("demo.sqlite");
        summary = act::MakeDemoDatabase(database, 1, 1, kToday);
        ResetScheduleState();
        gSettingsFile = dir.filePath("Kalvendo.ini");
        IniLib::WriteKeyValue("Settings", "OneRowPerUser", "1");
        IniLib::WriteKeyValue("Settings", "CheckRecurring", "0");
        IniLib::WriteKeyValue("Settings", "DisplayContact", "1");
        Startup::ReadSettings(dir.path());
        gIsMilitary = false;
        gActDb = std::make_shared<act::ActDatabase>();
        gActDb->OpenEx(database);
        OpenActTables();

        auto* layout = new QVBoxLayout(&window);
        lblYear = new QLabel;
        cboUsers = new QComboBox;
        msgSched = new grid::FlexGrid;
        layout->addWidget(lblYear);
        layout->addWidget(cboUsers);
        layout->addWidget(msgSched);
        window.resize(1400, 900);
        window.show();
        main.msgSched = msgSched;
        main.cboUsers = cboUsers;
        main.lblYear = lblYear;
        main.Window = &window;
        int line = 0;
        Startup::FirstLoad(main, kToday, line);
        main.Loading = false;
        QApplication::processEvents();
    }

    void Export(bool extraFields) {
        modExcel::Launch_Excel(seam, templatePath, true, true, true, true, true, true, extraFields, 1, "A");
    }
};

Setup* gSetup = nullptr;

void Export(benchmark::State& state, bool extraFields) {
    Setup& s = *gSetup;
    const int before = s.files;
    for (auto _ : state)
        s.Export(extraFields);
    if (s.files - before != static_cast<int>(state.iterations()))
        state.SkipWithError("an export wrote no file");
    state.counters["grid_cells"] = s.msgSched->Rows() * s.msgSched->Cols();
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
    s.Export(extraFields);
    const sheet::WorkbookData data = modExcel::gExcelBook->Data();
    const sheet::SheetData& sheetData = data.sheets.front();
    const QByteArray path = QFile::encodeName(s.dir.filePath("raw.xlsx"));
    for (auto _ : state) {
        lxw_workbook* wb = workbook_new(path.constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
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
            worksheet_write_string(ws, lxw_row_t(at.first - 1), lxw_col_t(at.second - 1),
                                   cell.text.toUtf8().constData(), f);
        }
        for (const auto& [col, width] : sheetData.columnWidths)
            worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr);
        for (const sheet::Picture& p : sheetData.pictures) {
            lxw_image_options o{};
            o.y_offset = 2;
            worksheet_insert_image_buffer_opt(ws, lxw_row_t(p.row - 1), lxw_col_t(p.col - 1),
                                              reinterpret_cast<const unsigned char*>(p.data.constData()),
                                              size_t(p.data.size()), &o);
        }
        if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
    }
}
void BM_RawXlsxWeek(benchmark::State& state) {
    Raw(state, false);
}
void BM_RawXlsxWeekWithExtraFields(benchmark::State& state) {
    Raw(state, true);
}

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

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.aggregate_name == "median") medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n");
        Ratio("Export of the week", "BM_ExportWeek", "BM_RawXlsxWeek");
        Ratio("Export of the week with extra fields", "BM_ExportWeekWithExtraFields",
              "BM_RawXlsxWeekWithExtraFields");
    }

private:
    void Ratio(const char* what, const char* bench, const char* raw) {
        const auto b = medians_.find(bench), r = medians_.find(raw);
        if (b == medians_.end() || r == medians_.end() || r->second <= 0) return;
        std::printf("%s, median: %.1f ms; the same cells straight through libxlsxwriter, median: %.1f ms; "
                    "ratio %.1f\n",
                    what, b->second, r->second, b->second / r->second);
    }
    std::map<std::string, double> medians_;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (!msg.contains(QLatin1String("does not support raise")))
            std::fprintf(stderr, "%d %s\n", type, qPrintable(msg));
    });
    QApplication app(argc, argv);
    rt::SetSystemLocaleForTesting(QLocale(QLocale::English, QLocale::UnitedStates));
    benchmark::Initialize(&argc, argv);
    auto setup = std::make_unique<Setup>();
    gSetup = setup.get();
    std::printf("Demo database: %d activities, %d contacts; week %s - %s, %d users in rows; grid %d x %d\n",
                gSetup->summary.activities, gSetup->summary.contacts,
                qPrintable(rt::Format(gFirstDate, "Short Date")),
                qPrintable(rt::Format(gLastDate, "Short Date")), gSetup->cboUsers->count(),
                gSetup->msgSched->Rows(), gSetup->msgSched->Cols());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

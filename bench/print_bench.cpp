// Printing the demo week (weekly view, one row per user, the demo database at its normal scale)
// to our PDF printer, with the header row on every page, against the yardstick of a bare
// QPainter drawing the same grid picture onto as many PDF pages, each page the same rows, in
// the same run. The ratio of the two medians is printed at the end. No CUPS printer is asked
// for: the PDF printer writes into a private documents folder.
#include "bench/DemoWeek.h"
#include "bench/RatioReporter.h"
#include "output/modPrint.h"
#include "platform/printing/Printer.h"
#include "platform/printing/Printers.h"
#include "platform/runtime/MsgBox.h"
#include "platform/runtime/TextForms.h"
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLandscape = 2;

kvbench::DemoWeek* gWeek = nullptr; // made in main, after the application object
QString gDocs;

// The rows of each page as the print lays them out (landscape, quarter-inch margins, no titles).
std::vector<std::pair<int, int>> PageRows(const grid::FlexGrid& g, int pageHeight) {
    std::vector<std::pair<int, int>> pages; // source y and height of each page's data rows
    const int header = g.RowHeight(0);
    int y = header, r = 1;
    while (r < g.Rows()) {
        int h = 0;
        while (r < g.Rows() && (h == 0 || h + g.RowHeight(r) + header <= pageHeight))
            h += g.RowHeight(r++);
        pages.emplace_back(y, h);
        y += h;
    }
    return pages;
}

int PdfPages(const QString& file) {
    QProcess p;
    p.start("pdfinfo", {file});
    p.waitForFinished(60000);
    const auto m =
        QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void BM_PrintDemoWeekToPdfPrinter(benchmark::State& state) {
    grid::FlexGrid& g = *gWeek->msgSched;
    int pages = 0;
    for (auto _ : state) {
        if (!modPrint::FlexGridPrint(g, kLandscape, -1, -1, 360, 360, 1)) {
            state.SkipWithError("the print failed");
            return;
        }
        state.PauseTiming();
        const QString pdf = printing::CurrentPrinter().LastDocument();
        pages = PdfPages(pdf);
        QFile::remove(pdf);
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintDemoWeekToPdfPrinter)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The same picture, the same rows per page, drawn by a bare QPainter onto a QPdfWriter.
void BM_QPainterSamePictureOntoPdfPages(benchmark::State& state) {
    grid::FlexGrid& g = *gWeek->msgSched;
    const printing::Picture picture = printing::PictureOf(g);
    printing::CurrentPrinter().SetOrientation(kLandscape);
    const auto pages = PageRows(g, printing::CurrentPrinter().Height() - 720);
    const QString file = QDir(gDocs).filePath("yardstick.pdf");
    const int header = g.RowHeight(0);
    for (auto _ : state) {
        QPdfWriter writer(file);
        writer.setResolution(1200);
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter p(&writer);
        const double px = 1200.0 / 1440.0;
        const double width = picture.size.width() * px;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) writer.newPage();
            picture.draw(p, QRectF(0, 0, width, header * px), QRectF(0, 0, picture.size.width(), header));
            picture.draw(p, QRectF(0, header * px, width, pages[i].second * px),
                         QRectF(0, pages[i].first, picture.size.width(), pages[i].second));
        }
        p.end();
    }
    state.counters["pages"] = double(pages.size());
    QFile::remove(file);
}
BENCHMARK(BM_QPainterSamePictureOntoPdfPages)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    gDocs = home.filePath("Documents");
    QDir().mkpath(gDocs);
    QDir().mkpath(home.filePath("config"));
    QFile dirs(home.filePath("config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(gDocs).toUtf8());
    dirs.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("CUPS_SERVER", QFile::encodeName(home.filePath("no-cups.sock"))); // our PDF printer alone
    QApplication app(argc, argv);
    rt::SetSystemLocaleForTesting(QLocale(QLocale::English, QLocale::UnitedStates));
    rt::SetMsgBoxHandler([](const rt::MsgBoxCall& call) {
        std::fprintf(stderr, "message box: %s\n", qPrintable(call.prompt));
        return int(rt::vbOK);
    });
    benchmark::Initialize(&argc, argv);
    auto week = std::make_unique<kvbench::DemoWeek>(1);
    gWeek = week.get();
    std::printf("Demo week %s - %s: %d grid rows, %d columns, %d users in rows, printer \"%s\"\n",
                qPrintable(rt::Format(gFirstDate, "Short Date")),
                qPrintable(rt::Format(gLastDate, "Short Date")), gWeek->msgSched->Rows(),
                gWeek->msgSched->Cols(), gWeek->cboUsers->count(),
                qPrintable(printing::CurrentPrinter().DeviceName()));
    kvbench::RatioReporter reporter(
        {{"Printing the demo week to the PDF printer", "BM_PrintDemoWeekToPdfPrinter",
          "QPainter drawing the same picture onto as many PDF pages", "BM_QPainterSamePictureOntoPdfPages"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// Printer status texts, CUPS states and reasons as spooler bits, and the printer list without CUPS.
#include "output/modEnumPrinters.h"
#include "output/modPrinterStatus.h"
#include "platform/printing/Printer.h"
#include "platform/printing/SpoolerStatus.h"
#include "tests/output/PrintFixture.h"

namespace {

using namespace printing;

struct StatusCase {
    const char* name;
    std::int32_t status;
    const char* text;
    bool acceptsJobs;
};

class CheckPrinterStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CheckPrinterStatusTest, TextsInTheTablesOrderAndWhetherANewJobIsTaken) {
    const QString text = modPrinterStatus::CheckPrinterStatus(GetParam().status);
    EXPECT_EQ(text, QString::fromLatin1(GetParam().text));
    EXPECT_EQ(modPrinterStatus::AcceptsJobs(text), GetParam().acceptsJobs);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CheckPrinterStatusTest,
    ::testing::Values(
        StatusCase{"Zero", 0, "Ready", true}, StatusCase{"WarmingUp", 0x10000, "Warming Up  ", true},
        StatusCase{"OfflineBinFull", 0x880, "Off Line  Output Bin Full  ", false},
        StatusCase{"Unknown", 0x800000, "Unknown Status of 8388608", false},
        StatusCase{"PrintingAnotherJob", 0x400, "Printing  ", true},
        StatusCase{"AllActivity", 0x1E700,
                   "Busy  Initializing  I/O Active  Printing  Processing  Waiting  Warming Up  ", true},
        StatusCase{"PrintingWithPaperJam", 0x408, "Paper Jam  Printing  ", false},
        StatusCase{"Paused", 0x1, "Paused  ", false},
        StatusCase{"DoorOpenAndBusy", 0x400200, "Busy  Printer Door Open  ", false},
        StatusCase{"Error", 0x2, "Printer Error  ", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AcceptsJobsTest, FailureTextsOfTheQueryAreRefused) {
    for (const char* text :
         {"Printer info retrieved", "Cannot open printer X, Error: 1801",
          " > GetPrinter Failed on initial call! <", "Couldn't get Printer Status!  Error = 13", ""})
        EXPECT_FALSE(modPrinterStatus::AcceptsJobs(text)) << text;
}

struct CupsCase {
    const char* name;
    int state;
    const char* reasons;
    std::uint32_t status;
    bool accepting = true;
};

class StatusFromCupsTest : public ::testing::TestWithParam<CupsCase> {};

TEST_P(StatusFromCupsTest, StateAndReasonsBecomeSpoolerBits) {
    const QString reasons = QString::fromLatin1(GetParam().reasons);
    EXPECT_EQ(StatusFromCups(GetParam().state, reasons.isEmpty() ? QStringList() : reasons.split(','),
                             GetParam().accepting),
              GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, StatusFromCupsTest,
    ::testing::Values(CupsCase{"Idle", 3, "none", 0}, CupsCase{"Processing", 4, "", PRINTER_STATUS_PRINTING},
                      CupsCase{"Stopped", 5, "paused", PRINTER_STATUS_PAUSED},
                      CupsCase{"OfflineReport", 3, "offline-report", PRINTER_STATUS_OFFLINE},
                      CupsCase{"MediaEmpty", 3, "media-empty-error", PRINTER_STATUS_PAPER_OUT},
                      CupsCase{"MediaJam", 3, "media-jam", PRINTER_STATUS_PAPER_JAM},
                      CupsCase{"TonerEmpty", 3, "toner-empty-error", PRINTER_STATUS_NO_TONER},
                      CupsCase{"TonerLowWarningIsNoFault", 4, "toner-low-warning", PRINTER_STATUS_PRINTING},
                      CupsCase{"ReportsAndWarningsOnly", 3,
                               "toner-low-report,media-low-warning,marker-supply-low-report", 0},
                      CupsCase{"TonerLowError", 3, "toner-low-error", PRINTER_STATUS_TONER_LOW},
                      CupsCase{"NoEndingIsAnError", 3, "toner-low", PRINTER_STATUS_TONER_LOW},
                      CupsCase{"PausedWarning", 3, "paused-warning", PRINTER_STATUS_PAUSED},
                      CupsCase{"StoppedReport", 3, "stopped-report", PRINTER_STATUS_PAUSED},
                      CupsCase{"DoorOpen", 3, "door-open", PRINTER_STATUS_DOOR_OPEN},
                      CupsCase{"OutputAreaFullError", 3, "output-area-full-error",
                               PRINTER_STATUS_OUTPUT_BIN_FULL},
                      CupsCase{"OutputAreaFullWarning", 3, "output-area-full-warning", 0},
                      CupsCase{"RejectingJobs", 3, "none", PRINTER_STATUS_NOT_AVAILABLE, false},
                      CupsCase{"Several", 5, "paused,media-jam-error,cups-missing-filter",
                               PRINTER_STATUS_PAUSED | PRINTER_STATUS_PAPER_JAM},
                      CupsCase{"NoFlag", 3, "cups-waiting-for-job-completed", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The status texts a CUPS printer's state reaches the print dialog as.
TEST(StatusFromCupsTest, ReachesTheStatusTexts) {
    EXPECT_EQ(modPrinterStatus::CheckPrinterStatus(std::int32_t(StatusFromCups(5, {"offline-report"}))),
              "Off Line  Paused  ");
    EXPECT_EQ(modPrinterStatus::CheckPrinterStatus(std::int32_t(StatusFromCups(4, {"none"}))), "Printing  ");
    const QString warned = modPrinterStatus::CheckPrinterStatus(
        std::int32_t(StatusFromCups(3, {"toner-low-report", "media-low-warning"})));
    EXPECT_EQ(warned, "Ready");
    const QString rejecting =
        modPrinterStatus::CheckPrinterStatus(std::int32_t(StatusFromCups(3, {"none"}, false)));
    EXPECT_EQ(rejecting, "Not Available  ");
    EXPECT_FALSE(modPrinterStatus::AcceptsJobs(rejecting));
}

using NoPrinterTest = kvtest::PrintFixture;

TEST_F(NoPrinterTest, OurPdfPrinterIsTheOnlyOneListedAndAlwaysReady) {
    EXPECT_EQ(modEnumPrinters::EnumeratePrinters(), QStringList{PdfPrinterName()});
    EXPECT_EQ(CurrentPrinter().DeviceName(), PdfPrinterName());
    EXPECT_EQ(modPrinterStatus::CheckPrinter(PdfPrinterName()), "Ready");
}

TEST_F(NoPrinterTest, AnUnknownNameIsRefusedNeverTurnedIntoAFile) {
    EXPECT_EQ(modPrinterStatus::CheckPrinter("Nowhere"), "Cannot open printer Nowhere, Error: 1801");
    EXPECT_EQ(kvtest::ErrorOf([] {
                  Printer p("Nowhere");
                  p.Print("text");
                  p.EndDoc();
              }),
              482);
    EXPECT_EQ(kvtest::ErrorOf([] { SetCurrentPrinter("Nowhere"); }), 482);
    EXPECT_EQ(CurrentPrinter().DeviceName(), PdfPrinterName());
    EXPECT_TRUE(Documents().isEmpty());
}

TEST_F(NoPrinterTest, PrinterObjectPrintsTextLinesInTwips) {
    Printer& p = CurrentPrinter();
    p.SetOrientation(1);
    EXPECT_GT(p.Height(), p.Width());
    p.SetOrientation(2);
    EXPECT_GT(p.Width(), p.Height());
    EXPECT_EQ(kvtest::ErrorOf([&] { p.SetOrientation(3); }), 380);
    PrinterFont f;
    f.Size = 20;
    p.SetFont(f);
    const double h = p.TextHeight("x");
    EXPECT_NEAR(h, 20 * 20 * 1.15, 20 * 20 * 0.3) << "a 20-point line is about 400 twips";
    EXPECT_GT(p.TextWidth("wide text"), p.TextWidth("w"));
    p.SetCurrentX(1440);
    p.SetCurrentY(1440);
    p.Print("Hello");
    EXPECT_EQ(p.CurrentX(), 0);
    EXPECT_NEAR(p.CurrentY(), 1440 + h, 1);
    p.EndDoc();
    const QString pdf = p.LastDocument();
    ASSERT_TRUE(pdf.startsWith(docs)) << pdf.toStdString();
    const kvtest::WordBox w = kvtest::PdfWord(pdf, 1, "Hello");
    ASSERT_TRUE(w.found());
    EXPECT_NEAR(w.xMin, 18 + 72, 1.0) << "an inch right of the printable area's left edge";
}

} // namespace

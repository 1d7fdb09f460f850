// The export's progress window against the registry hand-over: it shows "Progress", ends at
// "End" = "1", stores "Stopped" = "1" on Cancel and ends, and gives up on an export whose
// "Progress" stays the same; the program _zorvel itself ends at "End".
#include "platform/progress/ProgressWindow.h"
#include "platform/registry/Registry.h"
#include "tests/support/TestSupport.h"
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using progress::ProgressWindow;

namespace {

QString Section() {
    return ProgressWindow::SectionPath();
}

TEST(ProgressWindow, TheSectionIsKalvendosExporting) {
    EXPECT_EQ(Section(), "Software\\Kalvendo Software\\Kalvendo\\Exporting");
}

TEST(ProgressWindow, ShowsTheProgressAndEndsAtEnd) {
    kvtest::TempEnv env;
    ProgressWindow w(60000, 20);
    QSignalSpy ended(&w, &ProgressWindow::Ended);
    // Texts that are numbers of no progress leave the bar in its range.
    for (const auto& [text, shown] : {std::pair{"0", 0},
                                      {"33.3333333333333", 33},
                                      {"nan", 33},
                                      {"-inf", 0},
                                      {"inf", 100},
                                      {"NaN", 100},
                                      {"99.9", 99}}) {
        ASSERT_TRUE(reg::SetValue(Section(), "Progress", text));
        w.Poll();
        EXPECT_EQ(w.prgExport->value(), shown) << text;
    }
    EXPECT_TRUE(ended.isEmpty());
    ASSERT_TRUE(reg::SetValue(Section(), "End", "1"));
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.front().front().value<ProgressWindow::Ending>(), ProgressWindow::Ending::Finished);
    EXPECT_FALSE(reg::GetValue(Section(), "Stopped").has_value());
}

TEST(ProgressWindow, CancelAsksTheExportToStopAndEnds) {
    kvtest::TempEnv env;
    ASSERT_TRUE(reg::SetValue(Section(), "Progress", "10"));
    ProgressWindow w(60000, 20);
    QSignalSpy ended(&w, &ProgressWindow::Ended);
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(reg::GetValue(Section(), "Stopped"), QString("1"));
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.front().front().value<ProgressWindow::Ending>(), ProgressWindow::Ending::Cancelled);
    EXPECT_FALSE(reg::GetValue(Section(), "End").has_value());
}

TEST(ProgressWindow, AnExportThatStopsWritingIsGivenUp) {
    kvtest::TempEnv env;
    ASSERT_TRUE(reg::SetValue(Section(), "Progress", "12.5"));
    ProgressWindow w(200, 20);
    QSignalSpy ended(&w, &ProgressWindow::Ended);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.front().front().value<ProgressWindow::Ending>(), ProgressWindow::Ending::Abandoned);
    EXPECT_FALSE(reg::GetValue(Section(), "Stopped").has_value()); // nothing asked of the export
}

TEST(ProgressWindow, TheProgramEndsByItselfAtEnd) {
    kvtest::TempEnv env; // the child inherits the private store
    ASSERT_TRUE(reg::SetValue(Section(), "Progress", "0"));
    QProcess zorvel;
    zorvel.start(kvtest::BuildProgramFolder() + "/_zorvel", {});
    ASSERT_TRUE(zorvel.waitForStarted(10000));
    ASSERT_TRUE(reg::SetValue(Section(), "Progress", "50"));
    ASSERT_TRUE(reg::SetValue(Section(), "End", "1"));
    const bool finished = zorvel.waitForFinished(30000);
    if (!finished) zorvel.kill();
    ASSERT_TRUE(finished);
    EXPECT_EQ(zorvel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zorvel.exitCode(), 0);
}

} // namespace

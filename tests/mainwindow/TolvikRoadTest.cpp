// The road of one new activity, on an X display of the test's own: the main window hands it
// over, the real Tolvik types it into the stand-in ACT!'s "Schedule Activity" dialog, and the
// quick refresh shows it in the cell it was scheduled from.
#include "CommandLaunchFixture.h"
#include "platform/runtime/TextForms.h"
#include "schedule/clsMsgSchedCell.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>

namespace {

using namespace kvtest;

TEST_F(HandOverTest, TolvikFillsActsScheduleDialogAndTheGridShowsTheNewActivity) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "Tolvik types on an X display";
    WriteIni("Settings", "ActyRegarding", "Handed over");
    WriteIni("Settings", "ActyPriority", "H");
    Start(true);
    // The real Tolvik, in the program folder the main window starts it from.
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath() + "/tolvik",
                            rt::JoinPath(rt::ProgramFolder(), "tolvik")));
    // A free cell of the third shown day.
    int row = -1;
    const int col = gFirstDayCol + 2;
    for (int r = 1; r < main->msgSched->Rows() && row < 0; ++r)
        if (gCells(r, col).ActivityID().isEmpty() && main->msgSched->TextMatrix(r, col).trimmed().isEmpty())
            row = r;
    ASSERT_GT(row, 0);
    gCurrentCell = gCells.Ref(row, col);
    const clsMsgSchedCell& cell = *gCurrentCell;
    const QString expectedDate = rt::Format(cell.DateDay(), "Short Date");

    // As the popup's "Schedule", "Meeting" runs it, except that Tolvik starts once ACT!'s dialog is
    // open: Tolvik gives ACT! a fixed half second, which a loaded machine need not keep.
    DialogDriver driver(act::actCmdSchedule, [&] {
        main->Setup_Tolvik(cell, "M");
        const bool filled = QTest::qWaitFor(
            [&] { return hooks::Field("ScheduledFor") == cell.User() && hooks::Focused() == "Regarding"; },
            20000);
        EXPECT_TRUE(filled) << hooks::Field("ScheduledFor").toStdString();
        EXPECT_EQ(hooks::Field("Type"), "Meeting");
        EXPECT_EQ(hooks::Field("Date"), expectedDate);
        EXPECT_EQ(hooks::Field("Priority"), "High");
        EXPECT_EQ(hooks::Field("Regarding"), "Handed over");
        EXPECT_EQ(hooks::Press("OK"), "");
    });
    gActApp->Command(act::actCmdSchedule);
    ASSERT_TRUE(driver.Opened());
    // Tolvik took the hand-over (it deletes it after its last keys, maybe after OK was pressed).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return reg.GetSetting("Activity", "Type", "<deleted>") == "<deleted>"; }, 10000));
    main->Ask_Refresh(false, "", 0, 0);

    // In ACT!'s database, and in the grid in the cell it was scheduled from.
    ASSERT_EQ(gCells(row, col).ActivityID().size(), 12) << main->msgSched->TextMatrix(row, col).toStdString();
    auto t = db.Activity();
    ASSERT_TRUE(t->Goto(gCells(row, col).ActivityID()));
    EXPECT_EQ(t->Data(act::fldActyType).toInt(), act::actyMeeting);
    EXPECT_EQ(t->Data(act::fldActyStart).value<rt::DateTime>(), cell.DateDay() + cell.DateTime().Value());
    EXPECT_EQ(t->Data(act::fldActyDuration).toString(), cell.Duration());
    EXPECT_EQ(t->Data(act::fldActyScheduledFor).toString(), gUserIDs.value(cell.User()));
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

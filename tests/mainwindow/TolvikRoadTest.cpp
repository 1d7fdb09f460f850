// The road of one new activity, on an X display of the test's own (with and without a window
// manager): the main window hands it over, the real Tolvik types it into the stand-in ACT!'s
// "Schedule Activity" dialog, and the quick refresh shows it in the cell it was scheduled from.
// And the road of "Edit Recurring Settings...", which ends on the dialog's "Recurring" tab.
#include "CommandLaunchFixture.h"
#include "platform/act/FieldNumbers.h"
#include "platform/runtime/TextForms.h"
#include "schedule/clsMsgSchedCell.h"
#include "tests/support/RealInput.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace kvtest;

// Tolvik looks for the dialog and pauses after every string it types; on a machine busy with other
// tests the filling can take many times its usual few seconds.
constexpr int kTolvikMs = 60000;

class TolvikRoadTest : public HandOverTest {
protected:
    void StartWithTolvik() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "Tolvik types on an X display";
        Start(true);
        // The real Tolvik, in the program folder the main window starts it from.
        ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath() + "/tolvik",
                                rt::JoinPath(rt::ProgramFolder(), "tolvik")));
    }
    // A process of this build's Tolvik is alive (its last key is typed once it has ended).
    static bool TolvikRuns() {
        const QString program =
            QFileInfo(QCoreApplication::applicationDirPath() + "/tolvik").canonicalFilePath();
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (pid.toInt() > 0 && QFileInfo("/proc/" + pid + "/exe").symLinkTarget() == program) return true;
        return false;
    }
    bool HandedOver() { return Value("Type") == "<missing>" && Value("RecurringEdit") == "<missing>"; }
};

struct RoadCase {
    const char* name;
    const char* regarding; // [Settings] "ActyRegarding"
    bool labelShown;       // ACT!'s dialog shows "Scheduled &for:" before Tolvik looks at it
};

TEST_F(TolvikRoadTest, TolvikFillsActsScheduleDialogAndTheGridShowsTheNewActivity) {
    WriteIni("Settings", "ActyPriority", "H");
    StartWithTolvik();
    if (IsSkipped()) return;
    const RoadCase cases[] = {
        {"plain", "Handed over", false},
        {"notation characters typed literally", "50% off ~ (x)+{y} [z]^2", false},
        {"characters the keyboard lacks, label already shown", "Café € Straße — Ærø", true},
    };
    int day = 0;
    for (const RoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString regarding = QString::fromUtf8(c.regarding);
        WriteIni("Settings", "ActyRegarding", regarding);
        // A free cell of a shown day of its own.
        int row = -1;
        const int col = gFirstDayCol + (day++ % gNbDays);
        for (int r = 1; r < main->msgSched->Rows() && row < 0; ++r)
            if (gCells(r, col).ActivityID().isEmpty() &&
                main->msgSched->TextMatrix(r, col).trimmed().isEmpty())
                row = r;
        ASSERT_GT(row, 0);
        gCurrentCell = gCells.Ref(row, col);
        const clsMsgSchedCell& cell = *gCurrentCell;

        const auto fillAndPressOK = [&] {
            // Tolvik's last keys come in this order: the priority, the user selection, the user,
            // and back to the regarding text.
            const bool filled = QTest::qWaitFor(
                [&] {
                    return hooks::Field("Priority") == "High" && hooks::Field("SelectUsers") == "1" &&
                           hooks::Focused() == "Regarding" && HandedOver();
                },
                kTolvikMs);
            EXPECT_TRUE(filled);
            EXPECT_EQ(hooks::Field("Type"), "Meeting");
            EXPECT_EQ(hooks::Field("Date"), rt::Format(cell.DateDay(), "Short Date"));
            EXPECT_EQ(hooks::Field("Regarding"), regarding);
            EXPECT_EQ(hooks::Field("ScheduledFor"), cell.User());
            EXPECT_EQ(hooks::Press("OK"), "");
        };
        if (c.labelShown) {
            // The user selection is on before Tolvik starts, so Tolvik must not switch it off.
            DialogDriver driver(act::actCmdSchedule, [&] {
                hooks::Set("SelectUsers", "1");
                main->Setup_Tolvik(cell, "M");
                fillAndPressOK();
            });
            gActApp->Command(act::actCmdSchedule);
            ASSERT_TRUE(driver.Opened());
        } else {
            // The popup's "Schedule", "Meeting": the hand-over and Tolvik's start, then ACT!'s
            // command, which opens the dialog while Tolvik looks for it.
            main->Setup_Tolvik(cell, "M");
            DialogDriver driver(act::actCmdSchedule, fillAndPressOK);
            gActApp->Command(act::actCmdSchedule);
            ASSERT_TRUE(driver.Opened());
        }
        main->Ask_Refresh(false, "", 0, 0);

        // In ACT!'s database, and in the grid in the cell it was scheduled from.
        ASSERT_EQ(gCells(row, col).ActivityID().size(), 12)
            << main->msgSched->TextMatrix(row, col).toStdString();
        auto t = db.Activity();
        ASSERT_TRUE(t->Goto(gCells(row, col).ActivityID()));
        EXPECT_EQ(t->Data(act::fldActyType).toInt(), act::actyMeeting);
        EXPECT_EQ(t->Data(act::fldActyRegarding).toString(), regarding);
        EXPECT_EQ(t->Data(act::fldActyPriority).toInt(), act::priHigh);
        EXPECT_EQ(t->Data(act::fldActyStart).value<rt::DateTime>(), cell.DateDay() + cell.DateTime().Value());
        EXPECT_EQ(t->Data(act::fldActyDuration).toString(), cell.Duration());
        EXPECT_EQ(t->Data(act::fldActyScheduledFor).toString(), gUserIDs.value(cell.User()));
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// Tolvik ends on the regarding text selected whole (its label's key, then Shift+Home), so the
// user's first key replaces it.
TEST_F(TolvikRoadTest, AfterTheFillingTheFirstKeyTypedReplacesTheRegarding) {
    WriteIni("Settings", "ActyRegarding", "Handed over");
    StartWithTolvik();
    if (IsSkipped()) return;
    RealInput input;
    ASSERT_TRUE(input.IsOpen());
    int row = -1;
    for (int r = 1; r < main->msgSched->Rows() && row < 0; ++r)
        if (gCells(r, gFirstDayCol).ActivityID().isEmpty() &&
            main->msgSched->TextMatrix(r, gFirstDayCol).trimmed().isEmpty())
            row = r;
    ASSERT_GT(row, 0);
    main->Setup_Tolvik(*gCells.Ref(row, gFirstDayCol), "M");
    QString typed;
    DialogDriver driver(act::actCmdSchedule, [&] {
        const bool filled = QTest::qWaitFor(
            [&] { return hooks::Focused() == "Regarding" && HandedOver() && !TolvikRuns(); }, kTolvikMs);
        EXPECT_TRUE(filled);
        EXPECT_EQ(hooks::Selected(), "Handed over") << "Tolvik's last keys select the whole regarding";
        input.Key("x", true);
        input.Key("x", false);
        (void)QTest::qWaitFor([&] { return hooks::Field("Regarding") != "Handed over"; }, 5000);
        typed = hooks::Field("Regarding");
        EXPECT_EQ(hooks::Press("Cancel"), "");
    });
    gActApp->Command(act::actCmdSchedule);
    ASSERT_TRUE(driver.Opened());
    EXPECT_EQ(typed, "x");
    EXPECT_EQ(boxes.Count(), 0);
}

// "Edit Recurring Settings...": the hand-over says so, the main window selects the series in ACT!
// and starts Tolvik, and ACT!'s edit dialog ends on its "Recurring" tab with nothing changed.
TEST_F(TolvikRoadTest, EditRecurringSettingsEndsOnTheRecurringTabWithNothingChanged) {
    StartWithTolvik();
    if (IsSkipped()) return;
    QString series;
    auto t = db.Activity();
    for (auto it = gGridIDs.begin(); it != gGridIDs.end() && series.isEmpty(); ++it)
        if (t->Goto(it.key()) && t->isRecurring() && !t->Data(act::fldActyContact).toString().isEmpty())
            series = it.key();
    ASSERT_FALSE(series.isEmpty());
    ASSERT_TRUE(t->Goto(series));
    const QStringList typeNames = {"Call", "Meeting", "To-do"};
    const QString regarding = t->Data(act::fldActyRegarding).toString();
    const QString duration = t->Data(act::fldActyDuration).toString();
    const QString type = typeNames.value(t->Data(act::fldActyType).toInt());
    const QString priority = act::PriorityNames().value(t->Data(act::fldActyPriority).toInt());
    const rt::DateTime start = t->Data(act::fldActyStart).value<rt::DateTime>();
    const int kind = t->recurringType(), frequency = t->GetRecurringFrequency();

    reg.SaveSetting("Activity", "RecurringEdit", "1");
    DialogDriver driver(act::actCmdEdit, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return hooks::Tab() == "Recurring" && HandedOver(); }, kTolvikMs));
        EXPECT_EQ(hooks::Tab(), "Recurring");
        EXPECT_EQ(hooks::Field("Regarding"), regarding);
        EXPECT_EQ(hooks::Field("Duration"), duration);
        EXPECT_EQ(hooks::Field("Type"), type);
        EXPECT_EQ(hooks::Field("Priority"), priority);
        EXPECT_EQ(hooks::Press("OK"), "");
    });
    EXPECT_TRUE(main->Select_and_Launch_Command(series, act::actCmdEdit, true, false, true));
    ASSERT_TRUE(driver.Opened());
    // OK wrote back what the dialog held: the series is as it was.
    auto after = db.Activity();
    ASSERT_TRUE(after->Goto(series));
    EXPECT_EQ(after->recurringType(), kind);
    EXPECT_EQ(after->GetRecurringFrequency(), frequency);
    EXPECT_EQ(after->Data(act::fldActyStart).value<rt::DateTime>(), start);
    EXPECT_EQ(after->Data(act::fldActyRegarding).toString(), regarding);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

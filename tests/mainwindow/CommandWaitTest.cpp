// The main window while ACT!'s dialog is open, with real clicks on an X display of the test's own
// (bare and under a window manager): what the user does to the waiting window meanwhile is
// dropped, the pointer is the hourglass, and ACT!'s dialog stays above the window.
#include "CommandLaunchFixture.h"
#include "GridMouse.h"
#include "schedule/clsMsgSchedCell.h"
#include "tests/support/ProbeWindow.h"
#include "tests/support/RealInput.h"
#include <QAbstractNativeEventFilter>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

namespace {

using namespace kvtest;

// Counts the button presses the server hands to this program, before Qt does anything with them.
class PressCounter : public QAbstractNativeEventFilter {
public:
    PressCounter() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~PressCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // A core ButtonPress, or the input extension's (a generic event whose type is at byte 8).
        constexpr std::uint8_t kButtonPress = 4, kGenericEvent = 35;
        if (type != "xcb_generic_event_t") return false;
        const auto* bytes = static_cast<const std::uint8_t*>(message);
        const std::uint8_t kind = bytes[0] & 0x7f;
        if (kind == kButtonPress || (kind == kGenericEvent && (bytes[8] | bytes[9] << 8) == kButtonPress))
            ++presses;
        return false;
    }
    int presses = 0;
};

class CommandWaitTest : public CommandLaunchTest {
protected:
    // The grid on the screen, wide enough for the whole week.
    void ShowWindow(RealInput& input) {
        ASSERT_TRUE(WaitForWindowManager());
        main->resize(1400, 1000);
        main->showNormal();
        main->raise();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        ASSERT_TRUE(WaitUntilPlaced(input, *main));
        grid::FlexGrid& g = *main->msgSched;
        QTRY_VERIFY_WITH_TIMEOUT(g.ColPos(g.Cols() - 1) + g.ColWidth(g.Cols() - 1) <= g.Width(), 10000);
    }
    // Free cells, each on the screen.
    std::vector<QPoint> FreeCells() {
        grid::FlexGrid& g = *main->msgSched;
        std::vector<QPoint> out; // (row, col)
        for (int c = gFirstDayCol; c < g.Cols(); ++c)
            for (int r = 1; r < g.Rows(); ++r) {
                if (!gCells(r, c).ActivityID().isEmpty() || !gCells(r, c).DependsOnActivity().isEmpty() ||
                    !g.TextMatrix(r, c).trimmed().isEmpty())
                    continue;
                if (g.RowPos(r) + g.RowHeight(r) > g.Height()) break;
                out.emplace_back(r, c);
            }
        return out;
    }
    // The middle of a cell on the screen now (a window manager may have moved the window).
    QPoint OnScreen(QPoint cell) {
        grid::FlexGrid& g = *main->msgSched;
        return g.mapToGlobal(CellMiddle(g, cell.x(), cell.y()));
    }
};

// Double-click free cell A: ACT!'s "Schedule Activity" opens. A double-click on free cell B while
// it is open does nothing, then or later: one dialog, one hand-over and one Tolvik.
TEST_F(CommandWaitTest, ADoubleClickWhileActsDialogIsOpenIsDropped) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    RealInput input;
    ASSERT_TRUE(input.IsOpen());
    WatchStarts();
    Start(true);
    ShowWindow(input);
    const auto free = FreeCells();
    ASSERT_GE(free.size(), 2u);
    auto t = db.Activity();
    int before = 0;
    for (t->MoveFirst(); !t->isEOF(); t->MoveNext())
        ++before;

    // Cell A: the first free cell the window shows on top.
    QPoint a;
    for (const QPoint cell : free)
        if (a.isNull() && input.TopAt(main->winId(), OnScreen(cell))) a = cell;
    ASSERT_FALSE(a.isNull());
    PressCounter counter;
    int dialogs = 0;
    bool hourglass = false, dialogShown = false, clickedB = false, reachedB = false,
         coveredAfterClick = false;
    DialogDriver driver(act::actCmdSchedule, [&] {
        ++dialogs;
        hourglass =
            QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // On the screen, above the window, before the user turns to the window.
        unsigned long dialog = 0;
        dialogShown = QTest::qWaitFor(
            [&] {
                dialog = input.WindowTitled("Schedule Activity");
                return dialog && input.StackedAbove(dialog, main->winId());
            },
            10000);
        // Cell B: another free cell where no window (ACT!'s dialog, its frame) covers the window.
        // The window manager may still be raising ACT!'s frame with its dialog: a click that
        // lands on it is made again where the window shows now.
        for (int attempt = 0; attempt < 3 && !reachedB; ++attempt) {
            QPoint at;
            for (const QPoint cell : free)
                if (cell != a && at.isNull() && input.TopAt(main->winId(), OnScreen(cell)))
                    at = OnScreen(cell);
            if (at.isNull()) continue;
            clickedB = true;
            const int pressed = counter.presses;
            input.DoubleClick(at);
            reachedB = QTest::qWaitFor([&] { return counter.presses >= pressed + 2; }, 3000);
        }
        // A window manager raises what is clicked; the dialog must stay above.
        (void)QTest::qWaitFor(
            [&] { return (coveredAfterClick = !input.StackedAbove(dialog, main->winId())); }, 1000);
        EXPECT_EQ(hooks::Press("Cancel"), "");
    });
    // Whatever opens, nothing hangs the run.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] { hooks::Press("Cancel"); });
    rescue.start(30000);
    input.DoubleClick(OnScreen(a));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs > 0 && hooks::OpenCommand() == 0; }, 20000));
    // What was held back would run now: give it the time to show.
    (void)QTest::qWaitFor([&] { return dialogs > 1; }, 3000);

    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(clickedB);
    EXPECT_TRUE(reachedB) << "the clicks on B reached the window while the dialog was open";
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(started.size(), 1u); // one hand-over, one Tolvik
    EXPECT_TRUE(hourglass);
    EXPECT_FALSE(coveredAfterClick);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    int after = 0;
    for (t->MoveFirst(); !t->isEOF(); t->MoveNext())
        ++after;
    EXPECT_EQ(after, before);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

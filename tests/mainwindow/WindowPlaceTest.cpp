// The window's place under a window manager, on a display of the test's own: a stored placement
// larger than the screen comes back with the whole frame on the screen; a window quit maximized
// (maximized and restored by double-clicks on its title bar, quit from the File menu) comes
// back maximized and is restored to its own size and place.
#include "MainWindowFixture.h"
#include "RealMenus.h"
#include "tests/support/ProbeWindow.h"
#include "tests/support/RealInput.h"
#include <QGuiApplication>
#include <QScreen>
#include <array>

namespace {

using namespace kvtest;
using Placement = std::array<QString, 4>;

class WindowPlaceTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (!WindowManagerAsked()) GTEST_SKIP() << "needs a window manager's frame";
        ASSERT_TRUE(input.IsOpen());
        ASSERT_TRUE(WaitForWindowManager());
    }
    void Store(const Placement& p) {
        for (int i = 0; i < 4; ++i)
            reg.SaveSetting("Settings", kNames[i], p[std::size_t(i)]);
    }
    Placement Stored() {
        Placement p;
        for (int i = 0; i < 4; ++i)
            p[std::size_t(i)] = reg.GetSetting("Settings", kNames[i]);
        return p;
    }
    Placement Current() const {
        return {QString::number(main->Left()), QString::number(main->Top()), QString::number(main->Width()),
                QString::number(main->Height())};
    }
    // One start of the program, shown where the window manager put it and activated by it.
    void StartShown() {
        ResetScheduleState();
        Load();
        ASSERT_FALSE(main->Unloaded());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !main->Seam().Loading; }, 10000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        ASSERT_TRUE(WaitUntilPlaced(input, *main));
    }
    QRect Frame() { return input.FrameRect(main->winId()); }
    bool Framed() { return Frame() != QRect(input.Origin(main->winId()), main->size()); }
    // A double-click on the middle of the title bar: the window manager maximizes or restores.
    void DoubleClickTitle() {
        const QRect frame = Frame();
        const int clientTop = input.Origin(main->winId()).y();
        ASSERT_GT(clientTop, frame.top()) << "a title bar above the window";
        input.DoubleClick(QPoint(frame.center().x(), (frame.top() + clientTop) / 2));
    }

    static constexpr const char* kNames[4] = {"Left", "Top", "Width", "Height"};
    RealInput input;
};

TEST_F(WindowPlaceTest, APlacementLargerThanTheScreenComesBackWithItsFrameOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int tpx = grid::FlexGrid::TwipsPerPixelX(), tpy = grid::FlexGrid::TwipsPerPixelY();
    Store({QString::number((area.left() + 40) * tpx), QString::number((area.top() + 30) * tpy),
           QString::number((area.width() + 300) * tpx), QString::number((area.height() + 200) * tpy)});
    ASSERT_TRUE(StartAct());
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Framed(); }, 10000));
    // The frame settles where the fitting put it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(Frame()); }, 10000))
        << "the frame lies at " << Frame().x() << "," << Frame().y() << " " << Frame().width() << "x"
        << Frame().height() << ", the screen's free area is " << area.width() << "x" << area.height();
    EXPECT_TRUE(WaitUntilPlaced(input, *main));
    EXPECT_TRUE(area.contains(Frame()));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(WindowPlaceTest, AWindowQuitMaximizedComesBackToItsOwnSizeWhenRestored) {
    const Placement normal = {"3000", "2250", "12000", "9000"}; // 200,150 and 800x600 at 96 dots per inch
    Store(normal);
    ASSERT_TRUE(StartAct());
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Framed(); }, 10000));
    ASSERT_TRUE(WaitUntilPlaced(input, *main));
    ASSERT_EQ(Current(), normal) << "the stored placement applied";
    const QRect normalFrame = Frame();

    ASSERT_NO_FATAL_FAILURE(DoubleClickTitle());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return main->isMaximized() && Frame().width() > normalFrame.width(); }, 10000));
    ASSERT_TRUE(WaitUntilPlaced(input, *main));
    ASSERT_TRUE(ChooseFromMenu(input, *main->menuBar(), *main->mnuFile, *main->mnuExit));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->Unloaded(); }, 10000));
    EXPECT_EQ(reg.GetSetting("Settings", "WindowState"), "2");
    EXPECT_EQ(Stored(), normal) << "the placement it is restored to";
    main.reset();

    // The next start: maximized, and a double-click restores the window's own size and place.
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return main->isMaximized() && Frame().width() > normalFrame.width(); }, 10000));
    ASSERT_TRUE(WaitUntilPlaced(input, *main));
    ASSERT_NO_FATAL_FAILURE(DoubleClickTitle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isMaximized(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame() == normalFrame; }, 10000))
        << "restored to " << Frame().width() << "x" << Frame().height() << ", was " << normalFrame.width()
        << "x" << normalFrame.height();
    EXPECT_TRUE(WaitUntilPlaced(input, *main));
    EXPECT_EQ(Current(), normal);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

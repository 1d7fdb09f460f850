// The window's placement stored at the unload comes back unchanged at the next start. This suite
// runs on the offscreen platform, which puts a frame around every window once it is shown, as a
// window manager does; plain Xvfb without one has no frame and would hide a frame added twice.
#include "MainWindowFixture.h"
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <array>

namespace {

// Before the QApplication of the test main is made; a platform named by the caller (xcb under a
// real window manager) is kept.
[[maybe_unused]] const bool kPlatformChosen =
    qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qputenv("QT_QPA_PLATFORM", "offscreen");

using kvtest::MainWindowTest;
using Placement = std::array<QString, 4>;

class PlacementRoundTripTest : public MainWindowTest {
protected:
    Placement Stored() {
        return {reg.GetSetting("Settings", "Left"), reg.GetSetting("Settings", "Top"),
                reg.GetSetting("Settings", "Width"), reg.GetSetting("Settings", "Height")};
    }
    // One run of the program: start, shown with its frame, "Exit".
    void StartAndExit() {
        ResetScheduleState();
        Load();
        ASSERT_FALSE(main->Unloaded());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        ASSERT_NE(main->frameGeometry().size(), main->geometry().size()) << "no frame to test with";
        main->mnuExit->trigger();
        ASSERT_TRUE(main->Unloaded());
        main.reset();
    }
};

TEST_F(PlacementRoundTripTest, StoredPlacementComesBackAtEveryStart) {
    const Placement original = {"1200", "900", "9000", "6000"}; // whole pixels at 96 dots per inch
    for (int i = 0; i < 4; ++i)
        reg.SaveSetting("Settings", QStringList{"Left", "Top", "Width", "Height"}[i], original[i]);
    ASSERT_TRUE(StartAct());
    for (int run = 1; run <= 3; ++run) {
        ASSERT_NO_FATAL_FAILURE(StartAndExit());
        EXPECT_EQ(Stored(), original) << "run " << run;
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// A placement stored on a larger screen comes back inside this one's free area; what is stored
// stays as it was until the user moves or resizes the window.
TEST_F(PlacementRoundTripTest, APlacementLargerThanTheScreenComesBackInsideIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int tpx = grid::FlexGrid::TwipsPerPixelX(), tpy = grid::FlexGrid::TwipsPerPixelY();
    const Placement original = {
        QString::number((area.right() - 100) * tpx), QString::number((area.top() + 50) * tpy),
        QString::number((area.width() + 300) * tpx), QString::number((area.height() + 200) * tpy)};
    for (int i = 0; i < 4; ++i)
        reg.SaveSetting("Settings", QStringList{"Left", "Top", "Width", "Height"}[i], original[i]);
    ASSERT_TRUE(StartAct());
    const auto start = [&] {
        ResetScheduleState();
        Load();
        ASSERT_FALSE(main->Unloaded());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    };
    const auto exit = [&] {
        main->mnuExit->trigger();
        ASSERT_TRUE(main->Unloaded());
        main.reset();
    };

    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(area.contains(main->frameGeometry())) << "the close box and scroll bars in reach";
    ASSERT_NO_FATAL_FAILURE(exit());
    EXPECT_EQ(Stored(), original) << "left where it was put";

    ASSERT_NO_FATAL_FAILURE(start());
    main->resize(main->width() - 50, main->height() - 40); // the user's
    const Placement resized = {QString::number(main->Left()), QString::number(main->Top()),
                               QString::number(main->Width()), QString::number(main->Height())};
    ASSERT_NO_FATAL_FAILURE(exit());
    EXPECT_EQ(Stored(), resized);
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

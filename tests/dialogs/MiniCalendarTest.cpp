// The mini calendar of "Pick a date...": where it opens, its caption strip and close box, the
// date it hands back, and the position it remembers.
#include "dialogs/frmMiniCalendar.h"
#include "platform/grid/FlexGrid.h"
#include "schedule/MainWindowSeam.h"
#include "settings/CRegSettings.h"
#include "tests/support/TestSupport.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Stored positions are in twips, so tests convert; a place of 80 pixels is saved as 80 * Tpy().
int Tpx() {
    return grid::FlexGrid::TwipsPerPixelX();
}
int Tpy() {
    return grid::FlexGrid::TwipsPerPixelY();
}

// Sends the event straight to the widget at a local point, with the screen point derived from it.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The same with the pointer given on the screen, as a real pointer moves.
void SendMouseAt(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button,
                 Qt::MouseButtons buttons) {
    // The local point is recomputed from where the window is now, so the same screen point maps to
    // a new local point once the window has moved.
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The day cell of the month shown whose number is `day` (days 10 to 20 appear once only).
QPoint DayCell(QCalendarWidget* calendar, int day, QTableView** view) {
    *view = calendar->findChild<QTableView*>();
    if (!*view) return {};
    QAbstractItemModel* model = (*view)->model();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString() == QString::number(day))
                return (*view)->visualRect(model->index(r, c)).center();
    return {};
}

class MiniCalendarTest : public ::testing::Test {
protected:
    kvtest::TempEnv env;
    CRegSettings reg;
    // The seam of a window that owns the calendar: the calendar sees nothing else of it.
    QWidget window;
    frmMainParts parts;
    MainWindowSeam main{parts};

    // The window must be set before Open, because the calendar is built from the seam.
    MiniCalendarTest() { parts.Window = &window; }

    std::unique_ptr<frmMiniCalendar> Open(QDate on) {
        // The calendar opens on MiniCalDate, so it is set before construction.
        main.MiniCalDate = rt::DateTime::FromDate(on);
        auto calendar = std::make_unique<frmMiniCalendar>(main);
        calendar->show();
        // Waits until the window is shown, so that pos() and width() are settled before the
        // checks.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(calendar.get()));
        return calendar;
    }
};

TEST_F(MiniCalendarTest, OpensOnTheGivenDateAtTheStoredPlace) {
    reg.SaveSetting("Settings", "MiniCalTop", QString::number(80 * Tpy()));
    reg.SaveSetting("Settings", "MiniCalLeft", QString::number(150 * Tpx()));
    auto calendar = Open(QDate(2023, 11, 17));
    EXPECT_TRUE(calendar->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(calendar->mvwMonth->selectedDate(), QDate(2023, 11, 17));
    EXPECT_EQ(calendar->mvwMonth->monthShown(), 11);
    // 150 * Tpx() twips stored comes back as 150 pixels.
    EXPECT_EQ(calendar->pos(), QPoint(150, 80));
    // The close box sits at the right end of the 8-pixel strip.
    const int W = calendar->width();
    // The close box spans 6 pixels, from W - 7 to W - 1, across rows 1 to 7 of the strip.
    EXPECT_EQ(calendar->CloseBox().left, W - 7);
    EXPECT_EQ(calendar->CloseBox().top, 1);
    EXPECT_EQ(calendar->CloseBox().right, W - 1);
    EXPECT_EQ(calendar->CloseBox().bottom, 7);
}

TEST_F(MiniCalendarTest, DefaultPlaceIs500TwipsEach) {
    auto calendar = Open(QDate(2024, 6, 12));
    // Integer division: at 15 twips per pixel, 500 twips gives 33 pixels.
    EXPECT_EQ(calendar->pos(), QPoint(500 / Tpx(), 500 / Tpy()));
}

TEST_F(MiniCalendarTest, CloseBoxCancelsAndRemembersThePlace) {
    main.MiniCalCancelled = false;
    reg.SaveSetting("Settings", "MiniCalTop", QString::number(60 * Tpy()));
    reg.SaveSetting("Settings", "MiniCalLeft", QString::number(90 * Tpx()));
    auto calendar = Open(QDate(2024, 6, 12));
    const rt::DateTime before = main.GoToDate;
    const auto box = calendar->CloseBox();
    // The press alone closes the calendar; no release is sent.
    SendMouse(calendar.get(), QEvent::MouseButtonPress, {box.left + 2, box.top + 2}, Qt::LeftButton,
              Qt::LeftButton);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(calendar->result(), QDialog::Rejected);
    EXPECT_TRUE(main.MiniCalCancelled);
    EXPECT_EQ(main.GoToDate, before);
    // The remembered place is saved again unchanged: 60 pixels back to 60 * Tpy() twips.
    EXPECT_EQ(reg.GetSetting("Settings", "MiniCalTop"), QString::number(60 * Tpy()));
    EXPECT_EQ(reg.GetSetting("Settings", "MiniCalLeft"), QString::number(90 * Tpx()));
}

TEST_F(MiniCalendarTest, RightButtonAndPressesOutsideTheBoxDoNotClose) {
    auto calendar = Open(QDate(2024, 6, 12));
    const auto box = calendar->CloseBox();
    SendMouse(calendar.get(), QEvent::MouseButtonPress, {box.left + 2, box.top + 2}, Qt::RightButton,
              Qt::RightButton);
    EXPECT_TRUE(calendar->isVisible());
    // A left press and release 3 pixels left of the box, still in the strip, starts no close.
    SendMouse(calendar.get(), QEvent::MouseButtonPress, {box.left - 3, 3}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(calendar.get(), QEvent::MouseButtonRelease, {box.left - 3, 3}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(calendar->isVisible());
}

// Dragging the strip moves the window itself: no window manager needs to take part.
TEST_F(MiniCalendarTest, CaptionStripMovesTheWindowAndDateClickAnswers) {
    reg.SaveSetting("Settings", "MiniCalTop", QString::number(100 * Tpy()));
    reg.SaveSetting("Settings", "MiniCalLeft", QString::number(100 * Tpx()));
    auto calendar = Open(QDate(2024, 2, 3));
    const QPoint start = calendar->pos();
    // (20, 4) lies inside the 8-pixel strip and left of the close box.
    const QPoint grab = calendar->mapToGlobal(QPoint(20, 4));
    SendMouseAt(calendar.get(), QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    SendMouseAt(calendar.get(), QEvent::MouseMove, grab + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    // The window follows the pointer by the same offset during the drag, before the button is
    // released.
    EXPECT_EQ(calendar->pos(), start + QPoint(30, 20));
    SendMouseAt(calendar.get(), QEvent::MouseMove, grab + QPoint(45, 40), Qt::NoButton, Qt::LeftButton);
    SendMouseAt(calendar.get(), QEvent::MouseButtonRelease, grab + QPoint(45, 40), Qt::LeftButton,
                Qt::NoButton);
    EXPECT_EQ(calendar->pos(), start + QPoint(45, 40));
    // A move without the button held is no drag.
    SendMouseAt(calendar.get(), QEvent::MouseMove, grab, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(calendar->pos(), start + QPoint(45, 40));

    // Preset to true so that a date click can be seen clearing it.
    main.MiniCalCancelled = true;
    QTableView* view = nullptr;
    // Day 14 appears once in any month, so the cell found is in February.
    const QPoint cell = DayCell(calendar->mvwMonth, 14, &view);
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_FALSE(main.MiniCalCancelled);
    EXPECT_EQ(main.GoToDate.Date(), QDate(2024, 2, 14));
    // The place is saved in twips from the final pixel position, for example (start.y() + 40) *
    // Tpy().
    EXPECT_EQ(reg.GetSetting("Settings", "MiniCalTop"), QString::number((start.y() + 40) * Tpy()));
    EXPECT_EQ(reg.GetSetting("Settings", "MiniCalLeft"), QString::number((start.x() + 45) * Tpx()));
}

TEST_F(MiniCalendarTest, EscapeCountsAsCancel) {
    main.MiniCalCancelled = false;
    auto calendar = Open(QDate(2024, 6, 12));
    // Escape closes the calendar the same way the close box does, marking it cancelled.
    QTest::keyClick(calendar.get(), Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_TRUE(main.MiniCalCancelled);
}

} // namespace

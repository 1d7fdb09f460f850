// Moving the displayed period and switching views from the controls above the grid, against a
// real stand-in ACT!: "<<" and ">>" over days off, Daily and Weekly keeping the current day, the
// "Jump to:" list with the mini calendar, AM and PM, and the two reset items of the popup menu.
#include "MainWindowFixture.h"
#include "dialogs/frmMiniCalendar.h"
#include "mainwindow/JumpTo.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/app/AppObject.h"
#include "platform/grid/FlexGrid.h"
#include "schedule/GridLayout.h"
#include "schedule/clsMsgSchedCell.h"
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using kvtest::MainWindowTest;

// Helpers over the main-window fixture that drive the controls above the grid and read back the
// shared schedule globals (gFirstDate, gLastDate, gNbDays, gCurrentCell) that the window updates
// as it moves.
class NavigationTest : public MainWindowTest {
protected:
    void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    void Choose(const QString& entry) {
        const int i = main->cboGoTo->findText(entry);
        // The ASSERT only leaves this helper, so callers wrap Choose in ASSERT_NO_FATAL_FAILURE to
        // stop the test when an entry is missing from the list.
        ASSERT_GE(i, 0) << entry.toStdString();
        main->cboGoTo->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the signal is emitted by hand to run the window's jump handler.
        emit main->cboGoTo->activated(i);
    }
    // The day of the month in the title of the first day column.
    QString FirstTitle() const { return main->msgSched->TextMatrix(0, gFirstDayCol); }
    // gHiddenDays holds weekday numbers as text, Sunday being 1 and Saturday 7 as the tests' days
    // off show, so a Saturday is off when it contains "7".
    static bool Off(rt::DateTime d) { return gHiddenDays.contains(QString::number(rt::Weekday(d))); }
    // The view switches take their day from the current cell, so pointing it at row 1 of a column
    // picks that column's day without a mouse press on the grid.
    void PointCurrentCellAt(int col) {
        gCurrentCell = gCells.Ref(1, col);
        gCurrentCell->Initialize(1, col, QString(), QString());
    }
};

// Daily view through the registry, Sunday (1) and Saturday (7) off in the settings file; start-up
// must not land on a day off.
TEST_F(NavigationTest, PreviousAndNextSkipDaysOffInTheDailyView) {
    reg.SaveSetting("Settings", "WeeklyView", "0");
    ASSERT_NO_FATAL_FAILURE(WriteIni("DaysOff", "1", "1"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("DaysOff", "7", "1"));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(gNbDays, 1);
    ASSERT_FALSE(Off(gFirstDate));
    // Choosing "Today" moves the list off its empty entry, so the check that a click sets the
    // index back to 0 tests something.
    ASSERT_NO_FATAL_FAILURE(Choose("Today"));
    std::vector<rt::DateTime> seen{gFirstDate};
    for (int i = 0; i < 8; ++i) {
        const rt::DateTime before = gFirstDate;
        Click(main->cmdNext);
        EXPECT_EQ(main->cboGoTo->currentIndex(), 0) << "the list goes back to its empty entry";
        EXPECT_FALSE(Off(gFirstDate));
        // Friday to Monday skips the weekend; any other day moves one day.
        EXPECT_EQ(gFirstDate - before, rt::Weekday(before) == 6 ? 3.0 : 1.0);
        EXPECT_EQ(gLastDate, gFirstDate);
        EXPECT_TRUE(FirstTitle().endsWith(" " + QString::number(rt::Day(gFirstDate))))
            << FirstTitle().toStdString();
        EXPECT_EQ(main->lblYear->text(), QString::number(rt::Year(gFirstDate)));
        seen.push_back(gFirstDate);
    }
    // seen holds nine dates, the start plus one per Next click; seen[8] is the current date, so
    // walking i from 7 down to 0 checks that each Previous click undoes one Next over the same
    // skipped days.
    for (int i = 7; i >= 0; --i) {
        Click(main->cmdPrevious);
        EXPECT_EQ(gFirstDate, seen[std::size_t(i)]) << "back over the same days";
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// No WeeklyView setting is written, so the window starts in the weekly view; the days off must not
// shorten or shift the seven-day step.
TEST_F(NavigationTest, WeeklyViewMovesExactlySevenDays) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("DaysOff", "1", "1"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("DaysOff", "7", "1"));
    ASSERT_NO_FATAL_FAILURE(Start());
    const rt::DateTime first = gFirstDate;
    Click(main->cmdPrevious);
    // One Previous click gives the week before: first - 7 through first - 1.
    EXPECT_EQ(gFirstDate, first - 7);
    EXPECT_EQ(gLastDate, first - 1);
    Click(main->cmdNext);
    Click(main->cmdNext);
    // Two Next clicks from there give first + 7 through first + 13.
    EXPECT_EQ(gFirstDate, first + 7);
    EXPECT_EQ(gLastDate, first + 13);
    EXPECT_TRUE(FirstTitle().endsWith(" " + QString::number(rt::Day(gFirstDate))));
    // The days off of the new week stay hidden and the shape stays.
    EXPECT_EQ(main->msgSched->Cols(), gFirstDayCol + 7);
    // A column is hidden by a zero width exactly when its day is off; DayOfCol gives the date a
    // day column shows.
    for (int c = gFirstDayCol; c < main->msgSched->Cols(); ++c)
        EXPECT_EQ(main->msgSched->ColWidth(c) == 0, Off(DayOfCol(c))) << c;
    EXPECT_EQ(boxes.Count(), 0);
}

// Starts in the weekly view; the Daily button shows the current cell's day and the Weekly button
// shows the week around it again.
TEST_F(NavigationTest, DailyAndWeeklyKeepTheCurrentDay) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(gNbDays, 7);
    const rt::DateTime week = gFirstDate;
    const rt::DateTime day = gFirstDate + 3;
    PointCurrentCellAt(gFirstDayCol + 3);

    // chkView[0] is Daily and chkView[1] Weekly; the two behave as a pair, one checked at a time.
    Click(main->chkView[0]);
    EXPECT_TRUE(main->chkView[0]->isChecked());
    EXPECT_FALSE(main->chkView[1]->isChecked());
    EXPECT_EQ(gNbDays, 1);
    EXPECT_EQ(gFirstDate, day);
    EXPECT_EQ(gLastDate, day);
    // In the daily view the grid has one day column, and the cursor and gCurrentCell move to its
    // first row.
    EXPECT_EQ(main->msgSched->Cols(), gFirstDayCol + 1);
    EXPECT_EQ(main->msgSched->Row(), 1);
    EXPECT_EQ(main->msgSched->Col(), gFirstDayCol);
    EXPECT_EQ(gCurrentCell, gCells.Ref(1, gFirstDayCol));

    Click(main->chkView[1]);
    EXPECT_FALSE(main->chkView[0]->isChecked());
    EXPECT_TRUE(main->chkView[1]->isChecked());
    EXPECT_EQ(gNbDays, 7);
    // Going back to weekly gives the week that holds day, which starts on week again, not on day.
    EXPECT_EQ(gFirstDate, week);
    EXPECT_EQ(gLastDate, week + 6);
    EXPECT_EQ(main->msgSched->Cols(), gFirstDayCol + 7);

    // Clicking the checked button unchecks it and leaves the view; the next click switches.
    Click(main->chkView[1]);
    EXPECT_FALSE(main->chkView[0]->isChecked());
    EXPECT_FALSE(main->chkView[1]->isChecked());
    EXPECT_EQ(gNbDays, 7);
    EXPECT_EQ(gFirstDate, week);
    // While neither button is checked the view stays weekly, so the next Daily click again takes
    // its day from the current cell: column + 5 gives week + 5.
    PointCurrentCellAt(gFirstDayCol + 5);
    Click(main->chkView[0]);
    EXPECT_EQ(gNbDays, 1);
    EXPECT_EQ(gFirstDate, week + 5);
    EXPECT_EQ(boxes.Count(), 0);
}

// A double-click on a column title switches through Switch_View.
TEST_F(NavigationTest, SwitchViewAroundAColumn) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const rt::DateTime week = gFirstDate;
    // Switch_View takes the column as a 16-bit number; in the weekly view a column gives the daily
    // view of its day, and in the daily view it gives the week again.
    main->Switch_View(static_cast<std::int16_t>(gFirstDayCol + 4));
    EXPECT_TRUE(main->chkView[0]->isChecked());
    EXPECT_FALSE(main->chkView[1]->isChecked());
    EXPECT_EQ(gNbDays, 1);
    EXPECT_EQ(gFirstDate, week + 4);
    main->Switch_View(static_cast<std::int16_t>(gFirstDayCol));
    EXPECT_FALSE(main->chkView[0]->isChecked());
    EXPECT_TRUE(main->chkView[1]->isChecked());
    EXPECT_EQ(gNbDays, 7);
    EXPECT_EQ(gFirstDate, week);
    EXPECT_EQ(boxes.Count(), 0);
}

// Only Saturday is off; its column still exists in the weekly view with zero width, so the loop
// can find it.
TEST_F(NavigationTest, DailyViewOfADayOffShowsTheNextDay) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("DaysOff", "7", "1"));
    ASSERT_NO_FATAL_FAILURE(Start());
    int saturday = -1;
    for (int c = gFirstDayCol; c < main->msgSched->Cols(); ++c)
        if (rt::Weekday(DayOfCol(c)) == 7) saturday = c;
    ASSERT_GE(saturday, 0);
    const rt::DateTime sunday = DayOfCol(saturday) + 1;
    PointCurrentCellAt(saturday);
    // The daily view of a day off moves forward to the next day that is not off; Sunday is not off
    // here, so it is the Saturday plus one.
    Click(main->chkView[0]);
    EXPECT_EQ(gFirstDate, sunday);
}

TEST_F(NavigationTest, JumpsShowTheWholeWeekFromTheFirstDayOfTheWeek) {
    // "1stday" of 2 makes Monday the first day of the week, which the Weekday checks below expect.
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "1stday", "2")); // Monday
    ASSERT_NO_FATAL_FAILURE(Start());
    const rt::DateTime T = rt::Today();
    for (const QString entry :
         {"Today + 1 month", "1st of previous month", "Today - 1 year", "15th of next month"}) {
        ASSERT_NO_FATAL_FAILURE(Choose(entry));
        // The same function the window uses gives each entry's target, so the checks hold on any
        // day the test runs.
        const rt::DateTime target = *JumpTo::TargetDate(entry, T);
        EXPECT_EQ(rt::Weekday(gFirstDate), 2) << entry.toStdString();
        // The shown week must hold the target: first <= target < first + 7.
        EXPECT_LE(gFirstDate, target);
        EXPECT_GT(gFirstDate + 7, target);
        EXPECT_EQ(gLastDate, gFirstDate + 6);
        EXPECT_EQ(main->Seam().GoToDate, target);
        // The year label follows the target, not the first shown day, which can lie in the year
        // before when the week starts in late December.
        EXPECT_EQ(main->lblYear->text(), QString::number(rt::Year(target)));
        EXPECT_EQ(main->cboGoTo->currentText(), entry) << "the list keeps showing the entry";
        EXPECT_FALSE(main->KeepCellDims());
    }
    ASSERT_NO_FATAL_FAILURE(Choose("Today"));
    EXPECT_LE(gFirstDate, T);
    EXPECT_GT(gFirstDate + 7, T);
    EXPECT_EQ(rt::Weekday(gFirstDate), 2);
    EXPECT_EQ(gLastDate, gFirstDate + 6);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(NavigationTest, DailyJumpToADayOffShowsTheNextDayAndKeepsColumnWidths) {
    reg.SaveSetting("Settings", "WeeklyView", "0");
    const rt::DateTime T = rt::Today();
    // Computed before Start so the target's weekday can be written as a day off.
    const rt::DateTime target = *JumpTo::TargetDate("1st of next month", T);
    // The target itself is a day off.
    ASSERT_NO_FATAL_FAILURE(WriteIni("DaysOff", QString::number(rt::Weekday(target)), "1"));
    ASSERT_NO_FATAL_FAILURE(Start());
    main->msgSched->SetColWidth(gFirstDayCol, 150 * grid::FlexGrid::TwipsPerPixelX());
    ASSERT_NO_FATAL_FAILURE(Choose("1st of next month"));
    // Only one weekday is off, so target + 1 is never off and the daily view lands there.
    EXPECT_EQ(gFirstDate, target + 1);
    EXPECT_EQ(gLastDate, target + 1);
    EXPECT_EQ(main->msgSched->ColWidth(gFirstDayCol), 150 * grid::FlexGrid::TwipsPerPixelX())
        << "a jump keeps the sizes the user set";

    // Enter on the shown entry repeats the jump.
    main->Move_Start(5);
    ASSERT_NE(gFirstDate, target + 1);
    main->cboGoTo->setFocus();
    // Return in the list repeats the shown entry without a new choice.
    QTest::keyClick(main->cboGoTo, Qt::Key_Return);
    EXPECT_EQ(gFirstDate, target + 1);
    EXPECT_EQ(boxes.Count(), 0);
}

// A jump keeps the row heights the user set; when the settings file meanwhile holds another
// number of slots (the "Time Slots" dialog's save), the grid it lays out is new throughout: every
// row at the standard height, every row with its time.
TEST_F(NavigationTest, AJumpAfterTheSlotsChangedLaysOutEveryRowAtTheStandardHeight) {
    struct Case {
        const char* name;
        int addedSlots;
    };
    // The cases run one after another on the same window, so each count is relative to the
    // gNbSlots the previous jump left, e.g. "two slots fewer" starts from the layout with three
    // more.
    ASSERT_NO_FATAL_FAILURE(Start());
    grid::FlexGrid& g = *main->msgSched;
    for (const Case c : {Case{"same slots", 0}, Case{"three slots more", 3}, Case{"two slots fewer", -2}}) {
        SCOPED_TRACE(c.name);
        // A whole number of pixels in twips so the grid stores the height unchanged and the
        // equality can hold.
        const int userHeight = 110 * g.TwipsPerPixelY(); // whole pixels, as the grid keeps them
        g.SetRowHeight(1, userHeight);
        const int count = gNbSlots + c.addedSlots;
        ASSERT_NO_FATAL_FAILURE(WriteIni("Slots", "SlotsCount", QString::number(count)));
        // Choosing the same entry each time still jumps, because Choose always emits activated.
        ASSERT_NO_FATAL_FAILURE(Choose("1st of next month"));
        if (c.addedSlots == 0) {
            EXPECT_EQ(g.RowHeight(1), userHeight) << "a jump keeps the sizes the user set";
        } else {
            ASSERT_EQ(gNbSlots, count);
            // One title row plus gRowsPerSlot rows per slot.
            ASSERT_EQ(g.Rows(), count * gRowsPerSlot + 1);
            for (int r = 1; r < g.Rows(); ++r) {
                // Heights may differ from gStdRowHeight by up to one pixel's twips, the grid
                // keeping whole pixels.
                EXPECT_NEAR(g.RowHeight(r), gStdRowHeight, g.TwipsPerPixelY()) << "row " << r;
                EXPECT_FALSE(gRowTimes.value(r).isEmpty()) << "row " << r;
            }
        }
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// "Pick a date..." through the mini calendar: cancelled, picked, and where it opens.
TEST_F(NavigationTest, PickADate) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const rt::DateTime first = gFirstDate;
    QDate openedOn;
    bool hourglassWhileOpen = false;
    // The calendar opens modally inside Choose, so the action is queued on a zero timer before
    // Choose and runs in the dialog's event loop; act is copied into the timer's lambda because
    // onCalendar returns before it fires.
    auto onCalendar = [&](std::function<void(frmMiniCalendar*)> act) {
        QTimer::singleShot(0, [&, act] {
            // The calendar is found as the active modal widget; without one the test records a
            // failure instead of waiting forever.
            auto* calendar = qobject_cast<frmMiniCalendar*>(QApplication::activeModalWidget());
            if (!calendar) {
                ADD_FAILURE() << "no mini calendar open";
                return;
            }
            openedOn = calendar->mvwMonth->selectedDate();
            hourglassWhileOpen = QApplication::overrideCursor() != nullptr;
            act(calendar);
        });
    };

    // Closed by its close box: nothing changes and the list keeps "Pick a date...".
    onCalendar([](frmMiniCalendar* c) {
        const auto box = c->CloseBox();
        // Clicks two pixels inside the close box rectangle the calendar reports, as a user closing
        // it would.
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(box.left + 2, box.top + 2));
    });
    ASSERT_NO_FATAL_FAILURE(Choose("Pick a date..."));
    EXPECT_EQ(openedOn, QDate::currentDate());
    EXPECT_FALSE(hourglassWhileOpen) << "the date is picked with the normal pointer";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(main->Seam().MiniCalCancelled);
    EXPECT_EQ(gFirstDate, first);
    EXPECT_EQ(main->cboGoTo->currentText(), "Pick a date...");
    EXPECT_FALSE(main->KeepCellDims());

    // A date clicked: the week that holds it.
    const QDate picked = QDate::currentDate().addMonths(2);
    // Emits the calendar's clicked signal as a mouse click on that date would.
    onCalendar([picked](frmMiniCalendar* c) { emit c->mvwMonth->clicked(picked); });
    ASSERT_NO_FATAL_FAILURE(Choose("Pick a date..."));
    EXPECT_FALSE(main->Seam().MiniCalCancelled);
    EXPECT_EQ(main->Seam().GoToDate.Date(), picked);
    EXPECT_LE(gFirstDate.Date(), picked);
    EXPECT_GT((gFirstDate + 7).Date(), picked);

    // The next time it opens on that date; after a jump to today, on today.
    onCalendar([](frmMiniCalendar* c) { c->reject(); });
    ASSERT_NO_FATAL_FAILURE(Choose("Pick a date..."));
    // After a pick the calendar opens on the picked date; after the "Today" jump it opens on today
    // again.
    EXPECT_EQ(openedOn, picked);
    ASSERT_NO_FATAL_FAILURE(Choose("Today"));
    onCalendar([](frmMiniCalendar* c) { c->reject(); });
    ASSERT_NO_FATAL_FAILURE(Choose("Pick a date..."));
    EXPECT_EQ(openedOn, QDate::currentDate());
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(NavigationTest, MorningAndAfternoon) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // A window 300 pixels high makes the grid scroll, so the PM button has a row to scroll to.
    main->resize(main->width(), 300); // a grid that scrolls
    ASSERT_GT(main->PMRow(), 1);
    Click(main->chkAMPM[1]);
    EXPECT_TRUE(main->chkAMPM[1]->isChecked());
    EXPECT_FALSE(main->chkAMPM[0]->isChecked());
    // PM scrolls the top row down past the first one; AM brings row 1 back to the top.
    EXPECT_GT(main->msgSched->TopRow(), 1);
    Click(main->chkAMPM[0]);
    EXPECT_TRUE(main->chkAMPM[0]->isChecked());
    EXPECT_FALSE(main->chkAMPM[1]->isChecked());
    EXPECT_EQ(main->msgSched->TopRow(), 1);
    // Unchecking does nothing else.
    Click(main->chkAMPM[0]);
    EXPECT_FALSE(main->chkAMPM[0]->isChecked());
    EXPECT_EQ(main->msgSched->TopRow(), 1);
    EXPECT_EQ(boxes.Count(), 0);
}

// "Reset Column Width" in a week from Monday with Saturday and Sunday off: five columns get the
// standard width, the two days off stay hidden. "Reset Row Height" resets the current row.
TEST_F(NavigationTest, ResetColumnWidthAndRowHeight) {
    // Monday first with Sunday and Saturday off: the first five day columns are Monday to Friday
    // and the last two are hidden.
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "1stday", "2"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("DaysOff", "1", "1"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("DaysOff", "7", "1"));
    ASSERT_NO_FATAL_FAILURE(Start());
    const int tpx = grid::FlexGrid::TwipsPerPixelX(), tpy = grid::FlexGrid::TwipsPerPixelY();
    for (int c = gFirstDayCol; c < gFirstDayCol + 5; ++c)
        main->msgSched->SetColWidth(c, 40 * tpx);
    // The standard width is written after start-up, so the reset must read the settings file when
    // the command runs.
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "StdColWidth", QString::number(140 * tpx)));
    main->mnuResetColumnWidth->trigger();
    for (int c = gFirstDayCol; c < main->msgSched->Cols(); ++c)
        EXPECT_EQ(main->msgSched->ColWidth(c), c < gFirstDayCol + 5 ? 140 * tpx : 0) << c;

    main->msgSched->SetRow(5);
    main->msgSched->SetRowHeight(5, 20 * tpy);
    main->msgSched->SetRowHeight(6, 20 * tpy);
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "StdRowHeight", QString::number(70 * tpy)));
    main->mnuResetRowHeight->trigger();
    // Only the current row, 5, takes the standard height; row 6 keeps its 20 pixels.
    EXPECT_EQ(main->msgSched->RowHeight(5), 70 * tpy);
    EXPECT_EQ(main->msgSched->RowHeight(6), 20 * tpy);
    EXPECT_EQ(boxes.Count(), 0);
}

// Blanks one filled cell in the grid only; a full refresh reads the period from the database again
// and restores its text.
TEST_F(NavigationTest, FullRefreshReloadsThePeriod) {
    ASSERT_NO_FATAL_FAILURE(Start());
    int row = -1, col = -1;
    for (int r = 1; r < main->msgSched->Rows() && row < 0; ++r)
        for (int c = gFirstDayCol; c < main->msgSched->Cols(); ++c)
            if (!main->msgSched->TextMatrix(r, c).trimmed().isEmpty()) {
                row = r;
                col = c;
                break;
            }
    ASSERT_GE(row, 0);
    const QString text = main->msgSched->TextMatrix(row, col);
    main->msgSched->SetTextMatrix(row, col, QString());
    main->mnuFullRefresh->trigger();
    EXPECT_EQ(main->msgSched->TextMatrix(row, col), text);
    EXPECT_EQ(boxes.Count(), 0);
}

// "Quick Refresh" shows an activity that another program added to ACT! since the last load.
TEST_F(NavigationTest, QuickRefreshShowsAnActivityAddedMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // An empty cell of a user's row, and a contact to schedule there.
    int row = -1, col = -1;
    // Searches column by column for the first empty cell, which gives the day, time and user for
    // the new activity.
    for (int c = gFirstDayCol; c < main->msgSched->Cols() && row < 0; ++c)
        for (int r = 1; r < main->msgSched->Rows(); ++r)
            if (main->msgSched->TextMatrix(r, c).trimmed().isEmpty()) {
                row = r;
                col = c;
                break;
            }
    ASSERT_GE(row, 0);
    clsMsgSchedCell& cell = gCells(row, col);
    const QString userID = gUserIDs.value(cell.User());
    ASSERT_FALSE(userID.isEmpty());
    // A second connection to the database the window has open adds the activity outside the
    // window, as another program would.
    act::ActDatabase other;
    other.OpenEx(act::AppObject().GetOpenDBName());
    auto contacts = other.Contact();
    contacts->MoveFirst();
    const QString contactID = contacts->Data(act::fldContID).toString();
    const QString name = contacts->Data(act::fldContName).toString();
    auto activities = other.Activity();
    activities->Add();
    activities->SetData(act::fldActyType, 0);
    // The cell's day plus its slot's time value gives the activity's start.
    activities->SetData(act::fldActyStart, QVariant::fromValue(cell.DateDay() + cell.Time().Value()));
    activities->SetData(act::fldActyDuration, 30);
    activities->SetData(act::fldActyScheduledFor, userID);
    activities->SetData(act::fldActyContact, contactID);
    activities->SetData(act::fldActyRegarding, "Added elsewhere");
    activities->Update();
    other.Close();

    EXPECT_FALSE(main->msgSched->TextMatrix(row, col).contains(name));
    // The refresh must find the new activity and put its contact's name into that cell.
    main->mnuRefresh->trigger();
    EXPECT_TRUE(main->msgSched->TextMatrix(row, col).contains(name))
        << main->msgSched->TextMatrix(row, col).toStdString();
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

#pragma once
// The parts of the main window that the layout, colouring and loading routines work on (grid,
// user list, year label), around a clean schedule state with a private settings file.
#include "schedule/CalendarSetup.h"
#include "schedule/GridLayout.h"
#include "schedule/Startup.h"
#include "schedule/frmMainParts.h"
#include "tests/schedule/ScheduleFixture.h"
#include <QComboBox>
#include <QLabel>

namespace kvtest {

class LayoutTest : public ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        grid = std::make_unique<grid::FlexGrid>();
        users = std::make_unique<QComboBox>();
        year = std::make_unique<QLabel>();
        main.msgSched = grid.get();
        main.cboUsers = users.get();
        main.lblYear = year.get();
        // What start-up sets before the first rebuild, from the test's own settings file (the
        // tests choose the view and the rows mode in Build).
        Startup::ReadGridSettings();
        Startup::ReadHolidays(env.Dir());
    }

    // The view and the user rows as start-up leaves them, then the period of D and the rebuild.
    void Build(int nbDays, rt::DateTime D, const QStringList& userRows = {}) {
        gNbDays = nbDays;
        gOneRowPerUser = !userRows.isEmpty();
        gFirstDayCol = FirstDayColFor(gOneRowPerUser);
        users->clear();
        for (int i = 0; i < userRows.size(); ++i)
            users->addItem(userRows[i], i + 1);
        Initialize_Dates(main, D);
        Setup_Calendar(main, gFirstDate, gLastDate);
    }

    std::int32_t BackAt(int r, int c) {
        grid->SetRow(r);
        grid->SetCol(c);
        return grid->CellBackColor();
    }
    bool BoldAt(int r, int c) {
        grid->SetRow(r);
        grid->SetCol(c);
        return grid->CellFontBold();
    }

    std::unique_ptr<QComboBox> users;
    std::unique_ptr<QLabel> year;
    frmMainParts main;
};

} // namespace kvtest

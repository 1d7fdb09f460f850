// The "Filter..." button and the "Extra Fields..." and "Default Activity..." items of the running
// main window: each opens its dialog modally, owned by no window, and afterwards redraws as far
// as the dialog's flags ask. The grid's contents are checked against a full load made afterwards.
#include "GridMouse.h"
#include "MainWindowFixture.h"
#include "dialogs/ColorBox.h"
#include "dialogs/frmActivitySetting.h"
#include "dialogs/frmFields.h"
#include "dialogs/frmFilter.h"
#include "dialogs/frmLocations.h"
#include "dialogs/frmOptions.h"
#include "dialogs/frmTimeSlots.h"
#include "mainwindow/JumpTo.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/app/AppObject.h"
#include "schedule/ActivityLoading.h"
#include "schedule/CalendarSetup.h"
#include "schedule/GridLayout.h"
#include "schedule/clsMsgSchedCell.h"
#include "schedule/clsMsgSchedSlot.h"
#include "schedule/modPopulateACTLists.h"
#include "settings/modLocaleINfo.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

using kvtest::MainWindowTest;

class DialogMenusTest : public MainWindowTest {
protected:
    // The window started, with a week that shows activities.
    void StartWithActivities() {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_GT(FilledDayCells(), 0) << "the demo week shows activities";
    }

    // Acts on the dialog as soon as the handler shows it modally; the handler goes on when the
    // dialog closes.
    template <class Dialog> void WhenShown(std::function<void(Dialog&)> act) {
        auto* poll = new QTimer(main.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act, this] {
            auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            poll->stop();
            poll->deleteLater();
            shownOwner_ = dlg->parentWidget();
            shownModal_ = dlg->isModal();
            act(*dlg);
        });
        poll->start();
    }

    // Every text of the grid, row by row.
    QStringList GridTexts() const {
        QStringList texts;
        for (int r = 0; r < main->msgSched->Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < main->msgSched->Cols(); ++c)
                row << main->msgSched->TextMatrix(r, c);
            texts << row.join('|');
        }
        return texts;
    }
    // The grid after a full load of the period as it stands now.
    QStringList ReloadedTexts() {
        Refresh_Data(main->Parts());
        return GridTexts();
    }
    // The same after the users, the period and the grid's shape are set up again first.
    QStringList RebuiltTexts() {
        Initialize_Users(main->Parts(), false);
        Initialize_Dates(main->Parts(), gCurrentCell->DateDay());
        Setup_Calendar(main->Parts(), gFirstDate, gLastDate);
        return ReloadedTexts();
    }
    QStringList UserList() const {
        QStringList names;
        for (int i = 0; i < main->cboUsers->count(); ++i)
            names << main->cboUsers->itemText(i);
        return names;
    }
    // A record of the grid's current shape: a rebuild makes every record anew.
    std::shared_ptr<clsMsgSchedCell> FirstDayCell() const { return gCells.Ref(1, gFirstDayCol); }

    static QByteArray FileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QWidget* shownOwner_ = reinterpret_cast<QWidget*>(1);
    bool shownModal_ = false;
};

TEST_F(DialogMenusTest, FilterOfTypesOnlyReloadsWithoutRebuilding) {
    ASSERT_NO_FATAL_FAILURE(StartWithActivities());
    const auto cell = FirstDayCell();
    const QStringList users = UserList();
    WhenShown<frmFilter>([](frmFilter& dlg) {
        for (QCheckBox* box : dlg.chkType)
            box->click();
        dlg.cmdOK->click();
    });
    QTest::mouseClick(main->cmdFilter, Qt::LeftButton);
    EXPECT_EQ(shownOwner_, nullptr) << "owned by no window";
    EXPECT_TRUE(shownModal_);
    EXPECT_TRUE(main->Seam().SettingsChanged);
    EXPECT_FALSE(main->Seam().CalendarChanged);
    EXPECT_EQ(FilledDayCells(), 0) << "no type is shown";
    EXPECT_EQ(FirstDayCell(), cell) << "rows and columns were not rebuilt";
    EXPECT_EQ(UserList(), users);
    const QStringList after = GridTexts();
    EXPECT_EQ(after, ReloadedTexts());
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DialogMenusTest, FilterOfUsersRebuildsTheUserRowsAndTheGridFirst) {
    ASSERT_NO_FATAL_FAILURE(StartWithActivities());
    ASSERT_TRUE(gOneRowPerUser);
    const auto cell = FirstDayCell();
    const int rowsBefore = main->msgSched->Rows();
    QStringList chosen;
    WhenShown<frmFilter>([&chosen](frmFilter& dlg) {
        dlg.optUsers[0]->setChecked(true); // as the user's click, which toggles it
        for (int r : {0, 2}) {
            dlg.lstUsers->item(r)->setSelected(true);
            chosen << dlg.lstUsers->item(r)->text();
        }
        dlg.cmdOK->click();
    });
    main->cmdFilter->click();
    EXPECT_TRUE(main->Seam().SettingsChanged);
    EXPECT_TRUE(main->Seam().CalendarChanged);
    EXPECT_EQ(UserList(), chosen);
    EXPECT_NE(FirstDayCell(), cell) << "the grid was rebuilt";
    EXPECT_LT(main->msgSched->Rows(), rowsBefore) << "two user rows per slot";
    const QStringList after = GridTexts();
    EXPECT_EQ(after, RebuiltTexts());
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DialogMenusTest, CancelledDialogsRedrawNothing) {
    ASSERT_NO_FATAL_FAILURE(StartWithActivities());
    // A text the next load would overwrite.
    main->msgSched->SetTextMatrix(1, gFirstDayCol, "untouched");
    WhenShown<frmFilter>([](frmFilter& dlg) {
        dlg.chkType[0]->click();
        dlg.cmdCancel->click();
    });
    main->cmdFilter->click();
    EXPECT_FALSE(main->Seam().SettingsChanged);
    WhenShown<frmFields>([](frmFields& dlg) {
        dlg.txtLabel[0]->setText("x");
        dlg.cmdCancel->click();
    });
    main->mnuFields->trigger();
    EXPECT_EQ(main->msgSched->TextMatrix(1, gFirstDayCol), "untouched");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DialogMenusTest, ExtraFieldsReloadTheGrid) {
    ASSERT_NO_FATAL_FAILURE(StartWithActivities());
    const QStringList before = GridTexts();
    const auto cell = FirstDayCell();
    WhenShown<frmFields>([](frmFields& dlg) {
        for (int k : {0, 6}) {
            const int at = dlg.cboFields[k]->findData(int(xfActyRegarding));
            dlg.cboFields[k]->setCurrentIndex(at);
            emit dlg.cboFields[k]->activated(at);
            dlg.txtLabel[k]->setText("Re: ");
        }
        dlg.cmdOK->click();
    });
    main->mnuFields->trigger();
    EXPECT_EQ(shownOwner_, nullptr);
    EXPECT_FALSE(main->Seam().SettingsChanged) << "cleared once the grid is redrawn";
    EXPECT_EQ(IniLib::GetKeyValue("Fields", "WeeklyField0"), "927");
    const QStringList after = GridTexts();
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.join('\n').contains("Re: ")) << "the label before the regarding text";
    EXPECT_EQ(FirstDayCell(), cell);
    EXPECT_EQ(after, ReloadedTexts());
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DialogMenusTest, DefaultActivityWritesItsKeysAndRedrawsNothing) {
    ASSERT_NO_FATAL_FAILURE(StartWithActivities());
    main->msgSched->SetTextMatrix(1, gFirstDayCol, "untouched");
    WhenShown<frmActivitySetting>([](frmActivitySetting& dlg) {
        dlg.cboType->setCurrentIndex(2);
        emit dlg.cboType->activated(2);
        dlg.txtRegarding->setText("Follow-up");
        emit dlg.txtRegarding->textEdited("Follow-up");
        dlg.cmdOK->click();
    });
    main->mnuDefaultactivity->trigger();
    EXPECT_EQ(shownOwner_, nullptr);
    EXPECT_EQ(IniLib::GetKeyValue("Settings", "ActyType"), "T");
    EXPECT_EQ(IniLib::GetKeyValue("Settings", "ActyPriority"), "L");
    EXPECT_EQ(IniLib::GetKeyValue("Settings", "ActyRegarding"), "Follow-up");
    EXPECT_EQ(main->msgSched->TextMatrix(1, gFirstDayCol), "untouched");
    EXPECT_EQ(boxes.Count(), 0);
}

// The colour changed last decides the repaint before the reload: the slot backgrounds repaint the
// bands, the user-name colour only the row titles.
TEST_F(DialogMenusTest, CalendarSettingsRepaintByTheColourChangedLast) {
    ASSERT_NO_FATAL_FAILURE(StartWithActivities());
    ASSERT_TRUE(gOneRowPerUser);
    constexpr std::int32_t green = 0x00FF00, blue = 0xFF0000;
    auto backOfFirstDay = [this] {
        main->msgSched->SetRow(1);
        main->msgSched->SetCol(gFirstDayCol);
        return main->msgSched->CellBackColor();
    };
    auto foreOfFirstUser = [this] {
        main->msgSched->SetRow(1);
        main->msgSched->SetCol(1);
        return main->msgSched->CellForeColor();
    };
    ASSERT_FALSE(main->msgSched->TextMatrix(1, 1).isEmpty()) << "row 1 names a user";
    std::vector<std::optional<std::int32_t>> picks;
    const auto previous = ColorDialog::SetHandler([&picks](std::int32_t) {
        const auto c = picks.front();
        picks.erase(picks.begin());
        return c;
    });
    // Slot background, then the user names: only the titles are repainted.
    picks = {green, blue};
    WhenShown<frmOptions>([](frmOptions& dlg) {
        dlg.picColor[0]->doubleClicked();
        dlg.picColor[4]->doubleClicked();
        dlg.cmdOK->click();
    });
    main->mnuOptions->trigger();
    EXPECT_EQ(shownOwner_, nullptr);
    EXPECT_EQ(main->Seam().ChangedColorIndex, 4);
    EXPECT_FALSE(main->Seam().SettingsChanged);
    EXPECT_NE(backOfFirstDay(), green);
    EXPECT_EQ(foreOfFirstUser(), blue);
    // The slot background alone: the bands are repainted.
    picks = {green};
    WhenShown<frmOptions>([](frmOptions& dlg) {
        dlg.picColor[0]->doubleClicked();
        dlg.cmdOK->click();
    });
    main->mnuOptions->trigger();
    EXPECT_EQ(backOfFirstDay(), green);
    const QStringList after = GridTexts();
    EXPECT_EQ(after, ReloadedTexts());
    ColorDialog::SetHandler(previous);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DialogMenusTest, CalendarSettingsRebuildTheWeekAndAnnounceARestart) {
    ASSERT_NO_FATAL_FAILURE(StartWithActivities());
    ASSERT_EQ(rt::Weekday(gFirstDate, 1), 1) << "the week starts on Sunday";
    WhenShown<frmOptions>([](frmOptions& dlg) {
        dlg.opt1stday[1]->click();
        dlg.optRows[1]->click();
        dlg.cmdOK->click();
    });
    main->mnuOptions->trigger();
    EXPECT_EQ(rt::Weekday(gFirstDate, 1), 2) << "the week starts on Monday";
    EXPECT_TRUE(main->Seam().CalendarChanged);
    EXPECT_FALSE(main->Seam().RestartNeeded);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt,
              "You will need to restart the program for the changes to take effect.");
    EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbInformation | rt::vbCancelTryContinue);
    EXPECT_TRUE(gOneRowPerUser) << "the rows mode waits for the restart";
    const QStringList after = GridTexts();
    EXPECT_EQ(after, ReloadedTexts());
}

// A press on the time column or a user name leaves the current cell left of the first day: the
// views built around "the current day" then keep the week that was shown, never the one before;
// a new first day of the week shows its week that holds today when today was shown.
TEST_F(DialogMenusTest, AfterAPressOnATitleColumnTheViewsKeepTheShownWeek) {
    WriteIni("Settings", "1stday", "2"); // Monday: the change to Sunday is the one that showed it
    ASSERT_NO_FATAL_FAILURE(StartWithActivities());
    ASSERT_EQ(gFirstDayCol, 2);
    struct Place {
        const char* name;
        int col;
        std::vector<int> users; // the users the filter then shows
        bool sunday;            // the week start chosen next
    };
    const Place places[] = {{"time column", 0, {0, 2}, true}, {"user name", 1, {1, 2}, false}};
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        const rt::DateTime first = gFirstDate, last = gLastDate;
        const auto press = [&] {
            kvtest::PressCell(*main->msgSched, Qt::LeftButton, 1, p.col);
            ASSERT_EQ(gCurrentCell->Col(), 0);
        };

        press();
        main->chkView[0]->click();
        ASSERT_EQ(gNbDays, 1);
        EXPECT_GE(gFirstDate, first);
        EXPECT_LE(gFirstDate, last) << "the daily view shows a day of the week shown";
        press();
        main->chkView[1]->click();
        ASSERT_EQ(gNbDays, 7);
        EXPECT_EQ(gFirstDate, first) << "the weekly view shows that week again";

        press();
        WhenShown<frmFilter>([&p](frmFilter& dlg) {
            dlg.optUsers[0]->setChecked(true);
            for (int r = 0; r < dlg.lstUsers->count(); ++r)
                dlg.lstUsers->item(r)->setSelected(std::find(p.users.begin(), p.users.end(), r) !=
                                                   p.users.end());
            dlg.cmdOK->click();
        });
        main->cmdFilter->click();
        ASSERT_TRUE(main->Seam().CalendarChanged) << "the shown users changed";
        EXPECT_EQ(gFirstDate, first) << "the filter keeps the week";

        press();
        WhenShown<frmOptions>([&p](frmOptions& dlg) {
            dlg.opt1stday[p.sunday ? 0 : 1]->click();
            dlg.cmdOK->click();
        });
        main->mnuOptions->trigger();
        ASSERT_TRUE(main->Seam().CalendarChanged);
        ASSERT_EQ(rt::Weekday(gFirstDate, 1), p.sunday ? 1 : 2);
        const rt::DateTime today = rt::Today();
        ASSERT_TRUE(first <= today && today <= last) << "today was shown";
        EXPECT_LE(gFirstDate, today);
        EXPECT_GE(gLastDate, today) << "the week of the new start holds today";
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// Nothing changed, or the changes discarded by the close box: no notice, no rebuild, no reload.
TEST_F(DialogMenusTest, CalendarSettingsWithoutARealChangeRedrawNothing) {
    ASSERT_NO_FATAL_FAILURE(StartWithActivities());
    struct Case {
        const char* what;
        std::function<void(frmOptions&)> act;
    };
    const Case cases[] = {
        {"the options already on, OK",
         [](frmOptions& dlg) {
             dlg.optRows[0]->click();
             dlg.opt1stday[0]->click();
             dlg.cmdOK->click();
         }},
        {"rows mode and week start changed, close box",
         [](frmOptions& dlg) {
             dlg.optRows[1]->click();
             dlg.opt1stday[1]->click();
             dlg.close();
         }},
    };
    ASSERT_TRUE(gOneRowPerUser);
    ASSERT_EQ(rt::Weekday(gFirstDate, 1), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cell = FirstDayCell();
        main->msgSched->SetTextMatrix(1, gFirstDayCol, "untouched");
        const QByteArray before = FileBytes(gSettingsFile);
        WhenShown<frmOptions>(c.act);
        main->mnuOptions->trigger();
        EXPECT_EQ(boxes.Count(), 0) << "no restart notice";
        EXPECT_EQ(FirstDayCell(), cell) << "not rebuilt";
        EXPECT_EQ(main->msgSched->TextMatrix(1, gFirstDayCol), "untouched") << "not reloaded";
        EXPECT_EQ(rt::Weekday(gFirstDate, 1), 1);
        EXPECT_EQ(FileBytes(gSettingsFile), before);
    }
}

TEST_F(DialogMenusTest, TimeSlotsAndSettingsFileOpenFromTheMenuAndRedrawNothing) {
    ASSERT_NO_FATAL_FAILURE(StartWithActivities());
    main->msgSched->SetTextMatrix(1, gFirstDayCol, "untouched");
    WhenShown<frmTimeSlots>([](frmTimeSlots& dlg) { dlg.cmdOK->click(); });
    main->mnuTimeSlots->trigger();
    EXPECT_EQ(shownOwner_, nullptr);
    EXPECT_TRUE(shownModal_);
    EXPECT_EQ(IniLib::GetKeyValue("Slots", "SlotsCount"), QString::number(gNbSlots));
    ASSERT_EQ(boxes.Count(), 0) << "the grid's own slots stored: no restart notice";
    WhenShown<frmLocations>([](frmLocations& dlg) {
        dlg.txtPath->setText("/elsewhere/k.ini");
        dlg.cmdOK->click();
    });
    main->mnuSettingsFile->trigger();
    EXPECT_EQ(shownOwner_, nullptr);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt,
              "You will need to close and re-start the program for any changes to take effect.");
    EXPECT_NE(gSettingsFile, "/elsewhere/k.ini") << "the file in use stays";
    EXPECT_EQ(main->msgSched->TextMatrix(1, gFirstDayCol), "untouched");
}

// Slot 0 moved from 8:00 to 8:30, as many slots as before: through "<<" and ">>" the grid keeps
// its old slots whole (titles, filing, the cells' times for a new activity); laid out again by
// a jump, it shows the new ones whole. Checked against activities written into ACT!'s database.
TEST_F(DialogMenusTest, ChangedTimeSlotsShowWholeOnlyWhenTheGridIsLaidOutAgain) {
    ASSERT_NO_FATAL_FAILURE(StartWithActivities());
    grid::FlexGrid& g = *main->msgSched;
    const int col = gFirstDayCol;
    ASSERT_EQ(gCells(1, col).Time(), rt::TimeSerial(8, 0, 0)) << "the default slots";
    // Two activities of the first day shown, at 8:00 and at 8:30, of the user of the first row.
    const QString userID = gUserIDs.value(gCells(1, col).User());
    ASSERT_FALSE(userID.isEmpty());
    act::ActDatabase other;
    other.OpenEx(act::AppObject().GetOpenDBName());
    auto contacts = other.Contact();
    contacts->MoveFirst();
    const QString contactID = contacts->Data(act::fldContID).toString();
    const auto add = [&](int h, int m) {
        auto t = other.Activity();
        t->Add();
        t->SetData(act::fldActyType, act::actyCall);
        t->SetData(act::fldActyStart, QVariant::fromValue(DayOfCol(col) + rt::TimeSerial(h, m, 0).Value()));
        t->SetData(act::fldActyDuration, 15);
        t->SetData(act::fldActyScheduledFor, userID);
        t->SetData(act::fldActyContact, contactID);
        return t->Update();
    };
    const QString atEight = add(8, 0), atHalf = add(8, 30);
    other.Close();
    main->mnuFullRefresh->trigger();
    // The slot whose records hold the activity in the first day's column; -1: none.
    const auto slotOf = [&](const QString& id) {
        for (int i = 0; i < gNbSlots; ++i)
            for (const auto& c : gSlots(i, col).SlotCells())
                if (c.InUse && c.ActivityID == id) return i;
        return -1;
    };
    ASSERT_EQ(slotOf(atEight), 0);
    ASSERT_EQ(slotOf(atHalf), 0);
    const QString eight = modLocaleINfo::FormatTime(rt::TimeSerial(8, 0, 0));
    const QString half = modLocaleINfo::FormatTime(rt::TimeSerial(8, 30, 0));
    ASSERT_EQ(g.TextMatrix(1, 0), eight);
    const int slotCount = gNbSlots;

    WhenShown<frmTimeSlots>([](frmTimeSlots& dlg) {
        dlg.dtpSlot[0]->setTime(QTime(8, 30));
        dlg.txtDuration[0]->setText("30");
        dlg.cmdOK->click();
    });
    main->mnuTimeSlots->trigger();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt,
              "You will need to restart the program for the changes to take effect.");

    const rt::DateTime first = gFirstDate;
    QTest::mouseClick(main->cmdPrevious, Qt::LeftButton);
    QTest::mouseClick(main->cmdNext, Qt::LeftButton);
    ASSERT_EQ(gFirstDate, first);
    EXPECT_EQ(gNbSlots, slotCount);
    EXPECT_EQ(g.TextMatrix(1, 0), eight) << "the old title";
    EXPECT_EQ(slotOf(atEight), 0) << "filed under it as before";
    EXPECT_EQ(slotOf(atHalf), 0);
    EXPECT_EQ(gCells(1, col).Time(), rt::TimeSerial(8, 0, 0)) << "what a new activity there gets";
    EXPECT_EQ(gCells(1, col).Duration(), "60");

    // A jump lays the grid out again: the new slots, whole.
    const int today = main->cboGoTo->findText(JumpTo::kToday);
    ASSERT_GE(today, 0);
    main->cboGoTo->setCurrentIndex(today);
    emit main->cboGoTo->activated(today);
    ASSERT_EQ(gFirstDate, first);
    EXPECT_EQ(g.TextMatrix(1, 0), half);
    EXPECT_EQ(slotOf(atHalf), 0);
    EXPECT_EQ(slotOf(atEight), -1) << "before the first slot now";
    EXPECT_EQ(gCells(1, col).Time(), rt::TimeSerial(8, 30, 0));
    EXPECT_EQ(gCells(1, col).Duration(), "30");
    EXPECT_EQ(boxes.Count(), 1);
}

} // namespace

// "Days Off..." and the hidden "Inactive Time Slots..." of the running main window: the days-off
// dialog renews the holiday list and leaves the grid to the next start; the inactive-slots
// dialog's marks are painted on the grid as soon as it closes.
#include "MainWindowFixture.h"
#include "dialogs/frmHolidays.h"
#include "dialogs/frmOff.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/TextForms.h"
#include "schedule/clsMsgSchedCell.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

using kvtest::MainWindowTest;

// Runs act on the dialog once the handler has shown it modally.
template <class Dialog> void OnceModal(QObject* owner, std::function<void(Dialog&)> act) {
    auto* poll = new QTimer(owner);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*dlg);
        }
    });
    poll->start();
}

class DaysOffMenusTest : public MainWindowTest {
protected:
    std::int32_t BackAt(int r, int c) {
        main->msgSched->SetRow(r);
        main->msgSched->SetCol(c);
        return main->msgSched->CellBackColor();
    }
};

TEST_F(DaysOffMenusTest, InactiveSlotsItemIsHiddenAndItsDialogRepaintsTheGrid) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(main->mnuInactive->isVisible());
    const std::int32_t off = 0xFFC0C0;
    // Column 1 of the dialog is the first day of the week, the main grid's first day column.
    ASSERT_NE(BackAt(1, gFirstDayCol), off);
    OnceModal<frmOff>(main.get(), [](frmOff& dlg) {
        dlg.msgOff->SetRow(1);
        dlg.msgOff->SetCol(1);
        emit dlg.msgOff->Click();
        dlg.cmdOK->click();
    });
    main->mnuInactive->trigger();
    EXPECT_EQ(BackAt(1, gFirstDayCol), off);
    EXPECT_EQ(gCells(1, gFirstDayCol).BackColor(), 3);
    EXPECT_NE(BackAt(1, gFirstDayCol + 1), off);
    EXPECT_FALSE(main->Seam().SettingsChanged);

    // Cancel after a click repaints all the same: the grid follows the file, which kept the mark.
    OnceModal<frmOff>(main.get(), [](frmOff& dlg) {
        dlg.msgOff->SetRow(1);
        dlg.msgOff->SetCol(1);
        emit dlg.msgOff->Click();
        dlg.cmdCancel->click();
    });
    main->mnuInactive->trigger();
    EXPECT_EQ(BackAt(1, gFirstDayCol), off);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DaysOffMenusTest, DaysOffItemSavesTheHolidaysInTheUsersFolderAndRenewsTheList) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const QDate day = (gFirstDate + 2).Date();
    const QString date = rt::Format(gFirstDate + 2, "Short Date");
    OnceModal<frmHolidays>(main.get(), [day](frmHolidays& dlg) {
        dlg.AskDescription = [](QString& d) { d = "Team day"; };
        dlg.dtpHol->setDate(day);
        dlg.cmdAdd->click();
        dlg.cmdOK->click();
    });
    main->mnuHolidays->trigger();
    EXPECT_EQ(gHolidaysFile, env.UserFolder() + "/holidays.dat");
    QFile f(gHolidaysFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()), "[Holidays]\r\n" + date + "=Team day\r\n");
    EXPECT_EQ(gHolidayList, "|" + date + "|");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt,
              "You will need to restart the program for the changes to take effect.");
}

// Changes dropped by Cancel: nothing stored, so nothing waits for a restart and nothing is said.
TEST_F(DaysOffMenusTest, ChangesCancelledStoreNothingAndAskForNoRestart) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("DaysOff", "1", "1"));
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const QByteArray settings = bytes(gSettingsFile), holidays = bytes(gHolidaysFile);
    const QString list = gHolidayList;
    const QDate day = (gFirstDate + 2).Date();
    OnceModal<frmHolidays>(main.get(), [day](frmHolidays& dlg) {
        dlg.chkday[1]->click();
        dlg.chkday[4]->click();
        dlg.AskDescription = [](QString& d) { d = "Team day"; };
        dlg.dtpHol->setDate(day);
        dlg.cmdAdd->click();
        dlg.cmdCancel->click();
    });
    main->mnuHolidays->trigger();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(bytes(gSettingsFile), settings);
    EXPECT_EQ(bytes(gHolidaysFile), holidays);
    EXPECT_EQ(gHolidayList, list);
}

} // namespace

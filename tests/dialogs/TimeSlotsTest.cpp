// "Time Slots": first use fills from the main window's default of nine given, the rules of the
// boxes, the overlap check, 32 given and the second column, the stored time form, and a section
// that is written whole or not at all.
#include "DialogFixture.h"
#include "dialogs/frmTimeSlots.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ScheduleState.h"
#include "schedule/SlotTimes.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimeEdit>
#include <functional>
#include <gmock/gmock.h>
#include <optional>

namespace {

using kvtest::DialogTest;
using ::testing::HasSubstr;

constexpr int kRows = frmTimeSlots::kRows;

class TimeSlotsTest : public DialogTest {
protected:
    // The row lies inside the frame, and the frame inside the window.
    static bool Shown(const frmTimeSlots& dlg, const QWidget* w) {
        return dlg.fraTimeslot->rect().contains(w->geometry()) &&
               dlg.rect().contains(dlg.fraTimeslot->geometry());
    }
    static int Ticked(const frmTimeSlots& dlg) {
        int n = 0;
        for (auto* box : dlg.chkTimeSlot)
            n += box->isChecked();
        return n;
    }
    // The [Slots] section of the given given (start "h:mm", minutes), the rest unticked.
    void StoreSlots(const std::vector<std::pair<const char*, const char*>>& given) {
        WriteIni("Slots", "SlotsCount", QString::number(given.size()));
        for (int n = 0; n < kRows; ++n) {
            const bool used = n < int(given.size());
            WriteIni("Slots", QString("UseSlot%1").arg(n), used ? "1" : "0");
            if (used) {
                WriteIni("Slots", QString("Slot%1").arg(n), given[n].first);
                WriteIni("Slots", QString("DurationSlot%1").arg(n), given[n].second);
            }
        }
    }
};

// With no [Slots] section the dialog shows the nine given the grid shows, and an untouched OK
// keeps them.
TEST_F(TimeSlotsTest, FirstUseShowsTheNineSlotsOfTheGrid) {
    frmTimeSlots dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    EXPECT_EQ(dlg.windowTitle(), "Time Slots");
    EXPECT_EQ(dlg.fraTimeslot->title(), "Timeslots");
    EXPECT_EQ(Ticked(dlg), 9);
    for (int n = 0; n < kRows; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(dlg.dtpSlot[n]->time(), QTime((8 + n) % 24, 0));
        EXPECT_EQ(dlg.txtDuration[n]->text(), "60");
        EXPECT_EQ(dlg.dtpSlot[n]->isEnabled(), n < 9);
        EXPECT_EQ(dlg.txtDuration[n]->isEnabled(), n < 9);
        // Only the last ticked box and the one after it can be changed.
        EXPECT_EQ(dlg.chkTimeSlot[n]->isEnabled(), n == 8 || n == 9);
    }
    EXPECT_EQ(dlg.cmdMore->text(), ">>");
    EXPECT_FALSE(Shown(dlg, dlg.chkTimeSlot[16]));
    EXPECT_TRUE(Shown(dlg, dlg.txtDuration[15]));
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Value("Slots", "SlotsCount"), "9");
    EXPECT_EQ(Value("Slots", "UseSlot8"), "1");
    EXPECT_EQ(Value("Slots", "UseSlot9"), "0");
    EXPECT_EQ(Value("Slots", "DurationSlot31"), "60");
    EXPECT_EQ(Keys("Slots").size(), 1 + 3 * kRows);
    EXPECT_EQ(boxes.Count(), 0) << "the same slots: nothing waits for a restart";
}

// The restart notice comes when OK stored slots that differ from those stored before and from
// those the grid shows; the same slots in other words (another time form) are no change.
TEST_F(TimeSlotsTest, RestartNoticeOnlyForSlotsTheGridDoesNotShowYet) {
    struct Slot0 {
        QTime start;
        const char* minutes;
    };
    struct Case {
        const char* what;
        std::optional<Slot0> stored; // nine slots with this first one; none: no [Slots] section
        std::optional<Slot0> grid;   // the first slot the grid was laid out with; none: no grid
        std::function<void(frmTimeSlots&)> act;
        bool ok;
        bool notice;
    };
    const auto setSlot0 = [](QTime t, const char* minutes) {
        return [t, minutes](frmTimeSlots& d) {
            d.dtpSlot[0]->setTime(t);
            d.txtDuration[0]->setText(minutes);
        };
    };
    const QTime eight(8, 0), half(8, 30);
    const Case cases[] = {
        {"first use, untouched", {}, {}, [](frmTimeSlots&) {}, true, false},
        {"untouched, the start stored in another form", Slot0{eight, "60"}, Slot0{eight, "60"},
         [](frmTimeSlots&) {}, true, false},
        {"slot 0 moved to 8:30", Slot0{eight, "60"}, Slot0{eight, "60"}, setSlot0(half, "30"), true, true},
        {"slot 0 moved, Cancel", Slot0{eight, "60"}, Slot0{eight, "60"}, setSlot0(half, "30"), false, false},
        {"a slot more", Slot0{eight, "60"}, Slot0{eight, "60"},
         [](frmTimeSlots& d) { d.chkTimeSlot[9]->click(); }, true, true},
        {"a slot fewer", Slot0{eight, "60"}, Slot0{eight, "60"},
         [](frmTimeSlots& d) { d.chkTimeSlot[8]->click(); }, true, true},
        {"the minutes of the last slot", Slot0{eight, "60"}, Slot0{eight, "60"},
         [](frmTimeSlots& d) { d.txtDuration[8]->setText("45"); }, true, true},
        {"moved and moved back", Slot0{eight, "60"}, Slot0{eight, "60"},
         [&](frmTimeSlots& d) {
             setSlot0(half, "30")(d);
             setSlot0(eight, "60")(d);
         },
         true, false},
        // The file holds 8:30 already, which the grid does not show: untouched, OK stores nothing
        // new; set back to the grid's 8:00, nothing waits any more.
        {"8:30 stored before, untouched", Slot0{half, "30"}, Slot0{eight, "60"}, [](frmTimeSlots&) {}, true,
         false},
        {"8:30 stored before, back to the grid's 8:00", Slot0{half, "30"}, Slot0{eight, "60"},
         setSlot0(eight, "60"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::remove(gSettingsFile) || !QFile::exists(gSettingsFile));
        IniLib::BeginAction();
        gSlotLayout.clear();
        if (c.stored) {
            WriteIni("Slots", "SlotsCount", "9");
            WriteIni("Slots", "Slot0", rt::Format(rt::DateTime::FromTime(c.stored->start), "Long Time"));
            WriteIni("Slots", "DurationSlot0", c.stored->minutes);
        }
        if (c.grid) {
            gSlotLayout = ReadStoredLayout();
            gSlotLayout[0] = {"", rt::DateTime::FromTime(c.grid->start), c.grid->minutes};
        }
        const int before = boxes.Count();
        frmTimeSlots dlg;
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        c.act(dlg);
        (c.ok ? dlg.cmdOK : dlg.cmdCancel)->click();
        EXPECT_FALSE(dlg.isVisible());
        ASSERT_EQ(boxes.Count() - before, c.notice ? 1 : 0);
        if (c.notice) {
            EXPECT_EQ(boxes.Calls().back().prompt,
                      "You will need to restart the program for the changes to take effect.");
            EXPECT_EQ(boxes.Calls().back().buttons, rt::vbInformation | rt::vbCancelTryContinue);
            EXPECT_EQ(boxes.Calls().back().title, "Kalvendo");
        }
    }
}

TEST_F(TimeSlotsTest, TheOverlapCheckComparesEachTickedSlotWithTheOneBefore) {
    struct Case {
        const char *start0, *minutes0, *start1;
        bool passes;
    };
    const Case cases[] = {
        {"9:00", "60", "10:00", true},  {"9:00", "60", "9:59", false}, {"9:00", "0", "9:00", true},
        {"23:00", "60", "0:00", false}, {"9:00", "90", "10:30", true}, {"9:00", "90", "10:29", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start0) + "+" + c.minutes0 + " then " + c.start1);
        ASSERT_TRUE(QFile::remove(gSettingsFile) || !QFile::exists(gSettingsFile));
        StoreSlots({{c.start0, c.minutes0}, {c.start1, "60"}});
        const QByteArray before = FileBytes();
        const int boxesBefore = boxes.Count();
        frmTimeSlots dlg;
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        dlg.txtDuration[1]->setText("45"); // the last ticked row's minutes are stored as typed
        dlg.cmdOK->click();
        ASSERT_EQ(boxes.Count(), boxesBefore + 1); // the restart notice, or the refusal
        if (c.passes) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(Value("Slots", "DurationSlot1"), "45");
        } else {
            EXPECT_EQ(boxes.Calls().back().prompt,
                      "A time slot cannot start before the previous time slot ends!");
            EXPECT_EQ(boxes.Calls().back().buttons, rt::vbCritical);
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(FileBytes(), before);
        }
        dlg.close();
    }
}

// Minutes before a ticked slot decide where it may start, and those of the last one are its
// length for the grid and for ACT!: what is no length gets a message naming the slot, with the
// focus in its box, and nothing is written.
TEST_F(TimeSlotsTest, MinutesThatAreNoLengthInATickedSlotAreNamedAndNothingIsWritten) {
    struct Case {
        int ticked; // slots in use
        int row;    // its minutes box
        const char* text;
    };
    const Case cases[] = {{9, 3, "ab"},      {9, 3, ""},        {9, 0, "-5"},  {9, 7, "1x5"},
                          {9, 7, "99999"},   {20, 17, "sixty"}, {9, 8, "abc"}, {16, 15, "abc"},
                          {20, 19, "later"}, {9, 8, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " \"" + c.text + "\"");
        ASSERT_TRUE(QFile::remove(gSettingsFile) || !QFile::exists(gSettingsFile));
        IniLib::BeginAction();
        std::vector<std::pair<const char*, const char*>> given;
        static const char* const kStarts[] = {"0:00",  "1:00",  "2:00",  "3:00",  "4:00",  "5:00",  "6:00",
                                              "7:00",  "8:00",  "9:00",  "10:00", "11:00", "12:00", "13:00",
                                              "14:00", "15:00", "16:00", "17:00", "18:00", "19:00"};
        for (int n = 0; n < c.ticked; ++n)
            given.emplace_back(kStarts[n], "60");
        StoreSlots(given);
        const QByteArray before = FileBytes();
        const int boxesBefore = boxes.Count();
        frmTimeSlots dlg;
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        dlg.txtDuration[c.row]->setText(c.text);
        if (dlg.cmdMore->text() == "<<") dlg.cmdMore->click(); // the second column hidden
        dlg.cmdOK->click();
        ASSERT_EQ(boxes.Count(), boxesBefore + 1);
        const QString start = rt::Format(rt::DateTime::FromTime(QTime(c.row, 0)), "hh:mm AMPM");
        EXPECT_EQ(boxes.Calls().back().prompt,
                  QString("Time slot %1 (%2): please enter its length in minutes, a whole number from 0 to "
                          "32767.")
                      .arg(c.row + 1)
                      .arg(start));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.focusWidget(), dlg.txtDuration[c.row]);
        EXPECT_TRUE(dlg.txtDuration[c.row]->isVisible()) << "its column is shown";
        EXPECT_EQ(FileBytes(), before);
        dlg.close();
    }
}

// While the second column is hidden its rows take no focus: Tab from the last row of the first
// column cannot reach a box the user does not see.
TEST_F(TimeSlotsTest, HiddenRowsTakeNoFocus) {
    std::vector<std::pair<const char*, const char*>> given;
    static const char* const kStarts[] = {"6:00",  "7:00",  "8:00",  "9:00",  "10:00", "11:00",
                                          "12:00", "13:00", "14:00", "15:00", "16:00", "17:00",
                                          "18:00", "19:00", "20:00", "21:00"};
    for (const char* start : kStarts)
        given.emplace_back(start, "60");
    StoreSlots(given); // 16 slots: the first column full, the box of row 16 can be ticked
    frmTimeSlots dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ASSERT_EQ(dlg.cmdMore->text(), ">>");
    ASSERT_TRUE(dlg.chkTimeSlot[16]->isEnabled());
    dlg.txtDuration[15]->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isVisible());
    EXPECT_TRUE(Shown(dlg, next) || next->parentWidget() == &dlg) << next->objectName().toStdString();
    QTest::keyClick(next, Qt::Key_Space);
    EXPECT_FALSE(dlg.chkTimeSlot[16]->isChecked());

    // Shown, the second column is next in the Tab order.
    if (dlg.cmdMore->text() != "<<") dlg.cmdMore->click();
    dlg.txtDuration[15]->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg.chkTimeSlot[16]);
    dlg.cmdCancel->click();
}

TEST_F(TimeSlotsTest, ThirtyTwoSlotsFillTheSecondColumn) {
    {
        frmTimeSlots dlg;
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        const int narrow = dlg.width();
        dlg.cmdMore->click();
        EXPECT_EQ(dlg.cmdMore->text(), "<<");
        EXPECT_GT(dlg.width(), narrow);
        EXPECT_EQ(dlg.WidthTwips(), 3660 + frmTimeSlots::kStep);
        EXPECT_TRUE(Shown(dlg, dlg.txtDuration[31]));
        // Row 16 lies one step right of row 0, at the same height.
        EXPECT_EQ(dlg.dtpSlot[16]->y(), dlg.dtpSlot[0]->y());
        EXPECT_GT(dlg.dtpSlot[16]->x(), dlg.txtDuration[0]->x());
        // Tick row by row up to 31; the given run 0:00, 0:40, ... so none overlaps.
        for (int n = 0; n < kRows; ++n) {
            dlg.dtpSlot[n]->setTime(QTime(0, 0).addSecs(n * 40 * 60));
            dlg.txtDuration[n]->setText("40");
        }
        for (int n = 9; n < kRows; ++n) {
            ASSERT_TRUE(dlg.chkTimeSlot[n]->isEnabled()) << n;
            dlg.chkTimeSlot[n]->click();
        }
        EXPECT_FALSE(dlg.chkTimeSlot[30]->isEnabled());
        dlg.cmdOK->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Value("Slots", "SlotsCount"), "32");
    frmTimeSlots again;
    ASSERT_NO_FATAL_FAILURE(Show(again));
    EXPECT_EQ(Ticked(again), 32);
    EXPECT_EQ(again.cmdMore->text(), "<<");
    EXPECT_TRUE(Shown(again, again.txtDuration[31]));
    again.cmdMore->click();
    EXPECT_EQ(again.cmdMore->text(), ">>");
    EXPECT_FALSE(Shown(again, again.dtpSlot[31]));
}

TEST_F(TimeSlotsTest, UntickingTheLastRowFreesTheOneBefore) {
    frmTimeSlots dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    dlg.chkTimeSlot[8]->click();
    EXPECT_FALSE(dlg.chkTimeSlot[8]->isChecked());
    EXPECT_FALSE(dlg.dtpSlot[8]->isEnabled());
    EXPECT_FALSE(dlg.txtDuration[8]->isEnabled());
    EXPECT_TRUE(dlg.chkTimeSlot[7]->isChecked());
    EXPECT_TRUE(dlg.chkTimeSlot[7]->isEnabled());
    EXPECT_TRUE(dlg.chkTimeSlot[8]->isEnabled());
    EXPECT_FALSE(dlg.chkTimeSlot[9]->isEnabled());
    EXPECT_FALSE(dlg.chkTimeSlot[0]->isEnabled());
    dlg.cmdOK->click();
    EXPECT_EQ(Value("Slots", "SlotsCount"), "8");
}

TEST_F(TimeSlotsTest, StartTimesAreStoredWithTheLocalesDesignators) {
    rt::SetSystemLocaleForTesting(QLocale(QLocale::Spanish, QLocale::Spain));
    const QString pm = rt::PmDesignator(), am = rt::AmDesignator();
    {
        frmTimeSlots dlg;
        for (int n = 1; n < 9; ++n)
            dlg.dtpSlot[n]->setTime(QTime(13 + n, 5));
        dlg.cmdOK->click();
    }
    const QString slot0 = Value("Slots", "Slot0"), slot1 = Value("Slots", "Slot1");
    frmTimeSlots again;
    const QTime read1 = again.dtpSlot[1]->time();
    rt::SetSystemLocaleForTesting(std::nullopt);
    EXPECT_NE(pm, "PM");
    EXPECT_EQ(slot0, "08:00 " + am);
    EXPECT_EQ(slot1, "02:05 " + pm);
    EXPECT_EQ(read1, QTime(14, 5));
}

TEST_F(TimeSlotsTest, AFileThatCannotBeWrittenKeepsTheWholeSection) {
    UseUnwritableSettingsFile("[Slots]\r\nSlotsCount=3\r\n");
    frmTimeSlots dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    EXPECT_EQ(Ticked(dlg), 3);
    dlg.chkTimeSlot[3]->click();
    dlg.cmdOK->click();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(), HasSubstr("cmdOK_Click"));
    EXPECT_EQ(FileBytes(), "[Slots]\r\nSlotsCount=3\r\n");
}

} // namespace

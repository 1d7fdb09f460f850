// "Inactive Time Slots": the week grid, the ranges it writes to section "Off" per weekday, the
// section written in one save, and the main grid painted from it.
#include "DaysOffFixture.h"
#include "dialogs/frmOff.h"
#include "platform/grid/FlexGrid.h"
#include "schedule/Colors.h"
#include <QLabel>
#include <QPushButton>
#include <gmock/gmock.h>

using namespace kvtest;
using ::testing::HasSubstr;

namespace {

// The back colour the dialog and the main grid both give an inactive slot.
constexpr std::int32_t kOff = 0xFFC0C0;

// Expected times go through the same "Long Time" format the dialog writes, so they follow the
// current locale.
QString LongTime(const char* t) {
    return rt::Format(rt::CDate(QString::fromLatin1(t)), "Long Time");
}
// One range is "from|to"; several ranges for a day are joined by ",".
QString Range(const char* from, const char* to) {
    return LongTime(from) + "|" + LongTime(to);
}

class InactiveSlotsTest : public DaysOffTest {
protected:
    void SetUp() override {
        DaysOffTest::SetUp();
        // Three one-hour slots give grid rows 1 to 3 for 08:00, 09:00 and 10:00 under the title
        // row.
        ThreeHourSlots();
    }
    // The current cell is set first because the Click handler works on the grid's current row and
    // column.
    static void ClickCell(frmOff& dlg, int r, int c) {
        dlg.msgOff->SetRow(r);
        dlg.msgOff->SetCol(c);
        emit dlg.msgOff->Click();
    }
    // Reading a cell's colour moves the grid's current cell as a side effect.
    static std::int32_t BackOf(frmOff& dlg, int r, int c) {
        dlg.msgOff->SetRow(r);
        dlg.msgOff->SetCol(c);
        return dlg.msgOff->CellBackColor();
    }
};

TEST_F(InactiveSlotsTest, TitlesFollowTheFirstDayOfTheWeekAndTheSlots) {
    for (const char* first : {"1", "2"}) {
        WriteSetting("Settings", "1stday", first);
        frmOff dlg(seam);
        EXPECT_EQ(dlg.windowTitle(), "Inactive Time Slots");
        EXPECT_EQ(dlg.lblClick->text(), "Click the time slots that you want to set as inactive:");
        ASSERT_EQ(dlg.msgOff->Rows(), 4);
        ASSERT_EQ(dlg.msgOff->Cols(), 8);
        EXPECT_EQ(dlg.msgOff->TextMatrix(0, 0), "Time");
        const QString firstDay = first == QString("1") ? "Sunday" : "Monday";
        EXPECT_EQ(dlg.msgOff->TextMatrix(0, 1),
                  rt::Format(rt::CDate(firstDay == "Sunday" ? "1/14/2024" : "1/15/2024"), "dddd"));
        EXPECT_EQ(dlg.msgOff->TextMatrix(1, 0), "08:00");
        EXPECT_EQ(dlg.msgOff->TextMatrix(3, 0), "10:00");
        // The tolerance of 15 allows for rounding the column to whole pixels.
        EXPECT_NEAR(dlg.msgOff->ColWidth(1), 1200, 15) << "an eighth of the grid, to whole pixels";
        EXPECT_NEAR(dlg.msgOff->ColWidth(0), 950, 15) << "less 250 twips";
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_GE(dlg.msgOff->Height(), 4 * 300) << "every slot in view";
        dlg.cmdCancel->click();
    }
}

TEST_F(InactiveSlotsTest, MarkedSlotsBecomeRangesPerWeekday) {
    // Week from Sunday: column 1 Sunday, 2 Monday.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> clicks; // row, column
        std::vector<std::pair<const char*, QString>> keys;
    };
    const std::vector<Case> cases = {
        {"8:00 and 9:00 on Monday: one range to 9:59", {{1, 2}, {2, 2}}, {{"Monday", Range("8:00", "9:59")}}},
        {"8:00 and 10:00: two ranges",
         {{1, 2}, {3, 2}},
         {{"Monday", Range("8:00", "8:59") + "," + Range("10:00", "10:59")}}},
        {"a run to the last slot is written", {{2, 3}, {3, 3}}, {{"Tuesday", Range("9:00", "10:59")}}},
        {"no carry-over between days",
         {{3, 1}, {1, 2}},
         {{"Sunday", Range("10:00", "10:59")}, {"Monday", Range("8:00", "8:59")}}},
        {"clicked twice is active again", {{1, 3}, {1, 3}}, {}},
    };
    for (const Case& c : cases) {
        // The section and the change flag are cleared so each case starts from an empty week.
        IniLib::DeleteSection("Off");
        seam.SettingsChanged = false;
        frmOff dlg(seam);
        for (auto [r, col] : c.clicks)
            ClickCell(dlg, r, col);
        // Each click sets the flag, even when a second click makes the slot active again.
        EXPECT_TRUE(seam.SettingsChanged) << c.what;
        dlg.cmdOK->click();
        QStringList names;
        for (const auto& [day, value] : c.keys) {
            names << day;
            EXPECT_EQ(IniLib::GetKeyValue("Off", day), value) << c.what;
        }
        // Only days with at least one range get a key, so the "clicked twice" case leaves no keys.
        EXPECT_EQ(IniLib::Extract_Keys("Off").value_or(QStringList()), names) << c.what;
    }
}

TEST_F(InactiveSlotsTest, OpensPaintedFromTheSectionAndADayClearedLosesItsKey) {
    // With the week starting Monday, Friday is column 5.
    WriteSetting("Settings", "1stday", "2"); // column 1 Monday
    WriteSetting("Off", "Monday", Range("8:00", "9:59"));
    WriteSetting("Off", "Friday", Range("10:00", "10:59"));
    WriteSetting("Slots", "Extra", "kept");
    frmOff dlg(seam);
    EXPECT_EQ(BackOf(dlg, 1, 1), kOff);
    EXPECT_EQ(BackOf(dlg, 2, 1), kOff);
    EXPECT_NE(BackOf(dlg, 3, 1), kOff);
    EXPECT_EQ(BackOf(dlg, 3, 5), kOff);
    ClickCell(dlg, 1, 1);
    // Clicking both painted Monday cells clears Monday, so its key goes. Friday and the unrelated
    // Slots section stay.
    ClickCell(dlg, 2, 1);
    dlg.cmdOK->click();
    EXPECT_EQ(IniLib::Extract_Keys("Off").value_or(QStringList()), QStringList({"Friday"}));
    EXPECT_EQ(IniLib::GetKeyValue("Slots", "Extra"), "kept");
}

TEST_F(InactiveSlotsTest, ASectionThatCannotBeWrittenStaysAsItWas) {
    const QByteArray before = "[Off]\r\nSunday=" + Range("8:00", "8:59").toLatin1() + "\r\n";
    gSettingsFile = env.Path(QString(250, 'k')); // no room for the save's temporary file
    {
        // The file is written directly because the long name still allows a plain write, only not
        // the save's.
        QFile f(gSettingsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    frmOff dlg(seam);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ClickCell(dlg, 1, 1);
    ClickCell(dlg, 3, 2);
    // The section write fails, and the error box names the OK handler.
    dlg.cmdOK->click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(), HasSubstr("cmdOK_Click"));
    EXPECT_TRUE(dlg.isVisible());
    // The settings file keeps its original bytes and the dialog stays open.
    EXPECT_EQ(SettingsBytes(), before);
    dlg.cmdCancel->click();
}

TEST_F(InactiveSlotsTest, TheMainGridPaintsTheSlotsMarkedInTheDialog) {
    frmOff dlg(seam);
    // With the default week from Sunday, column 2 is Monday and row 2 is 9:00.
    ClickCell(dlg, 2, 2); // Monday 9:00
    dlg.cmdOK->click();
    Refresh_Colors(main);
    // Monday's column on the main grid is offset from gFirstDayCol by its days from gFirstDate.
    const int monday = gFirstDayCol + int(rt::DateSerial(2024, 1, 15) - gFirstDate);
    EXPECT_EQ(BackAt(2, monday), kOff);
    EXPECT_EQ(gCells(2, monday).BackColor(), 3);
    // Only Monday 9:00 is painted; the 8:00 slot and Tuesday's cell in the same row are not.
    EXPECT_NE(BackAt(1, monday), kOff);
    EXPECT_NE(BackAt(2, monday + 1), kOff);
}

} // namespace

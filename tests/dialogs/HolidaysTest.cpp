// "Days Off": the weekly days off with the restart notice, [DaysOff] and the registry widths;
// the holidays list (sorted insert, description, delete) and the holidays file it writes whole.
#include "DaysOffFixture.h"
#include "dialogs/frmDescr.h"
#include "dialogs/frmHolidays.h"
#include "platform/grid/FlexGrid.h"
#include "schedule/Colors.h"
#include "schedule/HolidaysFile.h"
#include "settings/SettingsKeys.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gmock/gmock.h>

using namespace kvtest;
using ::testing::HasSubstr;

namespace {

// Fixture helpers that read the dialog's rows, add a day through a stubbed description prompt,
// count restart notices and read stored column widths.
class HolidaysTest : public DaysOffTest {
protected:
    // Each row is flattened to "date=description", the same shape as a holidays-file line, so
    // expectations can be written as file text.
    QStringList Rows(const frmHolidays& dlg) const {
        QStringList rows;
        for (int i = 0; i < dlg.lvwHol->topLevelItemCount(); ++i)
            rows << dlg.lvwHol->topLevelItem(i)->text(0) + "=" + dlg.lvwHol->topLevelItem(i)->text(1);
        return rows;
    }
    // Adds the day with the description the user types (empty: the description is cancelled).
    void Add(frmHolidays& dlg, QDate day, const QString& descr, int* asked = nullptr) {
        // Replaces the dialog's description prompt. Each call bumps *asked when a counter is
        // given. An empty descr leaves d untouched, which the dialog treats as a cancelled prompt
        // and so adds no row.
        dlg.AskDescription = [descr, asked](QString& d) {
            if (asked) ++*asked;
            if (!descr.isEmpty()) d = descr;
        };
        // The date is set on the picker before the click because Add reads the date from it.
        dlg.dtpHol->setDate(day);
        dlg.cmdAdd->click();
    }
    // Only boxes with both the restart prompt and exactly that button set are counted, so error
    // reports and confirmations in the same run do not add to the total.
    int Restarts() const {
        int n = 0;
        for (const auto& c : boxes.Calls())
            n += c.prompt == kRestart && c.buttons == rt::vbCancelTryContinue + rt::vbInformation;
        return n;
    }
    // The "<missing>" default tells an absent width key apart from a stored empty value.
    QString RegValue(const QString& name) const {
        return SettingsKeys::Read(SettingsKeys::ColWidth.WithDefault("<missing>"), name);
    }
};

// Days 1 and 7 are stored as off, so only the Sunday and Saturday boxes should open ticked.
TEST_F(HolidaysTest, ShowsBothTabsWithTheirControlsAndTheStoredDays) {
    WriteSetting("DaysOff", "1", "1");
    WriteSetting("DaysOff", "7", "1");
    frmHolidays dlg(seam);
    EXPECT_EQ(dlg.windowTitle(), "Days Off");
    EXPECT_EQ(dlg.mstHolidays->tabText(0), "Weekly Days Off");
    EXPECT_EQ(dlg.mstHolidays->tabText(1), "Holidays");
    EXPECT_EQ(dlg.mstHolidays->currentIndex(), 0);
    EXPECT_EQ(dlg.fraCheck->title(), "Days off:");
    const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int d = 1; d <= 7; ++d) {
        // chkday is indexed 1 to 7 with 1 for Sunday, while names starts at 0, hence d - 1.
        EXPECT_EQ(dlg.chkday[d]->text(), names[d - 1]);
        EXPECT_EQ(dlg.chkday[d]->isChecked(), d == 1 || d == 7) << d;
    }
    EXPECT_EQ(dlg.lvwHol->headerItem()->text(0), "Date");
    EXPECT_EQ(dlg.lvwHol->headerItem()->text(1), "Description");
    EXPECT_EQ(dlg.dtpHol->date(), QDate::currentDate());
    EXPECT_EQ(dlg.cmdAdd->text(), "&Add");
    EXPECT_EQ(dlg.cmdDelete->text(), "&Delete");
    EXPECT_EQ(dlg.lvwHol->topLevelItemCount(), 0) << "no holidays file, no rows";
    // Cancel on an untouched dialog must show no box at all, not even a confirmation.
    dlg.cmdCancel->click();
    EXPECT_EQ(boxes.Count(), 0) << "nothing touched, no restart notice";
}

// The notice says that something stored waits for the restart: only an OK that stored days off
// or holidays other than before gives it. Cancel and the close box store nothing and say nothing.
TEST_F(HolidaysTest, RestartNoticeOnlyWhenOkStoresAChange) {
    WriteHolidaysFile(cp1252::Encode("[Holidays]\r\n" + Short(2024, 1, 1) + "=New Year\r\n"));
    WriteSetting("DaysOff", "1", "1");
    // The three ways the dialog can be dismissed; only kOk may store anything.
    enum Close { kOk, kCancel, kCloseBox };
    struct Case {
        const char* what;
        std::function<void(frmHolidays&)> act;
        Close close;
        int notices;
    };
    // The Yes answer is queued before the click because Delete asks for confirmation first. Row 0
    // is the single New Year row from the file.
    const auto deleteFirst = [this](frmHolidays& d) {
        boxes.Answer(rt::vbYes);
        d.lvwHol->setCurrentItem(d.lvwHol->topLevelItem(0));
        d.cmdDelete->click();
    };
    const Case cases[] = {
        {"untouched, OK", [](frmHolidays&) {}, kOk, 0},
        {"a day ticked and unticked again, OK",
         [](frmHolidays& d) {
             // Ticking and unticking brings the box back to its stored state, so OK finds nothing
             // different and gives no notice.
             d.chkday[3]->click();
             d.chkday[3]->click();
         },
         kOk, 0},
        {"a day ticked, Cancel", [](frmHolidays& d) { d.chkday[2]->click(); }, kCancel, 0},
        {"a day ticked, close box", [](frmHolidays& d) { d.chkday[2]->click(); }, kCloseBox, 0},
        {"a holiday added, Cancel", [this](frmHolidays& d) { Add(d, QDate(2024, 5, 1), "May Day"); }, kCancel,
         0},
        {"a description cancelled, close box",
         [this](frmHolidays& d) { Add(d, QDate(2024, 5, 1), QString()); }, kCloseBox, 0},
        {"a holiday deleted and added again as it was, OK",
         [this, deleteFirst](frmHolidays& d) {
             // Deleting New Year and adding it back with the same description yields the same
             // content, so the notice depends on what is stored, not on whether edits were made.
             deleteFirst(d);
             Add(d, QDate(2024, 1, 1), "New Year");
         },
         kOk, 0},
        {"a day ticked, OK", [](frmHolidays& d) { d.chkday[2]->click(); }, kOk, 1},
        {"a holiday added, OK", [this](frmHolidays& d) { Add(d, QDate(2024, 5, 1), "May Day"); }, kOk, 1},
        {"a holiday deleted, OK", deleteFirst, kOk, 1},
    };
    // Every case must leave the files as it found them, because the next case compares against
    // snapshots.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The snapshots are taken before the dialog opens so that a non-OK close can be checked
        // byte for byte.
        const QByteArray settings = SettingsBytes(), holidays = HolidaysBytes();
        // Restarts() counts every box recorded so far, so each case takes the difference.
        const int before = Restarts();
        {
            // The dialog lives in its own scope and is destroyed before the checks, so anything it
            // writes on destruction would also be caught.
            frmHolidays dlg(seam);
            // The window is shown and exposed so that close() goes through the same close event as
            // the close box.
            dlg.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
            c.act(dlg);
            if (c.close == kOk)
                dlg.cmdOK->click();
            else if (c.close == kCancel)
                dlg.cmdCancel->click();
            else
                dlg.close();
            EXPECT_FALSE(dlg.isVisible());
        }
        EXPECT_EQ(Restarts() - before, c.notices);
        // OK cases may legitimately rewrite the files, so only Cancel and the close box are
        // compared.
        if (c.close != kOk) {
            EXPECT_EQ(SettingsBytes(), settings) << "nothing stored";
            EXPECT_EQ(HolidaysBytes(), holidays) << "nothing stored";
        }
        // Each case starts from the same files.
        WriteHolidaysFile(holidays);
        // The only day an OK case stores differently is day 2, so resetting that key restores the
        // settings for the next case.
        IniLib::WriteKeyValue("DaysOff", "2", "0");
    }
}

TEST_F(HolidaysTest, DaysOffKeysAndTheWidthOfADayBackAtWork) {
    WriteSetting("DaysOff", "1", "1"); // Sunday off, to become a working day
    WriteSetting("Settings", "StdColWidth", "2100");
    frmHolidays dlg(seam);
    dlg.chkday[1]->click(); // Sunday back at work
    dlg.chkday[7]->click(); // Saturday off
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
    // After OK every day from 1 to 7 has a key, "1" for off and "0" for working, including days
    // that had no key before.
    for (int d = 1; d <= 7; ++d)
        EXPECT_EQ(IniLib::GetKeyValue("DaysOff", QString::number(d)), d == 7 ? "1" : "0") << d;
    // The day brought back to work gets the StdColWidth value, 2100, written under its grid
    // column.
    EXPECT_EQ(RegValue(QString::number(gFirstDayCol)), "2100") << "column of Sunday, day 1";
    // gFirstDayCol + 6 is Saturday's column, which was just switched off.
    EXPECT_EQ(RegValue(QString::number(gFirstDayCol + 6)), "<missing>")
        << "a day switched off writes no width";
    EXPECT_EQ(Restarts(), 1);
}

TEST_F(HolidaysTest, ADaysOffValueThatIsNoNumberIsReportedAndEverythingIsSaved) {
    // "x" is not a number, so day 3 cannot be read as off or on.
    WriteSetting("DaysOff", "3", "x");
    frmHolidays dlg(seam);
    Add(dlg, QDate(2024, 12, 25), "Christmas");
    dlg.chkday[6]->click();
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(HolidaysBytes(), cp1252::Encode("[Holidays]\r\n" + Short(2024, 12, 25) + "=Christmas\r\n"));
    // Day 3's bad value is written back as "0"; only the newly ticked Friday is "1".
    for (int d = 1; d <= 7; ++d)
        EXPECT_EQ(IniLib::GetKeyValue("DaysOff", QString::number(d)), d == 6 ? "1" : "0") << d;
    // Any box whose text mentions the section counts as a report of the bad value, however it is
    // worded.
    int reports = 0;
    for (const auto& c : boxes.Calls())
        reports += c.prompt.contains("DaysOff");
    EXPECT_EQ(reports, 1) << "the bad value is reported once";
}

TEST_F(HolidaysTest, AddInsertsByDateOnceAndCancelAddsNothing) {
    // Rows of a file out of order stay where they are; new ones go before the first row on or
    // after their date.
    WriteHolidaysFile(cp1252::Encode("[Holidays]\r\n" + Short(2024, 7, 4) + "=Fourth\r\n" +
                                     Short(2024, 1, 1) + "=New Year\r\n"));
    frmHolidays dlg(seam);
    // A file read out of date order keeps its order in the list.
    ASSERT_EQ(Rows(dlg), QStringList({Short(2024, 7, 4) + "=Fourth", Short(2024, 1, 1) + "=New Year"}));
    int asked = 0;
    // There is no row on or after 12/25, so Christmas goes to the end. Spring, 3/1, goes before
    // row 0, 7/4, the first row on or after it.
    Add(dlg, QDate(2024, 12, 25), "Christmas", &asked);
    Add(dlg, QDate(2024, 3, 1), "Spring", &asked);
    // 7/4 is already listed, so Add returns before asking, which is why asked is 2 and not 3.
    Add(dlg, QDate(2024, 7, 4), "Again", &asked); // known date: nothing, no question
    EXPECT_EQ(asked, 2);
    // With the description cancelled, no 5/1 row appears.
    Add(dlg, QDate(2024, 5, 1), QString(), &asked); // description cancelled
    EXPECT_EQ(Rows(dlg), QStringList({Short(2024, 3, 1) + "=Spring", Short(2024, 7, 4) + "=Fourth",
                                      Short(2024, 1, 1) + "=New Year", Short(2024, 12, 25) + "=Christmas"}));
    EXPECT_TRUE(dlg.Changed());

    // A date deleted in the dialog may be added again.
    boxes.Answer(rt::vbYes);
    // Row 1 is 7/4 Fourth, which leaves 3/1, 1/1 and 12/25.
    dlg.lvwHol->setCurrentItem(dlg.lvwHol->topLevelItem(1));
    dlg.cmdDelete->click();
    // The first row on or after 7/4 is 12/25 at index 2, so Back is inserted there, as the check
    // below expects.
    Add(dlg, QDate(2024, 7, 4), "Back", &asked);
    EXPECT_EQ(Rows(dlg).value(2), Short(2024, 7, 4) + "=Back") << "before the first row on or after it";
}

TEST_F(HolidaysTest, DescriptionDialogBeepsOnEmptyAndHandsBackText) {
    QString descr = "old";
    // frmDescr writes into descr only when OK closes it with text.
    frmDescr dlg(descr);
    EXPECT_EQ(dlg.windowTitle(), "Holiday Description");
    EXPECT_EQ(dlg.lblDescr->text(), "Enter a description for the holiday:");
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // The box opens empty even though descr holds "old", so this OK beeps, keeps the dialog open
    // and leaves descr alone.
    dlg.cmdOK->click();
    EXPECT_EQ(boxes.Beeps(), 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(descr, "old");
    // The "=" signs must survive, because a file line is later split only at its first "=".
    dlg.txtDescr->setText("Day = of = rest");
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(descr, "Day = of = rest");

    QString kept = "kept";
    frmDescr cancelled(kept);
    cancelled.txtDescr->setText("typed");
    // Cancel discards the typed text and leaves the caller's string as it was.
    cancelled.cmdCancel->click();
    EXPECT_EQ(kept, "kept");
}

TEST_F(HolidaysTest, DeleteAsksAndAnEmptyListGivesTheErrorBox) {
    {
        frmHolidays dlg(seam);
        // With no rows, Delete has nothing to remove. It reports error 91 from its handler and
        // marks nothing changed.
        dlg.cmdDelete->click();
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(), HasSubstr("Error 91"));
        EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(), HasSubstr("cmdDelete_Click"));
        EXPECT_FALSE(dlg.Changed());
    }
    WriteHolidaysFile(cp1252::Encode("[Holidays]\r\n" + Short(2024, 1, 1) + "=New Year\r\n"));
    frmHolidays dlg(seam);
    // No row was selected here, yet Delete asks. Answering No leaves the one row in place and the
    // dialog unchanged.
    boxes.Answer(rt::vbNo);
    dlg.cmdDelete->click();
    const auto& ask = boxes.Calls().back();
    EXPECT_EQ(ask.prompt, "Do you really want to delete this item?");
    // The confirmation uses Yes/No with the second button, No, as the default.
    EXPECT_EQ(ask.buttons, rt::vbYesNo + rt::vbDefaultButton2 + rt::vbCritical);
    EXPECT_EQ(dlg.lvwHol->topLevelItemCount(), 1);
    EXPECT_FALSE(dlg.Changed());
    boxes.Answer(rt::vbYes);
    dlg.cmdDelete->click();
    EXPECT_EQ(dlg.lvwHol->topLevelItemCount(), 0);
    // After the last row is deleted, OK raises the restart notice and writes a file holding only
    // the section line.
    boxes.Answer(rt::vbOK); // the restart notice
    dlg.cmdOK->click();
    EXPECT_EQ(HolidaysBytes(), "[Holidays]\r\n");
}

TEST_F(HolidaysTest, FileIsWrittenWholeInItsExactFormAndDescriptionsKeepTheirEquals) {
    frmHolidays dlg(seam);
    // The description holds "=" and a letter outside ASCII, to test both the split at the first
    // "=" and the cp1252 encoding.
    Add(dlg, QDate(2024, 11, 1), QString::fromUtf8("All = Saints \xc3\xa9"));
    // New Year is added second but inserted before 11/1, so the file comes out in date order.
    Add(dlg, QDate(2024, 1, 1), "New Year");
    dlg.cmdOK->click();
    const QString text = "[Holidays]\r\n" + Short(2024, 1, 1) + "=New Year\r\n" + Short(2024, 11, 1) +
                         QString::fromUtf8("=All = Saints \xc3\xa9\r\n");
    // The file is written whole: section line first, CRLF line ends, cp1252 bytes.
    EXPECT_EQ(HolidaysBytes(), cp1252::Encode(text));
    // The global list holds each date between bars and is rebuilt as soon as OK saves.
    EXPECT_EQ(gHolidayList, "|" + Short(2024, 1, 1) + "||" + Short(2024, 11, 1) + "|") << "renewed at once";

    // Read back and saved again unchanged: the description keeps everything after its first "=".
    frmHolidays again(seam);
    // Row 1 is 11/1, whose description was read back with every later "=" intact.
    EXPECT_EQ(again.lvwHol->topLevelItem(1)->text(1), QString::fromUtf8("All = Saints \xc3\xa9"));
    again.cmdOK->click();
    EXPECT_EQ(HolidaysBytes(), cp1252::Encode(text));
}

TEST_F(HolidaysTest, EmptyLinesAreSkippedAndMalformedOnesReportedOnceAndKeptInPlace) {
    // File lines are 1 the section, 2 a note, 3 New Year, 4 blank, 5 no "=", 6 Christmas.
    WriteHolidaysFile(cp1252::Encode("[Holidays]\r\nnote at the top\r\n" + Short(2024, 1, 1) +
                                     "=New Year\r\n\r\n" + "no equals here\r\n" + Short(2024, 12, 25) +
                                     "=Christmas\r\n"));
    frmHolidays dlg(seam);
    // Only lines with "=" become rows; the note and "no equals here" are kept aside.
    EXPECT_EQ(Rows(dlg), QStringList({Short(2024, 1, 1) + "=New Year", Short(2024, 12, 25) + "=Christmas"}))
        << "reading goes on after a bad line";
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(), HasSubstr(gHolidaysFile.toStdString()));
    EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(), HasSubstr("\n2: note at the top\n5: no equals here"));

    // Deleting the holiday that a kept line followed moves the line up, not out.
    dlg.lvwHol->setCurrentItem(dlg.lvwHol->topLevelItem(0));
    // Row 0 is New Year, set as current just above.
    boxes.Answer(rt::vbYes);
    dlg.cmdDelete->click();
    Add(dlg, QDate(2024, 7, 4), "Fourth");
    dlg.cmdOK->click();
    // The kept lines stay in their order ahead of the remaining holidays, Fourth goes before
    // Christmas, and the blank line is not written back.
    EXPECT_EQ(HolidaysBytes(),
              cp1252::Encode("[Holidays]\r\nnote at the top\r\nno equals here\r\n" + Short(2024, 7, 4) +
                             "=Fourth\r\n" + Short(2024, 12, 25) + "=Christmas\r\n"));
}

// Only the section line "[Holidays]" is passed over, wherever it stands: a first line that is a
// comment or a holiday is read like any other, keeps its place when the dialog saves, and the
// file gets one section line, never two. The grid's list reads the same holidays.
TEST_F(HolidaysTest, TheFirstLineIsReadUnlessItIsTheSectionLine) {
    const QString eve = Short(2024, 1, 16) + "=Eve", mid = Short(2024, 1, 17) + "=Midweek",
                  xmas = Short(2024, 12, 25) + "=Christmas";
    // The grid's list: each line's text before "=" (the whole line without one) between bars.
    const auto list = [](const QStringList& lines) {
        QString out;
        for (const QString& line : lines)
            out += "|" + line.section('=', 0, 0) + "|";
        return out;
    };
    struct Case {
        const char* what;
        QByteArray file;
        QStringList lines;    // what the file holds but its section line
        const char* reported; // the end of the report box; nullptr: no box
        QString saved;        // after Eve was added
    };
    // In every case Eve, 1/16, lands just before Midweek, 1/17, the first row on or after it.
    const Case cases[] = {
        {"the section line first",
         cp1252::Encode("[Holidays]\r\n" + mid + "\r\n" + xmas + "\r\n"),
         {mid, xmas},
         nullptr,
         "[Holidays]\r\n" + eve + "\r\n" + mid + "\r\n" + xmas + "\r\n"},
        {"a comment before the section line",
         cp1252::Encode("; ours\r\n[Holidays]\r\n" + mid + "\r\n" + xmas + "\r\n"),
         {"; ours", mid, xmas},
         "\n1: ; ours",
         "; ours\r\n[Holidays]\r\n" + eve + "\r\n" + mid + "\r\n" + xmas + "\r\n"},
        {"no section line, a holiday first",
         cp1252::Encode(mid + "\r\nno equals\r\n" + xmas + "\r\n"),
         {mid, "no equals", xmas},
         "\n2: no equals",
         "[Holidays]\r\n" + eve + "\r\n" + mid + "\r\nno equals\r\n" + xmas + "\r\n"},
        {"the section line behind a UTF-8 byte-order mark",
         "\xEF\xBB\xBF" + cp1252::Encode("[Holidays]\n" + mid + "\n" + xmas),
         {mid, xmas},
         nullptr,
         "[Holidays]\r\n" + eve + "\r\n" + mid + "\r\n" + xmas + "\r\n"},
        {"the section line twice",
         cp1252::Encode("[Holidays]\r\n [holidays] \r\n" + mid + "\r\n" + xmas),
         {mid, xmas},
         nullptr,
         "[Holidays]\r\n" + eve + "\r\n" + mid + "\r\n" + xmas + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteHolidaysFile(c.file);
        // Get_Holidays reads the file without the dialog and lists comment and malformed lines
        // too, each as its whole text.
        EXPECT_EQ(Get_Holidays(), list(c.lines)) << "the grid's list";
        const int before = boxes.Count();
        frmHolidays dlg(seam);
        // The dialog's rows are only the lines that contain "=".
        EXPECT_EQ(Rows(dlg), c.lines.filter("="));
        if (c.reported) {
            ASSERT_EQ(boxes.Count(), before + 1);
            EXPECT_TRUE(boxes.Calls().back().prompt.endsWith(c.reported))
                << boxes.Calls().back().prompt.toStdString();
        } else {
            EXPECT_EQ(boxes.Count(), before) << "nothing to report";
        }
        Add(dlg, QDate(2024, 1, 16), "Eve");
        dlg.cmdOK->click();
        EXPECT_FALSE(dlg.isVisible());
        // Whatever form the file was read in (BOM, LF-only ends, a doubled section line), it is
        // saved with one section line, CRLF ends and no BOM.
        EXPECT_EQ(HolidaysBytes(), cp1252::Encode(c.saved));
        // The expected global list is rebuilt from the saved text less its section line.
        QStringList saved = c.saved.split("\r\n", Qt::SkipEmptyParts);
        saved.removeAll("[Holidays]");
        EXPECT_EQ(gHolidayList, list(saved)) << "renewed from the saved file";
    }
}

// Rows whose date is no date in the short date form: reported with the lines without "=", kept
// where they are, passed over by Add.
TEST_F(HolidaysTest, RowsThatAreNoDateAreReportedKeptInPlaceAndNeverStopAnAdd) {
    struct Locale {
        // Pins a short date form other than ISO; the destructor clears the override even when an
        // assertion ends the test early.
        Locale() { rt::SetSystemLocaleForTesting(QLocale(QLocale::English, QLocale::UnitedStates)); }
        ~Locale() { rt::SetSystemLocaleForTesting(std::nullopt); }
    } pinned; // a short date form that is not the ISO one
    // "Xmas" is no date, and "2024-12-31" is no date in the pinned short form, so both count as
    // bad together with "no equals".
    WriteHolidaysFile(cp1252::Encode("[Holidays]\r\nXmas=Christmas\r\n" + Short(2024, 7, 4) +
                                     "=Fourth\r\nno equals\r\n2024-12-31=Eve\r\n"));
    frmHolidays dlg(seam);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(),
                HasSubstr("\n2: Xmas=Christmas\n4: no equals\n5: 2024-12-31=Eve"));
    EXPECT_EQ(Rows(dlg), QStringList({"Xmas=Christmas", Short(2024, 7, 4) + "=Fourth", "2024-12-31=Eve"}));
    // Non-date rows are skipped when looking for the first row on or after, so 1/1/2024 goes
    // before Fourth at index 1. 1/1/2025 finds no later dated row and is appended after the ISO
    // row.
    Add(dlg, QDate(2024, 1, 1), "New Year");
    Add(dlg, QDate(2025, 1, 1), "Next");
    EXPECT_EQ(boxes.Count(), 1) << "no error box";
    EXPECT_EQ(Rows(dlg),
              QStringList({"Xmas=Christmas", Short(2024, 1, 1) + "=New Year", Short(2024, 7, 4) + "=Fourth",
                           "2024-12-31=Eve", Short(2025, 1, 1) + "=Next"}));
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
    // The line without "=" keeps its place between Fourth and the ISO row.
    EXPECT_EQ(HolidaysBytes(),
              cp1252::Encode("[Holidays]\r\nXmas=Christmas\r\n" + Short(2024, 1, 1) + "=New Year\r\n" +
                             Short(2024, 7, 4) + "=Fourth\r\nno equals\r\n2024-12-31=Eve\r\n" +
                             Short(2025, 1, 1) + "=Next\r\n"));
}

TEST_F(HolidaysTest, AFileThatCannotBeWrittenIsNamedAndTheEditsStay) {
    // A name that leaves no room for the save's temporary file: it reads, but no write succeeds.
    gHolidaysFile = env.Path(QString(250, 'h'));
    const QByteArray before = cp1252::Encode("[Holidays]\r\n" + Short(2024, 1, 1) + "=New Year\r\n");
    WriteHolidaysFile(before);
    const QByteArray settingsBefore = SettingsBytes();
    frmHolidays dlg(seam);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    Add(dlg, QDate(2024, 12, 25), "Christmas");
    dlg.chkday[4]->click();
    // The holidays save fails here, and OK must then leave both files untouched.
    dlg.cmdOK->click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(), HasSubstr("could not be saved"));
    EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(), HasSubstr(gHolidaysFile.toStdString()));
    EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
    EXPECT_EQ(dlg.lvwHol->topLevelItemCount(), 2) << "with the user's edits";
    EXPECT_TRUE(dlg.chkday[4]->isChecked());
    EXPECT_EQ(HolidaysBytes(), before);
    EXPECT_EQ(SettingsBytes(), settingsBefore) << "[DaysOff] is not written either";
    // Closes the dialog so the test does not end with it still open.
    dlg.cmdCancel->click();
}

TEST_F(HolidaysTest, SavedHolidayColoursAndTitlesItsColumnOnTheMainGrid) {
    ThreeHourSlots();
    // The dialog opens before any holiday exists; the grid list is only rebuilt from the file
    // after the save.
    frmHolidays dlg(seam);
    Add(dlg, QDate(2024, 1, 17), "Midweek");
    dlg.cmdOK->click();
    // What a restart does: the list from the file, then the grid's colours.
    gHolidayList = Get_Holidays();
    Refresh_Colors(main);
    // A day's column is the first day column plus the days between that date and gFirstDate.
    const int col = gFirstDayCol + int(rt::DateSerial(2024, 1, 17) - gFirstDate);
    // Row 0 of the day's column carries the holiday's description as its title.
    EXPECT_EQ(grid->TextMatrix(0, col), "Midweek");
    EXPECT_EQ(BackAt(1, col), 0xFFC0C0);
    EXPECT_EQ(gCells(1, col).BackColor(), 3);
    // The day before is not coloured, so only the saved date's column is affected.
    EXPECT_NE(BackAt(1, col - 1), 0xFFC0C0);
}

} // namespace

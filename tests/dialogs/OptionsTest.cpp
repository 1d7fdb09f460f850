// "Calendar settings": first use, the round trip of every control through [Settings] and the
// running values, OK checking every box before it writes anything, a filling that stopped
// part-way, the colour choices and the flags, and "Set" resizing the grid at once.
#include "DialogFixture.h"
#include "dialogs/ColorBox.h"
#include "dialogs/frmOptions.h"
#include "platform/grid/FlexGrid.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>
#include <gmock/gmock.h>

namespace {

using kvtest::DialogTest;
using ::testing::HasSubstr;

// setText alone never emits textEdited in Qt, so the signal is raised by hand to make the dialog's
// edit handlers run as they would for typing; the flag tests depend on this.
void Type(QLineEdit* box, const QString& text) {
    box->setText(text);
    emit box->textEdited(text);
}

class OptionsTest : public DialogTest {
protected:
    // Seeds the running values the dialog shows on first use and installs a colour picker that
    // records each start colour in starts and answers with the next entry of picks. The handler in
    // place before is kept so TearDown can restore it.
    void SetUp() override {
        DialogTest::SetUp();
        // Colours are held as "&H" texts here; the first-use test expects them shown as the
        // integers 0xFFFFFF, 0xC0E0FF, 0, 0xFFC0C0 and 0x40C0.
        gColor0 = "&H00FFFFFF";
        gColor1 = "&HC0E0FF";
        gColor2 = "&H0";
        gColor3 = "&HFFC0C0";
        gColor4 = "&H40C0";
        // On first use these two running sizes fill all four size boxes: daily and weekly widths
        // show 1800, and both heights show 820.
        gStdColWidth = 1800;
        gStdRowHeight = 820;
        gNbDays = 7;
        // Each call takes the box's current colour and returns either the user's pick or nullopt
        // for a cancelled colour dialog.
        previousPicker_ = ColorDialog::SetHandler([this](std::int32_t start) -> std::optional<std::int32_t> {
            starts.push_back(start);
            // An empty queue answers as a cancel, so a test that queues nothing still gets a
            // defined reply.
            if (picks.empty()) return std::nullopt;
            const auto c = picks.front();
            // Picks are taken front first, so picks = {a, b} answers the first double-click with a
            // and the second with b.
            picks.erase(picks.begin());
            return c;
        });
    }
    void TearDown() override {
        // Restored before the base teardown, so the next test never finds this fixture's lambda,
        // which captures this, still installed.
        ColorDialog::SetHandler(previousPicker_);
        DialogTest::TearDown();
    }
    // Every control changed from its default, as a user would.
    static void ChangeEverything(frmOptions& dlg) {
        // Each step moves a control away from the default asserted in the first-use test. The
        // texts go through Type so the dialog's change tracking sees them.
        dlg.opt1stday[1]->click();
        dlg.optDisplay[0]->click();
        dlg.chkRecurring->click();
        Type(dlg.txtSpan, "(more)");
        dlg.optUseColor[1]->click();
        dlg.chkShowicons->click();
        Type(dlg.txtSize[0], "2000");
        Type(dlg.txtSize[1], "900");
        Type(dlg.txtSize[2], "1500");
        Type(dlg.txtSize[3], "700");
        Type(dlg.txtRefresh, "5");
        dlg.chkPrompt->click();
        dlg.optRows[1]->click();
        Type(dlg.txtCellsPerSlot, "3");
    }

    // Answers for the colour picker, consumed in order; nullopt stands for Cancel.
    std::vector<std::optional<std::int32_t>> picks;
    // The start colour of each picker call, in call order.
    std::vector<std::int32_t> starts;
    ColorDialog::Handler previousPicker_;
};

TEST_F(OptionsTest, FirstUseShowsEveryDefaultAndAnUntouchedOkWritesNothing) {
    // Cleared first so that the check at the end proves OK sets it from the box, which opens
    // ticked.
    gCheckRecurring = false;
    frmOptions dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    EXPECT_EQ(dlg.windowTitle(), "Calendar settings");
    ASSERT_EQ(dlg.mstOptions->count(), 4);
    EXPECT_EQ(dlg.mstOptions->tabText(0), "General");
    EXPECT_EQ(dlg.mstOptions->tabText(3), "Auto-refresh");
    EXPECT_EQ(dlg.mstOptions->currentIndex(), 0);
    EXPECT_TRUE(dlg.opt1stday[0]->isChecked());
    EXPECT_TRUE(dlg.chkRecurring->isChecked());
    EXPECT_EQ(dlg.txtSpan->text(), "( Continued )");
    // The integer forms of the "&H" texts seeded in SetUp, in box order 0 to 4.
    const std::int32_t colors[] = {0xFFFFFF, 0xC0E0FF, 0, 0xFFC0C0, 0x40C0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dlg.picColor[i]->Color(), colors[i]) << i;
    EXPECT_TRUE(dlg.chkShowicons->isChecked());
    EXPECT_TRUE(dlg.optUseColor[0]->isChecked());
    EXPECT_TRUE(dlg.optDisplay[1]->isChecked());
    EXPECT_EQ(dlg.txtSize[0]->text(), "1800");
    EXPECT_EQ(dlg.txtSize[1]->text(), "820");
    EXPECT_EQ(dlg.txtSize[2]->text(), "1800");
    EXPECT_EQ(dlg.txtSize[3]->text(), "820");
    // The weekly view: only its two "Set" buttons.
    EXPECT_FALSE(dlg.cmdSet[0]->isEnabled());
    EXPECT_FALSE(dlg.cmdSet[1]->isEnabled());
    EXPECT_TRUE(dlg.cmdSet[2]->isEnabled());
    EXPECT_TRUE(dlg.cmdSet[3]->isEnabled());
    EXPECT_EQ(dlg.txtRefresh->text(), "15");
    EXPECT_TRUE(dlg.chkPrompt->isChecked());
    EXPECT_TRUE(dlg.optRows[0]->isChecked());
    EXPECT_EQ(dlg.txtCellsPerSlot->text(), "4");
    EXPECT_EQ(dlg.txtSize[0]->alignment(), Qt::AlignCenter);

    // Changed after the dialog has filled, so the value found after OK shows where OK took it
    // from.
    gColor0 = "123";
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // "<missing>" means the settings file was never created: an untouched OK writes no key.
    EXPECT_EQ(FileBytes(), "<missing>");
    EXPECT_FALSE(main.SettingsChanged);
    EXPECT_FALSE(main.RestartNeeded);
    // Still reloaded from the file, and the recurring check taken from its box.
    EXPECT_EQ(gColor0, "&H00FFFFFF");
    EXPECT_TRUE(gCheckRecurring);
    // No message box of any kind was raised.
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(OptionsTest, EveryControlRoundTripsThroughTheFileAndTheRunningValues) {
    {
        frmOptions dlg(main);
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        ChangeEverything(dlg);
        // Queued before the double-click so the picker returns 0x112233 for box 2.
        picks = {0x112233};
        dlg.picColor[2]->doubleClicked();
        // The flags rise as the controls change, before OK is pressed.
        EXPECT_TRUE(main.SettingsChanged);
        EXPECT_TRUE(main.CalendarChanged);
        EXPECT_TRUE(main.RestartNeeded);
        dlg.cmdOK->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(boxes.Count(), 0);
    // 0x112233 is stored as the decimal text 1122867. Color0 was never touched yet is written as
    // 16777215, the decimal of &H00FFFFFF, and Color4 as 16576, the decimal of &H40C0.
    const std::pair<const char*, const char*> stored[] = {{"1stday", "2"},
                                                          {"DisplayContact", "0"},
                                                          {"CheckRecurring", "0"},
                                                          {"SpanText", "(more)"},
                                                          {"Color0", "16777215"},
                                                          {"Color2", "1122867"},
                                                          {"Color4", "16576"},
                                                          {"ShowActyColors", "1"},
                                                          {"ShowIcons", "0"},
                                                          {"DailyStdColWidth", "2000"},
                                                          {"DailyStdRowHeight", "900"},
                                                          {"WeeklyStdColWidth", "1500"},
                                                          {"WeeklyStdRowHeight", "700"},
                                                          {"AutoRefresh", "5"},
                                                          {"AutoRefreshPrompt", "0"},
                                                          {"OneRowPerUser", "0"},
                                                          {"CellsPerSlot", "3"}};
    for (const auto& [key, value] : stored)
        EXPECT_EQ(Value("Settings", key), value) << key;
    // The daily boxes give the running sizes even in the weekly view.
    EXPECT_EQ(gStdColWidth, 2000);
    EXPECT_EQ(gStdRowHeight, 900);
    // The box holds minutes: 5 minutes × 60000 gives the running value in milliseconds.
    EXPECT_EQ(gAutoRefreshMs, 5 * 60000);
    EXPECT_EQ(gMainFieldID, 25);
    EXPECT_FALSE(gCheckRecurring);

    // A new dialog fills from the file alone. Each control must show the value written above, so a
    // key stored under the wrong name or form fails here.
    frmOptions again(main);
    EXPECT_TRUE(again.opt1stday[1]->isChecked());
    EXPECT_TRUE(again.optDisplay[0]->isChecked());
    EXPECT_FALSE(again.chkRecurring->isChecked());
    EXPECT_EQ(again.txtSpan->text(), "(more)");
    EXPECT_EQ(again.picColor[2]->Color(), 0x112233);
    EXPECT_TRUE(again.optUseColor[1]->isChecked());
    EXPECT_FALSE(again.chkShowicons->isChecked());
    EXPECT_EQ(again.txtSize[2]->text(), "1500");
    EXPECT_EQ(again.txtRefresh->text(), "5");
    EXPECT_FALSE(again.chkPrompt->isChecked());
    EXPECT_TRUE(again.optRows[1]->isChecked());
    EXPECT_EQ(again.txtCellsPerSlot->text(), "3");
    EXPECT_EQ(boxes.Count(), 0);
}

// OK checks every box it stores against its key before anything is written or set, and names
// the box and what it takes.
TEST_F(OptionsTest, OkRefusesABadBoxAndWritesNothingAtAll) {
    struct Case {
        // box: 0 to 3 select a size box, -1 the auto-refresh box and -2 the rows-per-slot box.
        int box; // 0 to 3 a size box; -1 the auto-refresh box; -2 the rows per slot
        const char* text;
        const char* message;
    };
    const char* const kRowsMessage = "Rows per slot: please enter a whole number from 1 to 99.";
    // Empty text, values just past each range, text with letters and numbers too large for a
    // 32-bit int each need the same refusal for their box.
    const Case cases[] = {
        {-1, "", "A value is required. Enter 0 if you want to disable the auto-refresh feature."},
        {-1, "61", "Please enter a value between 0 and 60."},
        {-1, "99999", "Please enter a value between 0 and 60."},
        {0, "", "Daily View Cell Sizes, Standard Width: please enter a whole number from 1 to 99999."},
        {1, "99999999999",
         "Daily View Cell Sizes, Standard Height: please enter a whole number from 1 to 99999."},
        {2, "12ab", "Weekly View Cell Sizes, Standard Width: please enter a whole number from 1 to 99999."},
        {2, "2147483647",
         "Weekly View Cell Sizes, Standard Width: please enter a whole number from 1 to 99999."},
        {3, "0", "Weekly View Cell Sizes, Standard Height: please enter a whole number from 1 to 99999."},
        {-2, "abc", kRowsMessage},
        {-2, "0", kRowsMessage},
        {-2, "150", kRowsMessage},
        {-2, "", kRowsMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " \"" + c.text + "\"");
        // Gives the file known bytes, so a write of any key during the case shows up as a
        // difference.
        ASSERT_TRUE(IniLib::WriteKeyValue("Settings", "SpanText", "old"));
        const QByteArray before = FileBytes();
        main.SettingsChanged = false;
        const int boxesBefore = boxes.Count();
        frmOptions dlg(main);
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        // Two real changes besides the bad box; had OK written before it checked, they would reach
        // the file.
        Type(dlg.txtSpan, "new");
        dlg.chkShowicons->click();
        QLineEdit* box = c.box == -1   ? dlg.txtRefresh
                         : c.box == -2 ? dlg.txtCellsPerSlot
                                       : dlg.txtSize[c.box];
        Type(box, c.text);
        // The same click that would accept the dialog; here it must stop at the first bad box.
        dlg.cmdOK->click();
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(boxes.Count(), boxesBefore + 1);
        EXPECT_EQ(boxes.Calls().back().prompt, c.message);
        // The refused box's tab is brought forward: tab 3 for auto-refresh, tab 2 for the size
        // boxes and for rows per slot.
        EXPECT_EQ(dlg.mstOptions->currentIndex(), c.box == -1 ? 3 : 2) << "the box's tab is shown";
        EXPECT_EQ(dlg.focusWidget(), box);
        EXPECT_EQ(FileBytes(), before);
        // Neither running value is set, so OK checks every box before it applies anything.
        EXPECT_EQ(gStdColWidth, 1800);
        EXPECT_EQ(gAutoRefreshMs, 0);
        // Closed by hand because a refused OK leaves the dialog open.
        dlg.close();
    }
}

// The flags say what differs from the opened dialog: a click on the option already on, or a
// change taken back, rebuilds nothing and announces no restart; OK then writes nothing.
TEST_F(OptionsTest, FlagsFollowRealChangesNotClicks) {
    struct Case {
        const char* what;
        std::function<void(frmOptions&)> act;
        bool settings, calendar, restart;
    };
    // Each case's three booleans give the expected settings, calendar and restart flags. Only the
    // week start touches the calendar flag, and only the rows mode and the span text ask for a
    // restart.
    const Case cases[] = {
        {"rows option already on", [](frmOptions& d) { d.optRows[0]->click(); }, false, false, false},
        {"week start already on", [](frmOptions& d) { d.opt1stday[0]->click(); }, false, false, false},
        {"rows mode changed and back",
         [](frmOptions& d) {
             // Changed and then set back: the flags compare against the opened dialog, so they
             // must end false.
             d.optRows[1]->click();
             d.optRows[0]->click();
         },
         false, false, false},
        {"span text typed back",
         [](frmOptions& d) {
             Type(d.txtSpan, "(more)");
             Type(d.txtSpan, "( Continued )");
         },
         false, false, false},
        {"recurring ticked twice",
         [](frmOptions& d) {
             d.chkRecurring->click();
             d.chkRecurring->click();
         },
         false, false, false},
        {"rows mode changed", [](frmOptions& d) { d.optRows[1]->click(); }, true, false, true},
        {"span text changed", [](frmOptions& d) { Type(d.txtSpan, "(more)"); }, true, false, true},
        {"week start changed", [](frmOptions& d) { d.opt1stday[1]->click(); }, true, true, false},
        {"rows per slot changed", [](frmOptions& d) { Type(d.txtCellsPerSlot, "3"); }, true, false, false},
        {"week start changed, rows mode changed and back",
         [](frmOptions& d) {
             // A change that is undone must not clear the flags of another change that stays.
             d.opt1stday[1]->click();
             d.optRows[1]->click();
             d.optRows[0]->click();
         },
         true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Passes whether the remove succeeded or the file was already absent, so every case starts
        // with no file.
        ASSERT_TRUE(QFile::remove(gSettingsFile) || !QFile::exists(gSettingsFile));
        IniLib::BeginAction(); // each case opens a dialog on a new file
        // The flags live on the main window and outlast each dialog, so they are cleared before
        // every case.
        main.SettingsChanged = main.CalendarChanged = main.RestartNeeded = false;
        frmOptions dlg(main);
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        c.act(dlg);
        EXPECT_EQ(main.SettingsChanged, c.settings);
        EXPECT_EQ(main.CalendarChanged, c.calendar);
        EXPECT_EQ(main.RestartNeeded, c.restart);
        dlg.cmdOK->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // The file exists after OK exactly when the settings flag was raised.
        EXPECT_EQ(FileBytes() != "<missing>", c.settings) << "written only when something changed";
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// A stored check-box value the box cannot take: one message, then the default, and the rest of
// the dialog is filled.
TEST_F(OptionsTest, CheckBoxValuesOutsideZeroToTwoShowTheirDefault) {
    struct Case {
        const char* key;
        const char* stored;
        // A pointer to member, so one loop can check a different check box in each case.
        QCheckBox* frmOptions::*box;
    };
    // 5, -1, 3 and "yes" all fall outside 0 to 2, the values a check box can take.
    const Case cases[] = {{"CheckRecurring", "5", &frmOptions::chkRecurring},
                          {"ShowIcons", "-1", &frmOptions::chkShowicons},
                          {"AutoRefreshPrompt", "3", &frmOptions::chkPrompt},
                          {"CheckRecurring", "yes", &frmOptions::chkRecurring}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        ASSERT_TRUE(QFile::remove(gSettingsFile) || !QFile::exists(gSettingsFile));
        IniLib::BeginAction();
        // Called before each case, which expects a message of its own.
        SettingsKeys::ForgetReportedValues();
        WriteIni("Settings", c.key, c.stored);
        const int before = boxes.Count();
        frmOptions dlg(main);
        // The message comes from the filling in the constructor, before the dialog is shown.
        ASSERT_EQ(boxes.Count(), before + 1);
        const std::string prompt = boxes.Calls().back().prompt.toStdString();
        // The message quotes the key and the stored text as key = "value".
        EXPECT_THAT(prompt, HasSubstr(std::string(c.key) + " = \"" + c.stored + "\""));
        EXPECT_THAT(prompt, ::testing::Not(HasSubstr("Error")));
        EXPECT_FALSE(dlg.Loading) << "the filling went to its end";
        // The default 1 shows as a ticked box.
        EXPECT_TRUE((dlg.*c.box)->isChecked()) << "the default 1";
        // A control filled after the bad key still holds its default, so the filling carried on.
        EXPECT_EQ(dlg.txtCellsPerSlot->text(), "4");
        const QByteArray stored = FileBytes();
        dlg.cmdOK->click();
        // The bytes stay as they were, so the bad stored value survives OK.
        EXPECT_EQ(FileBytes(), stored) << "the default shown is no change of the user's";
    }
}

TEST_F(OptionsTest, TheAutoRefreshBoxTakesZeroToSixtyAndOnlyDigits) {
    frmOptions dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    // Both ends of 0 to 60 pass validation without a message.
    for (const char* ok : {"0", "60"}) {
        dlg.txtRefresh->setText(ok);
        EXPECT_TRUE(dlg.txtRefresh_Validate()) << ok;
    }
    EXPECT_EQ(boxes.Count(), 0);
    dlg.txtRefresh->setText("6");
    dlg.mstOptions->setCurrentIndex(3);
    dlg.txtRefresh->setFocus();
    // 'a' and '-' are refused at the keyboard with one beep each, and '1' is taken. That gives
    // "61", which is out of range, so the range is checked later and not per key.
    QTest::keyClicks(dlg.txtRefresh, "a-1");
    EXPECT_EQ(dlg.txtRefresh->text(), "61");
    EXPECT_EQ(boxes.Beeps(), 2);
    dlg.txtRefresh->setText("0");
    Type(dlg.txtRefresh, "0");
    dlg.cmdOK->click();
    // 0 is stored as is and leaves the running refresh at 0.
    EXPECT_EQ(Value("Settings", "AutoRefresh"), "0");
    EXPECT_EQ(gAutoRefreshMs, 0);
}

// A filling that stopped part-way: OK writes what the user changed and keeps every other key.
TEST_F(OptionsTest, AFillThatStoppedNeverWritesTheControlsItDidNotReach) {
    // Stored values that the filling never reaches; they must survive OK.
    WriteIni("Settings", "ShowIcons", "0");
    WriteIni("Settings", "AutoRefresh", "30");
    gColor2 = "not a colour"; // the default of a missing Color2: the filling stops there
    frmOptions dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    // One message, naming the routine where the filling stopped.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(), HasSubstr("Sub Form_Load"));
    // Loading stays true because the filling did not reach its end.
    EXPECT_TRUE(dlg.Loading);
    // Reset gives every colour its built-in value, so Color2 gets 255 rather than the bad default.
    dlg.cmdReset->click();
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Value("Settings", "Color2"), "255");
    // Keys behind the point of failure keep their stored texts.
    EXPECT_EQ(Value("Settings", "ShowIcons"), "0");
    EXPECT_EQ(Value("Settings", "AutoRefresh"), "30");
    // A key the filling never reached is not written at all.
    EXPECT_EQ(Value("Settings", "CellsPerSlot"), "<missing>");
    EXPECT_EQ(Value("Settings", "1stday"), "1"); // filled before the failure
    // The stored 30 does not become the running refresh.
    EXPECT_EQ(gAutoRefreshMs, 0);
}

TEST_F(OptionsTest, ColourChoicesSetTheIndexOfTheBoxChangedLast) {
    frmOptions dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    // A single cancel: the colour must stay as it was, and no flag may rise.
    picks = {std::nullopt};
    dlg.picColor[3]->doubleClicked();
    EXPECT_FALSE(main.SettingsChanged) << "a cancelled colour dialog changes nothing";
    // The picker opens on the box's current colour, here the seeded &HFFC0C0.
    EXPECT_EQ(starts.back(), 0xFFC0C0);
    // Two answers: 0x00FF00 for box 0 and then 0xFF0000 for box 4.
    picks = {0x00FF00, 0xFF0000};
    dlg.picColor[0]->doubleClicked();
    // The index follows the box changed last, so it moves from 0 to 4.
    EXPECT_EQ(main.ChangedColorIndex, 0);
    dlg.picColor[4]->doubleClicked();
    EXPECT_EQ(main.ChangedColorIndex, 4);
    dlg.cmdOK->click();
    // Stored as decimal texts: 0x00FF00 is 65280 and 0xFF0000 is 16711680.
    EXPECT_EQ(Value("Settings", "Color0"), "65280");
    EXPECT_EQ(Value("Settings", "Color4"), "16711680");
    // The running colour takes the same decimal text and not the "&H" form.
    EXPECT_EQ(gColor4, "16711680");
}

TEST_F(OptionsTest, ResetStoresTheBuiltInColoursAsDecimalTexts) {
    // A stored value that Reset must overwrite.
    WriteIni("Settings", "Color3", "5");
    frmOptions dlg(main);
    dlg.cmdReset->click();
    // After Reset the index is 1.
    EXPECT_EQ(main.ChangedColorIndex, 1);
    EXPECT_TRUE(main.SettingsChanged);
    dlg.cmdOK->click();
    // The built-in colours in decimal: 16777215 is 0xFFFFFF, 12640511 is 0xC0E0FF, 16761024 is
    // 0xFFC0C0 and 16576 is 0x40C0.
    const char* expected[] = {"16777215", "12640511", "255", "16761024", "16576"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Value("Settings", QString("Color%1").arg(i)), expected[i]) << i;
}

TEST_F(OptionsTest, AnUnknownColourModeShowsNoOptionAndKeepsItsStoredValue) {
    // 5 matches neither colour option.
    WriteIni("Settings", "ShowActyColors", "5");
    frmOptions dlg(main);
    for (auto* opt : dlg.optUseColor)
        EXPECT_FALSE(opt->isChecked());
    // Another change makes OK write, so the next check shows the unknown mode left as stored
    // rather than merely left unwritten.
    dlg.chkShowicons->click();
    dlg.cmdOK->click();
    EXPECT_EQ(Value("Settings", "ShowActyColors"), "5");
    EXPECT_EQ(Value("Settings", "ShowIcons"), "0");
}

// Cancel, Esc and the close box alike.
TEST_F(OptionsTest, CancelWritesNothingAndClearsTheRestart) {
    // 2 uses the close box; 0 and 1 pass false and true to CloseWithoutOk.
    for (int how : {0, 1, 2}) {
        SCOPED_TRACE(how);
        frmOptions dlg(main);
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        // These two clicks raise both the restart flag and the settings flag.
        dlg.optRows[1]->click();
        dlg.opt1stday[1]->click();
        EXPECT_TRUE(main.RestartNeeded);
        EXPECT_TRUE(main.SettingsChanged);
        if (how == 2)
            dlg.close();
        else
            CloseWithoutOk(dlg, how == 1);
        EXPECT_FALSE(dlg.isVisible());
        // Closing without OK clears the flags the dialog raised.
        EXPECT_FALSE(main.RestartNeeded);
        EXPECT_FALSE(main.SettingsChanged);
        EXPECT_EQ(FileBytes(), "<missing>");
    }
}

// "Set" sizes every day column (days off stay hidden) or every row but the title row at once,
// and changes no stored or running size.
TEST_F(OptionsTest, SetResizesTheGridAtOnce) {
    // The grid is reached through parts.msgSched while this test runs. The pointer is cleared at
    // the end because the grid goes out of scope.
    grid::FlexGrid grid;
    parts.msgSched = &grid;
    grid.SetRows(5);
    grid.SetCols(8);
    // Day columns begin at column 1, and the first one is Sunday 9 June 2024.
    gFirstDayCol = 1;
    gFirstDate = rt::DateTime::FromDate(QDate(2024, 6, 9)); // a Sunday
    // With Saturday off, column 7 is the hidden day; its width of 0 marks it hidden.
    gHiddenDays = "7";                                      // Saturday off
    grid.SetColWidth(7, 0);
    // The title row gets its own height, which "Set" must leave alone.
    grid.SetRowHeight(0, 300);
    frmOptions dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    Type(dlg.txtSize[2], "2400");
    // Set takes the weekly width box and applies it to every shown day column.
    dlg.cmdSet[2]->click();
    for (int c = 1; c < 7; ++c)
        EXPECT_NEAR(grid.ColWidth(c), 2400, 15) << c;
    EXPECT_EQ(grid.ColWidth(7), 0);
    Type(dlg.txtSize[3], "600");
    dlg.cmdSet[3]->click();
    // Row 0 keeps its 300; only rows 1 to 4 take 600.
    EXPECT_NEAR(grid.RowHeight(0), 300, 15);
    for (int r = 1; r < 5; ++r)
        EXPECT_NEAR(grid.RowHeight(r), 600, 15) << r;
    // Set resizes the grid only; the running width stays at the seeded 1800.
    EXPECT_EQ(gStdColWidth, 1800);
    EXPECT_EQ(boxes.Count(), 0);
    // Checked as OK checks it, before any row changes.
    Type(dlg.txtSize[3], "");
    dlg.cmdSet[3]->click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt,
              "Weekly View Cell Sizes, Standard Height: please enter a whole number from 1 to 99999.");
    // Rows keep the 600 from the earlier Set.
    EXPECT_NEAR(grid.RowHeight(1), 600, 15);
    EXPECT_EQ(FileBytes(), "<missing>");
    parts.msgSched = nullptr;
}

// A file that cannot be written: nothing of the section changes and no running value is set.
TEST_F(OptionsTest, AFileThatCannotBeWrittenSetsNoRunningValue) {
    // The file holds these bytes and cannot be written.
    UseUnwritableSettingsFile("[Settings]\r\nAutoRefresh=30\r\n");
    frmOptions dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    ChangeEverything(dlg);
    dlg.cmdOK->click();
    // A failed write leaves the dialog open.
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(boxes.Count(), 1);
    // The single message names the OK routine.
    EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(), HasSubstr("Sub cmdOK_Click"));
    // The file is byte for byte as it was, so no key of the section changed.
    EXPECT_EQ(FileBytes(), "[Settings]\r\nAutoRefresh=30\r\n");
    // Every running value keeps its value from before the dialog.
    EXPECT_EQ(gStdColWidth, 1800);
    EXPECT_EQ(gAutoRefreshMs, 0);
    EXPECT_EQ(gMainFieldID, 0);
}

} // namespace

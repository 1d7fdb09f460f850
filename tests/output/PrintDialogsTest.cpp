// The print and page setup dialogs: what they store, what they refuse, what reaches the print.
#include "output/frmPageSetup.h"
#include "output/frmPrint.h"
#include "platform/printing/Printer.h"
#include "schedule/MainWindowSeam.h"
#include "tests/output/PrintFixture.h"
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

using kvtest::PdfWord;

// Each test gets a 3 by 3 grid wired in as parts.msgSched; `main` is declared after `parts` so
// that it is built from parts that already exist, and a test that swaps the grid must point
// msgSched at the new one.
class PrintDialogTest : public kvtest::PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        grid = MakeGrid(3, 3, 600);
        parts.msgSched = grid.get();
    }
    // "<missing>" tells an absent key apart from one stored empty.
    QString Stored(const QString& key) { return IniLib::GetKeyValue("Print", key, "<missing>"); }
    // Presses Print with the page list typed; true when the dialog closed.
    bool PrintPages(const QString& list) {
        // Picks the second range option, types the list and presses OK, as a user would, without
        // showing the dialog.
        frmPrint dlg(main);
        dlg.optRange[1]->setChecked(true);
        dlg.txtRange->setText(list);
        dlg.cmdOK_Click();
        return dlg.result() == QDialog::Accepted;
    }
    std::unique_ptr<grid::FlexGrid> grid;
    frmMainParts parts;
    MainWindowSeam main{parts};
};

// One typed page list and what printing it must leave behind.
struct RangeCase {
    const char* name;
    const char* list;
    const char* stored;  // [Print] Range afterwards ("before": nothing stored)
    const char* message; // nullptr: printed and closed
    int pages = 0;       // printed
};

constexpr const char* kInvalid = "This is not a valid print range!";
constexpr const char* kNoPage = "None of the pages in the list exists: the schedule prints on 15 pages.";

class PageListTest : public PrintDialogTest, public ::testing::WithParamInterface<RangeCase> {};

// A grid of 15 pages, one row each.
TEST_P(PageListTest, StoresTheExpandedListOrRefusesIt) {
    // Range is preset to "before" so a refused list shows up as nothing stored.
    kvtest::ScriptedMsgBoxes boxes;
    grid = MakeGrid(16, 3, 600);
    parts.msgSched = grid.get();
    Set("Limit0", "1");
    Set("Range", "before");
    const bool closed = PrintPages(GetParam().list);
    EXPECT_EQ(Stored("Range"), GetParam().stored);
    // With no message the print must go through with no box and exactly one document; with a
    // message, a single exclamation box appears, the dialog stays open and nothing prints.
    if (!GetParam().message) {
        EXPECT_TRUE(closed);
        EXPECT_EQ(boxes.Count(), 0);
        ASSERT_EQ(Documents().size(), 1);
        EXPECT_EQ(kvtest::PdfPages(Documents()[0]), GetParam().pages);
    } else {
        EXPECT_FALSE(closed) << "the dialog stays open";
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Calls()[0].prompt, GetParam().message);
        EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbOKOnly | rt::vbExclamation);
        EXPECT_TRUE(Documents().isEmpty());
    }
}

// Valid lists are stored expanded page by page between commas, empty items kept ("2,,4," becomes
// ",2,,4,,"). Malformed lists leave "before" untouched. Lists that parse but name no existing
// page, such as "16,99", are stored and then refused with kNoPage. In "0,15,99" only 15 exists, so
// one page prints.
INSTANTIATE_TEST_SUITE_P(
    Lists, PageListTest,
    ::testing::Values(
        RangeCase{"RunsAndPages", "1,3,5-12", ",1,3,5,6,7,8,9,10,11,12,", nullptr, 10},
        RangeCase{"PageAfterRun", "5-12,14", ",5,6,7,8,9,10,11,12,14,", nullptr, 9},
        RangeCase{"RunOfOne", "3-3", ",3,", nullptr, 1},
        RangeCase{"EmptyItemsKept", "2,,4,", ",2,,4,,", nullptr, 2},
        RangeCase{"OneOfThemExists", "0,15,99", ",0,15,99,", nullptr, 1},
        RangeCase{"Backwards", "12-5", "before", kInvalid}, RangeCase{"NoFirst", "-4", "before", kInvalid},
        RangeCase{"NoLast", "4-", "before", kInvalid}, RangeCase{"TwoDashes", "1-2-3", "before", kInvalid},
        RangeCase{"Empty", "", "before", kInvalid},
        RangeCase{"PastSixteenBits", "1-99999", "before", kInvalid},
        RangeCase{"NotWhole", "1-2.5", "before", kInvalid},
        RangeCase{"LettersInARun", "a-3", "before", kInvalid}, RangeCase{"PageZero", "0", ",0,", kNoPage},
        RangeCase{"PastTheLast", "16,99", ",16,99,", kNoPage},
        RangeCase{"RunPastTheLast", "16-18", ",16,17,18,", kNoPage},
        RangeCase{"Letters", "abc", ",abc,", kNoPage}),
    [](const auto& info) { return std::string(info.param.name); });

// A grid of 360 pages, one row each: a list whose stored form passes what a settings read
// returns prints every page it names, or is refused before anything prints.
TEST_F(PrintDialogTest, ALongPageListPrintsEveryPageItNamesOrIsRefusedBeforePrinting) {
    kvtest::ScriptedMsgBoxes boxes;
    grid = MakeGrid(361, 3, 300);
    parts.msgSched = grid.get();
    Set("Limit0", "1");
    Set("Range", "before");
    // Pages 1 to 300: ",1,2,...,300," takes 1093 characters.
    ASSERT_TRUE(PrintPages("1-300"));
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(Documents().size(), 1);
    const QString pdf = Documents()[0];
    ASSERT_EQ(kvtest::PdfPages(pdf), 300);
    // Text from the 300th page must contain t300, so the last page named was printed and not cut
    // off.
    EXPECT_TRUE(kvtest::PdfText(pdf, 300).contains(QRegularExpression(R"(\bt300\b)")))
        << "the last page asked for";
    EXPECT_EQ(Stored("Range"), ",1-300,") << "stored as it reads back";

    // Every other page: 300 pages, no two of them in a run.
    QStringList everyOther;
    // The odd pages 1 to 599: 300 pages with no two adjacent, so they have no storable form.
    for (int p = 1; p < 600; p += 2)
        everyOther << QString::number(p);
    // The refusal comes before printing: only the earlier document exists and Range still holds
    // the earlier list.
    EXPECT_FALSE(PrintPages(everyOther.join(','))) << "the dialog stays open";
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt,
              "This page list names too many separate pages! Please print them in two or more parts.");
    EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbOKOnly | rt::vbExclamation);
    EXPECT_EQ(Documents().size(), 1) << "nothing more printed";
    EXPECT_EQ(Stored("Range"), ",1-300,") << "nothing stored";
}

TEST_F(PrintDialogTest, AllIgnoresTheTypedListAndTypingChoosesPages) {
    frmPrint dlg(main);
    // All is selected by default, and with All the typed list is never checked, so even the
    // backwards "9-1" passes and "All" is stored.
    EXPECT_TRUE(dlg.optRange[0]->isChecked());
    dlg.txtRange->setText("9-1");
    dlg.cmdOK_Click();
    EXPECT_EQ(Stored("Range"), "All");

    frmPrint typed(main);
    // Typing into the box selects the page-list option by itself, and the box drops any character
    // other than a digit, comma or dash.
    QTest::keyClicks(typed.txtRange, "1x-2");
    EXPECT_TRUE(typed.optRange[1]->isChecked());
    EXPECT_EQ(typed.txtRange->text(), "1-2") << "only digits, commas and dashes";
}

// The copies box text before a press and after Up or after Down, each press starting again from
// `before`.
struct CopiesCase {
    const char* name;
    const char* before;
    const char* afterUp;
    const char* afterDown;
    bool refused = false; // the buttons say the box holds no number of copies
};

constexpr const char* kCopies = "Please enter a whole number of copies from 1 to 32767.";

class CopiesTest : public PrintDialogTest, public ::testing::WithParamInterface<CopiesCase> {};

// Up stops at 32767 and neither button moves 0. Text outside 0 to 32767, or no number at all, is
// left as it is with one kCopies box per press, so two in all.
TEST_P(CopiesTest, UpDownButtons) {
    kvtest::ScriptedMsgBoxes boxes;
    frmPrint dlg(main);
    dlg.txtCopies->setText(GetParam().before);
    QTest::mouseClick(dlg.updCopiesUp, Qt::LeftButton);
    EXPECT_EQ(dlg.txtCopies->text(), GetParam().afterUp);
    dlg.txtCopies->setText(GetParam().before);
    QTest::mouseClick(dlg.updCopiesDown, Qt::LeftButton);
    EXPECT_EQ(dlg.txtCopies->text(), GetParam().afterDown);
    ASSERT_EQ(boxes.Count(), GetParam().refused ? 2 : 0);
    for (const auto& call : boxes.Calls())
        EXPECT_EQ(call.prompt, kCopies);
}

INSTANTIATE_TEST_SUITE_P(Copies, CopiesTest,
                         ::testing::Values(CopiesCase{"One", "1", "2", "1"},
                                           CopiesCase{"Three", "3", "4", "2"},
                                           CopiesCase{"Zero", "0", "0", "0"},
                                           CopiesCase{"Largest", "32767", "32767", "32766"},
                                           CopiesCase{"PastSixteenBits", "99999", "99999", "99999", true},
                                           CopiesCase{"Letters", "abc", "abc", "abc", true},
                                           CopiesCase{"Empty", "", "", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintDialogTest, EachCopyIsADocumentOfItsOwnAndCopiesOutOfRangeAreRefused) {
    {
        // Two copies give two separate documents.
        frmPrint dlg(main);
        dlg.txtCopies->setText("2");
        dlg.cmdOK_Click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(Documents().size(), 2);
    }
    // Each bad count is refused with one box, focus returns to the copies box, and the document
    // count stays at the two printed above.
    for (const char* copies : {"0", "-1", "99999", "32768", "abc", "", "2.5"}) {
        SCOPED_TRACE(copies);
        kvtest::ScriptedMsgBoxes boxes;
        frmPrint dlg(main);
        dlg.txtCopies->setText(copies);
        dlg.cmdOK_Click();
        EXPECT_NE(dlg.result(), QDialog::Accepted) << "the dialog stays open";
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Calls()[0].prompt, kCopies);
        EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbOKOnly | rt::vbExclamation);
        EXPECT_EQ(dlg.focusWidget(), dlg.txtCopies);
        EXPECT_EQ(Documents().size(), 2) << "nothing more printed";
    }
}

TEST_F(PrintDialogTest, OrientationLandscapeOnAFreshFileThenWhatWasPrinted) {
    {
        // A fresh file selects the third orientation option; picking the second stores "True".
        frmPrint dlg(main);
        EXPECT_TRUE(dlg.optOrientation[2]->isChecked());
        dlg.optOrientation[1]->setChecked(true);
        dlg.cmdOK_Click();
    }
    EXPECT_EQ(Stored("Orientation"), "True");
    // The page is taller than it is wide, even though the second option was picked; reopening the
    // dialog restores that option from the stored value.
    const QSizeF page = kvtest::PdfPageSize(printing::CurrentPrinter().LastDocument());
    EXPECT_GT(page.height(), page.width()) << "printed in portrait";
    frmPrint again(main);
    EXPECT_TRUE(again.optOrientation[1]->isChecked());
}

TEST_F(PrintDialogTest, APrinterNameMatchingNoPrinterIsNotReady) {
    kvtest::ScriptedMsgBoxes boxes;
    // The PDF printer is selected at first; a name that matches no printer gives one critical
    // "Unable to print" box and no document.
    frmPrint dlg(main);
    EXPECT_EQ(dlg.cboPrinters->currentText(), printing::PdfPrinterName());
    dlg.cboPrinters->setCurrentText("Elsewhere");
    dlg.cmdOK_Click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt, "The selected printer is not ready!");
    EXPECT_EQ(boxes.Calls()[0].title, "Unable to print");
    EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbOKOnly | rt::vbCritical);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(Documents().isEmpty());
}

TEST_F(PrintDialogTest, APrintThatFailsStopsAtItsMessageAndTheDialogStays) {
    // With documents unwritable, the first copy fails and the remaining copies are not tried, so
    // there is a single box.
    MakeDocumentsUnwritable();
    kvtest::ScriptedMsgBoxes boxes;
    frmPrint dlg(main);
    dlg.txtCopies->setText("3");
    dlg.cmdOK_Click();
    EXPECT_EQ(boxes.Count(), 1) << "one report, not one per copy";
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(Documents().isEmpty());
}

TEST_F(PrintDialogTest, PageSetupMarginsReachThePrintAsTwips) {
    // Prints page 1 with the current settings and finds where the word t1 lands.
    const auto printed = [&] {
        frmPrint dlg(main);
        dlg.cmdOK_Click();
        return PdfWord(printing::CurrentPrinter().LastDocument(), 1, "t1");
    };
    const kvtest::WordBox base = printed(); // 0.25 inch each
    {
        frmPageSetup setup;
        setup.txtMargin[0]->setText("1.5");
        setup.txtMargin[1]->setText("0.5");
        setup.cmdOK_Click();
    }
    const kvtest::WordBox moved = printed();
    ASSERT_TRUE(base.found() && moved.found());
    // Base margins are 0.25 inch, which is 360 twips. A 1.5 inch first margin is 2160 twips, so t1
    // moves (2160 − 360) / 20 = 90 units across. A 0.5 inch second margin is 720 twips, so it
    // moves 18 units down, allowing half a unit either way.
    EXPECT_NEAR(moved.xMin - base.xMin, (2160 - 360) / 20.0, 0.5);
    EXPECT_NEAR(moved.yMin - base.yMin, (720 - 360) / 20.0, 0.5);
}

// ---- page setup ---------------------------------------------------------------------------

using PageSetupTest = kvtest::PrintFixture;

// An empty page-limit box is stored as "-1", and the colour is stored as a number, 0 by default.
TEST_F(PageSetupTest, AFreshFileShowsTheDialogsDefaultsAndOkStoresThem) {
    frmPageSetup dlg;
    EXPECT_EQ(dlg.txtMargin[0]->text(), "0.25");
    EXPECT_EQ(dlg.txtMargin[1]->text(), "0.25");
    EXPECT_EQ(dlg.txtNum[0]->text(), "");
    EXPECT_EQ(dlg.rtfHeader[0]->toPlainText(), "");
    EXPECT_EQ(dlg.rtfHeader[1]->toPlainText(), "Page &[Page]");
    EXPECT_EQ(dlg.Title[0].Name, "Arial");
    EXPECT_EQ(dlg.Title[0].Size, 14);
    EXPECT_EQ(dlg.Title[1].Size, 10);
    dlg.cmdOK_Click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const std::pair<const char*, const char*> stored[] = {
        {"Limit0", "-1"},       {"Limit1", "-1"},       {"FontSize0", "14"},
        {"FontSize1", "10"},    {"Margin0", "0.25"},    {"TitleText1", "Page &[Page]"},
        {"FontBold1", "False"}, {"FontForeColor1", "0"}};
    for (const auto& [key, value] : stored)
        EXPECT_EQ(IniLib::GetKeyValue("Print", key, "<missing>"), value) << key;
}

TEST_F(PageSetupTest, StoredLimitsShowAsBoxes) {
    // Both "-1" and an empty stored value show an empty box, and OK writes an empty box back as
    // "-1"; any other value round-trips as shown.
    const std::pair<const char*, const char*> cases[] = {{"-1", ""}, {"", ""}, {"0", "0"}, {"12", "12"}};
    for (const auto& [stored, shown] : cases) {
        Set("Limit0", stored);
        frmPageSetup dlg;
        EXPECT_EQ(dlg.txtNum[0]->text(), shown) << "stored " << stored;
        dlg.cmdOK_Click();
        EXPECT_EQ(IniLib::GetKeyValue("Print", "Limit0"), QString(*shown ? shown : "-1"));
    }
}

TEST_F(PageSetupTest, MarginsOutsideAQuarterToFiveInchesAreRefused) {
    // Both ends, 0.25 and 5.00, are accepted.
    const std::pair<const char*, bool> cases[] = {
        {"5.00", true}, {"0.25", true}, {"0.5", true}, {"5.01", false}, {"0.24", false}};
    for (const auto& [typed, accepted] : cases) {
        // The section is cleared each round so a margin accepted in an earlier round cannot
        // satisfy the "<missing>" check.
        IniLib::DeleteSection("Print");
        kvtest::ScriptedMsgBoxes boxes;
        frmPageSetup dlg;
        dlg.txtMargin[0]->setText(typed);
        bool cancel = false;
        // Called directly, the validator sets `cancel` when it refuses the value.
        dlg.txtMargin_Validate(0, cancel);
        EXPECT_EQ(cancel, !accepted) << typed;
        EXPECT_EQ(boxes.Count(), accepted ? 0 : 1) << typed;
        if (!accepted) {
            EXPECT_EQ(boxes.Calls()[0].prompt, "Please enter a value between 0.25 and 5.00");
        }
        // OK refuses an out-of-range margin as well, keeps the dialog open and stores nothing.
        dlg.cmdOK_Click();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, accepted) << typed;
        EXPECT_EQ(IniLib::GetKeyValue("Print", "Margin0", "<missing>"), accepted ? typed : "<missing>")
            << typed;
    }
}

TEST_F(PageSetupTest, MarginBoxTakesFiveCharactersOfDigitsAndPoint) {
    kvtest::ScriptedMsgBoxes boxes;
    frmPageSetup dlg;
    dlg.txtMargin[0]->clear();
    // Letters are dropped and the box holds five characters, so the "9" typed next is ignored; the
    // number boxes drop the point as well.
    QTest::keyClicks(dlg.txtMargin[0], "1.2a55");
    EXPECT_EQ(dlg.txtMargin[0]->text(), "1.255");
    QTest::keyClicks(dlg.txtMargin[0], "9");
    EXPECT_EQ(dlg.txtMargin[0]->text(), "1.255");
    QTest::keyClick(dlg.txtMargin[0], Qt::Key_Backspace);
    EXPECT_EQ(dlg.txtMargin[0]->text(), "1.25");
    QTest::keyClicks(dlg.txtNum[1], "3.x4");
    EXPECT_EQ(dlg.txtNum[1]->text(), "34");
}

// Answers the modal dialogs that open, one after another, with `steps`. Only the timer that
// calls the poll next holds it, so it is gone once its steps are.
void AnswerModalDialogs(std::vector<std::function<void(QWidget*)>> steps) {
    // The timer lambda holds the only shared_ptr to the poll, so the poll lives exactly as long as
    // it keeps rescheduling itself, checking the active modal widget every 20 ms.
    struct Poll : std::enable_shared_from_this<Poll> {
        std::vector<std::function<void(QWidget*)>> steps;
        QWidget* last = nullptr;
        void Next() {
            QTimer::singleShot(20, [self = shared_from_this()] { self->Run(); });
        }
        void Run() {
            // With no steps left the poll does not reschedule, and it is freed with the last
            // timer.
            if (steps.empty()) return;
            QWidget* modal = QApplication::activeModalWidget();
            // The page setup dialog under test is never answered, and `last` keeps a dialog that
            // is still closing from taking a second step.
            if (modal && modal != last && !qobject_cast<frmPageSetup*>(modal)) {
                last = modal;
                // The step is taken out before it runs, so `steps` holds only those still to
                // answer while it runs.
                auto step = steps.front();
                steps.erase(steps.begin());
                step(modal);
            }
            Next();
        }
    };
    auto poll = std::make_shared<Poll>();
    poll->steps = std::move(steps);
    poll->Next();
}

// The footer's font button opens a font dialog and then a colour dialog. Pure red is stored as
// 255, its value with blue in the high byte, and the accepted font keeps the size of 10.
TEST_F(PageSetupTest, AFooterMadeRedInTheFontDialogsIsStoredAsBgr) {
    frmPageSetup dlg;
    AnswerModalDialogs({[](QWidget* w) {
                            auto* font = qobject_cast<QFontDialog*>(w);
                            // A failed ASSERT here only returns from the lambda, and the dialog is
                            // left open.
                            ASSERT_NE(font, nullptr);
                            font->accept();
                        },
                        [](QWidget* w) {
                            auto* color = qobject_cast<QColorDialog*>(w);
                            ASSERT_NE(color, nullptr);
                            color->setCurrentColor(QColor(255, 0, 0));
                            color->accept();
                        }});
    dlg.cmdFont_Click(1);
    EXPECT_EQ(dlg.Title[1].ForeColor, 255);
    EXPECT_EQ(dlg.Title[1].Size, 10) << "the size the box showed";
    EXPECT_EQ(dlg.rtfHeader[1]->palette().color(QPalette::Text), QColor(255, 0, 0));
    dlg.cmdOK_Click();
    EXPECT_EQ(IniLib::GetKeyValue("Print", "FontForeColor1"), "255");
}

// Cancel writes nothing: stored values keep their old text, and a key never stored stays absent.
TEST_F(PageSetupTest, CancelLeavesTheSectionUnchanged) {
    Set("Margin0", "1");
    Set("TitleText0", "Mine");
    frmPageSetup dlg;
    dlg.txtMargin[0]->setText("2");
    dlg.rtfHeader[0]->setPlainText("Other");
    dlg.Title[0].Bold = true;
    dlg.cmdCancel_Click();
    EXPECT_EQ(IniLib::GetKeyValue("Print", "Margin0"), "1");
    EXPECT_EQ(IniLib::GetKeyValue("Print", "TitleText0"), "Mine");
    EXPECT_EQ(IniLib::GetKeyValue("Print", "FontBold0", "<missing>"), "<missing>");
}

} // namespace

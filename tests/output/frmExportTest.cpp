// "Export Settings": its defaults, the template sections read at load and after Browse..., the
// key filters and the empty-box rule of the top-left cell, and OK storing the options before it
// exports.
#include "output/frmExport.h"
#include "platform/runtime/FileDialog.h"
#include "tests/output/ExportFixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kvtest;

namespace {

// Replaces the open-file dialog for each test: every call is recorded, and `chosen` is returned as
// the user's pick.
class frmExportTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        WriteSetting("Slots", "SlotsCount", "2");
        Build(7, kMonday);
        Refresh_Data(main);
        // The previous handler is kept and put back in TearDown, so later tests get the dialog
        // they had before.
        previousDialog_ = rt::SetOpenFileHandler([this](const rt::OpenFileCall& call) {
            dialogCalls.push_back(call);
            return chosen;
        });
    }
    void TearDown() override {
        rt::SetOpenFileHandler(previousDialog_);
        ExportTest::TearDown();
    }
    // One character per box, in this order: date row, time column, colours, fore colours, borders,
    // cell size, tooltip. For example, "1110100" means the first three and borders are checked.
    static QString Boxes(const frmExport& f) {
        QString out;
        for (const QCheckBox* b : {f.chkDateRow, f.chkTimeCol, f.chkColors, f.chkForeColor, f.chkBorders,
                                   f.chkCellSize, f.chkTooltip})
            out += b->isChecked() ? '1' : '0';
        return out;
    }
    // Writes the section named after the template, "Week" from Week.xltx, with every box and the
    // top-left cell set. The box values give Boxes "0101011".
    void WriteWeekSection() {
        const std::pair<const char*, const char*> keys[] = {
            {"DateRow", "0"},          {"TimeCol", "1"},    {"ExportColors", "0"},
            {"ExportForeColors", "1"}, {"Borders", "0"},    {"ExportSizes", "1"},
            {"Tooltip", "1"},          {"TopLeftRow", "7"}, {"TopLeftCol", "C"}};
        for (const auto& [k, v] : keys)
            WriteSetting("Week", k, v);
    }

    // nullopt stands for a cancelled dialog.
    std::optional<QString> chosen;
    std::vector<rt::OpenFileCall> dialogCalls;

private:
    rt::OpenFileHandler previousDialog_;
};

// With nothing stored, the dialog shows the template shipped in the program folder, the default
// boxes, cell A1 and its captions.
TEST_F(frmExportTest, FirstUseShowsTheShippedTemplateAndTheDefaults) {
    frmExport f(seam);
    EXPECT_EQ(f.windowTitle(), "Export Settings");
    EXPECT_EQ(f.txtTemplate->text(), rt::ProgramFolder() + "/kalvendo_template.xltx");
    EXPECT_EQ(Boxes(f), "1110100");
    EXPECT_EQ(f.txtTopLeftRow->text(), "1");
    EXPECT_EQ(f.txtTopLeftCol->text(), "A");
    EXPECT_TRUE(f.chkUserCol->isChecked());
    // The user column is checked but kept hidden.
    EXPECT_FALSE(f.chkUserCol->isVisibleTo(&f));
    const std::pair<QString, QString> captions[] = {
        {f.fraTemplate->title(), "Template:"},
        {f.cmdBrowse->text(), "Browse..."},
        {f.fraOptions->title(), "Export options:"},
        {f.chkTooltip->text(), "Include extra fields (*)"},
        {f.chkBorders->text(), "Add borders around data cells"},
        {f.fraTopCell->title(), "Top Left cell for the Data range:"},
        {f.lblRow->text(), "Row :"},
        {f.lblColumn->text(), "Column :"},
        {f.lblWarning->text(), "(*) This option may significantly increase the processing time. "},
        {f.cmdOK->text(), "&OK"},
        {f.cmdCancel->text(), "&Cancel"},
    };
    for (const auto& [shown, expected] : captions)
        EXPECT_EQ(shown, expected);
}

TEST_F(frmExportTest, BrowseReadsTheChosenTemplatesSectionAndACancelChangesNothing) {
    WriteWeekSection();
    frmExport f(seam);
    // Week.xltx's section was written above, so Browse must load its values into the boxes.
    chosen = templatePath; // .../Week.xltx
    QTest::mouseClick(f.cmdBrowse, Qt::LeftButton);
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_EQ(dialogCalls[0].folder, rt::ProgramFolder());
    EXPECT_EQ(dialogCalls[0].filter, "Template (*.xltx *.xlt)");
    EXPECT_EQ(f.txtTemplate->text(), templatePath);
    EXPECT_EQ(Boxes(f), "0101011");
    EXPECT_EQ(f.txtTopLeftRow->text(), "7");
    EXPECT_EQ(f.txtTopLeftCol->text(), "C");

    // The dialog now returns nothing, like a cancel. The template and the boxes must keep the
    // values Browse read before.
    chosen.reset();
    QTest::mouseClick(f.cmdBrowse, Qt::LeftButton);
    EXPECT_EQ(f.txtTemplate->text(), templatePath);
    EXPECT_EQ(Boxes(f), "0101011");
}

// The column box takes at most two letters and the row box only digits. Each refused key beeps
// once, and the beep count is cumulative.
TEST_F(frmExportTest, KeyFiltersOfTheTopLeftCell) {
    ScriptedMsgBoxes boxes;
    frmExport f(seam);
    f.txtTopLeftCol->clear();
    QTest::keyClicks(f.txtTopLeftCol, "ab");
    EXPECT_EQ(f.txtTopLeftCol->text(), "ab");
    EXPECT_EQ(boxes.Beeps(), 0);
    QTest::keyClicks(f.txtTopLeftCol, "c");
    EXPECT_EQ(f.txtTopLeftCol->text(), "ab") << "a third character is refused";
    EXPECT_EQ(boxes.Beeps(), 1);
    QTest::keyClick(f.txtTopLeftCol, Qt::Key_Backspace);
    EXPECT_EQ(f.txtTopLeftCol->text(), "a");
    QTest::keyClicks(f.txtTopLeftCol, "1");
    EXPECT_EQ(f.txtTopLeftCol->text(), "a") << "not a letter";
    EXPECT_EQ(boxes.Beeps(), 2);

    f.txtTopLeftRow->clear();
    QTest::keyClicks(f.txtTopLeftRow, "1x2");
    // The x is dropped and beeps, and the 2 still goes in after it.
    EXPECT_EQ(f.txtTopLeftRow->text(), "12");
    EXPECT_EQ(boxes.Beeps(), 3);
    QTest::keyClick(f.txtTopLeftRow, Qt::Key_Backspace);
    EXPECT_EQ(f.txtTopLeftRow->text(), "1");
}

// OK stores the options in the chosen template's section and the template path under Excel, then
// exports with them; a new dialog then shows what was stored.
TEST_F(frmExportTest, OkStoresTheOptionsUnderTheTemplateExportsAndReopensWithThem) {
    WriteWeekSection();
    {
        frmExport f(seam);
        chosen = templatePath;
        QTest::mouseClick(f.cmdBrowse, Qt::LeftButton);
        f.chkTooltip->setChecked(false);
        f.txtTopLeftRow->setText("2");
        f.txtTopLeftCol->clear();
        // Typed in lower case and stored in upper case as AB.
        QTest::keyClicks(f.txtTopLeftCol, "ab");
        QTest::mouseClick(f.cmdOK, Qt::LeftButton);
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(IniLib::GetKeyValue("Excel", "Template"), templatePath);
    EXPECT_EQ(IniLib::GetKeyValue("Week", "TopLeftCol"), "AB");
    EXPECT_EQ(IniLib::GetKeyValue("Week", "TopLeftRow"), "2");
    EXPECT_EQ(IniLib::GetKeyValue("Week", "Tooltip"), "0");
    EXPECT_EQ(IniLib::GetKeyValue("Week", "DateRow"), "0");
    // The export ran with those options: no date row, the time column in AB from row 2.
    ASSERT_EQ(opened.size(), 1);
    // AB is column 28 (A = 1, Z = 26, AA = 27). With no date row, the time column starts at row 2,
    // and row 1 stays empty there.
    const sheet::SheetData s = Produced();
    EXPECT_NE(s.Find(2, 28), nullptr);
    EXPECT_EQ(s.Find(1, 28), nullptr);
    EXPECT_TRUE(s.columnWidths.count(28));

    frmExport again(seam);
    EXPECT_EQ(again.txtTemplate->text(), templatePath);
    // Same as after Browse except the tooltip box, which was cleared before OK.
    EXPECT_EQ(Boxes(again), "0101010");
    EXPECT_EQ(again.txtTopLeftRow->text(), "2");
    EXPECT_EQ(again.txtTopLeftCol->text(), "AB");
}

// Closing the book when the progress starts makes the walk fail. OK then shows one error box,
// stays open, and the options it stored before the export stay stored.
TEST_F(frmExportTest, AFailureInTheExportIsShownByOkAndTheDialogStaysWithItsOptionsStored) {
    onProgressStart = [] { modExcel::gExcelBook->Close(); }; // the walk fails at its next cell
    ScriptedMsgBoxes boxes;
    frmExport f(seam);
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in frmExport: Sub cmdOK_Click - Line # 30");
    EXPECT_NE(f.result(), QDialog::Accepted);
    // The shipped template's section holds TopLeftCol A, so the options were written before the
    // export failed.
    EXPECT_EQ(IniLib::GetKeyValue("kalvendo_template", "TopLeftCol"), "A");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(FilesInHome().isEmpty());
}

// A top-left cell that OK must refuse, with the limit its message must name.
struct TopLeftCase {
    const char* name;
    const char* row;
    const char* col;
    const char* limit; // in the message
};

class TopLeftOutsideTest : public frmExportTest, public ::testing::WithParamInterface<TopLeftCase> {};

// A row or column past the sheet is refused by OK with one box naming the limit. No template path
// is stored, the Week section keeps 7 and C, and no export starts.
TEST_P(TopLeftOutsideTest, IsRefusedWithTheLimitBeforeAnythingIsStored) {
    WriteWeekSection();
    ScriptedMsgBoxes boxes;
    frmExport f(seam);
    chosen = templatePath;
    QTest::mouseClick(f.cmdBrowse, Qt::LeftButton);
    f.txtTopLeftRow->setText(GetParam().row);
    f.txtTopLeftCol->setText(GetParam().col);
    // Called directly rather than by a click, so leaving a box plays no part here.
    f.cmdOK_Click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains(GetParam().limit)) << boxes.Calls()[0].prompt.toStdString();
    EXPECT_NE(f.result(), QDialog::Accepted);
    // The key is missing, so the given default comes back.
    EXPECT_EQ(IniLib::GetKeyValue("Excel", "Template", "<none>"), "<none>");
    EXPECT_EQ(IniLib::GetKeyValue("Week", "TopLeftRow"), "7");
    EXPECT_EQ(IniLib::GetKeyValue("Week", "TopLeftCol"), "C");
    EXPECT_TRUE(launches.isEmpty()) << "no export";
}

// 2000000000 fits in an int but is past row 1048576. 99999999999 is more than 2147483647 and so
// does not fit in 32 bits. 0 is before the first row. "[" comes right after Z in ASCII but is not
// a letter.
INSTANTIATE_TEST_SUITE_P(Cells, TopLeftOutsideTest,
                         ::testing::Values(TopLeftCase{"RowTwoBillion", "2000000000", "A", "1048576"},
                                           TopLeftCase{"RowPastThirtyTwoBits", "99999999999", "A", "1048576"},
                                           TopLeftCase{"RowZero", "0", "A", "1048576"},
                                           TopLeftCase{"NoLetter", "1", "[", "16384"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the row box empty, OK only beeps. Nothing is stored or exported, and txtTopLeftRow_Validate
// holds until the box gets a value.
TEST_F(frmExportTest, AnEmptyRowBoxCannotBeLeftSoOkDoesNothing) {
    ScriptedMsgBoxes boxes;
    frmExport f(seam);
    f.txtTopLeftRow->clear();
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    EXPECT_EQ(boxes.Beeps(), 1);
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(IniLib::GetKeyValue("Excel", "Template", "<none>"), "<none>") << "nothing stored";
    EXPECT_TRUE(launches.isEmpty());
    EXPECT_FALSE(f.txtTopLeftRow_Validate());
    f.txtTopLeftRow->setText("3");
    EXPECT_TRUE(f.txtTopLeftRow_Validate());
}

// Tab or OK out of an empty box beeps once and leaves the focus in the box; once filled, the box
// can be left without a beep. The test needs an active window, so it skips on displays that cannot
// give one.
TEST_F(frmExportTest, LeavingAnEmptyBoxIsRefusedAndTheFocusStays) {
    ScriptedMsgBoxes boxes;
    frmExport f(seam);
    f.show();
    f.activateWindow();
    if (!QTest::qWaitForWindowActive(&f)) GTEST_SKIP() << "no window can be made active on this display";
    for (QLineEdit* box : {f.txtTopLeftRow, f.txtTopLeftCol}) {
        const int beeps = boxes.Beeps();
        box->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        box->clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(boxes.Beeps(), beeps + 1);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        // A click on OK counts as leaving the box, so only one beep comes and OK does not close
        // the dialog.
        QTest::mouseClick(f.cmdOK, Qt::LeftButton); // leaving by OK: one refusal, one beep
        EXPECT_EQ(boxes.Beeps(), beeps + 2);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        EXPECT_TRUE(f.isVisible());
        box->setText("2");
        QTest::keyClick(box, Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != box);
        EXPECT_EQ(boxes.Beeps(), beeps + 2) << "a filled box is left without a beep";
    }
}

TEST_F(frmExportTest, AStoredBoxStateThatIsNoStateStopsPopulateThere) {
    WriteSetting("kalvendo_template", "DateRow", "0");
    WriteSetting("kalvendo_template", "TimeCol", "7");
    WriteSetting("kalvendo_template", "ExportColors", "0");
    ScriptedMsgBoxes boxes;
    frmExport f(seam);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in frmExport: Sub Populate - Line # 20");
    EXPECT_FALSE(f.chkDateRow->isChecked()) << "read before the failure";
    EXPECT_FALSE(f.chkColors->isChecked()) << "the boxes after it keep their states";
}

TEST_F(frmExportTest, ExtractNameCutsFolderAndExtension) {
    const std::pair<QString, QString> cases[] = {
        {"/home/ann/Templates/Week.xltx", "Week"},
        {"Week.xlt", "Week"},
        {"/t/Week.v2.xltx", "Week.v2"},
        {"/t.d/Week.", "Week"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(Extract_Name(path), name) << path.toStdString();
    ScriptedMsgBoxes boxes;
    EXPECT_EQ(Extract_Name("/t.d/Week"), "");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(ErrorSiteLine(boxes.Calls()[0]), "in frmExport: Function Extract_Name - Line # 20");
}

} // namespace

// "Extra Fields to be displayed": the defaults of first use, the round trip of every row of both
// views, the change it reports, the section rewritten whole, and the rows it keeps when ACT!'s
// field list cannot be read.
#include "DialogFixture.h"
#include "dialogs/frmFields.h"
#include "schedule/modPopulateACTLists.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gmock/gmock.h>

namespace {

using kvtest::DialogTest;
using kvtest::ErrorHead;
using ::testing::HasSubstr;

// The user's choice of the entry with that field code.
void Choose(QComboBox* list, int code) {
    // findData searches the field code held as item data, not the shown text.
    const int at = list->findData(code);
    ASSERT_GE(at, 0) << code;
    list->setCurrentIndex(at);
    // As in a user's choice, the activated handler runs after the index moves.
    emit list->activated(at);
}

// Rows 0 to 5 belong to the daily view and rows 6 to 11 to the weekly view; k % 6 is the row
// within its view, so k 8 gives "WeeklyField2".
QString Key(const char* stem, int k) {
    return QString(k < 6 ? "Daily" : "Weekly") + stem + QString::number(k % 6);
}

class FieldsTest : public DialogTest {
protected:
    // -1 marks a list with nothing chosen.
    static std::vector<int> Codes(const frmFields& dlg) {
        std::vector<int> codes;
        for (auto* c : dlg.cboFields)
            codes.push_back(c->currentIndex() < 0 ? -1 : c->currentData().toInt());
        return codes;
    }
    static std::vector<bool> NewLines(const frmFields& dlg) {
        std::vector<bool> v;
        for (auto* c : dlg.chkNewLine)
            v.push_back(c->isChecked());
        return v;
    }
};

TEST_F(FieldsTest, FirstUseShowsTheDefaultFieldsOfBothViews) {
    frmFields dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    EXPECT_EQ(dlg.windowTitle(), "Extra Fields to be displayed");
    EXPECT_EQ(dlg.parentWidget(), nullptr);
    EXPECT_EQ(dlg.mstView->count(), 2);
    EXPECT_EQ(dlg.mstView->tabText(0), "Daily view");
    EXPECT_EQ(dlg.mstView->tabText(1), "Weekly view");
    EXPECT_EQ(dlg.mstView->currentIndex(), 0);
    // Both views start alike: four fields, then two rows without one.
    const std::vector<int> six = {27, 30, 31, 35, -1, -1};
    std::vector<int> both = six;
    both.insert(both.end(), six.begin(), six.end());
    EXPECT_EQ(Codes(dlg), both);
    EXPECT_EQ(dlg.cboFields[3]->currentText(), "Phone");
    const std::vector<bool> lines = {true, true, false, true, false, false};
    std::vector<bool> bothLines = lines;
    bothLines.insert(bothLines.end(), lines.begin(), lines.end());
    EXPECT_EQ(NewLines(dlg), bothLines);
    for (auto* t : dlg.txtLabel)
        EXPECT_TRUE(t->text().isEmpty());
    // Pseudo-fields first, then the contact fields of the listed types only.
    EXPECT_EQ(dlg.cboFields[0]->itemText(0), "__None");
    // Phone comes after the pseudo-fields, which fill the first eight entries.
    EXPECT_GE(dlg.cboFields[0]->findData(act::fldContPhone), 8);
    EXPECT_LT(dlg.cboFields[0]->findData(70), 0) << "a user field is not offered";
    EXPECT_LT(dlg.cboFields[0]->findData(act::fldContCreateDate), 0);
    EXPECT_EQ(boxes.Count(), 0);

    // OK untouched writes the same values and reports a change, as rows with a field show a name.
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(main.SettingsChanged);
    // Twelve rows with three keys each. A row without a field keeps its Field key, but empty, so
    // it reads back as the fallback.
    EXPECT_EQ(Keys("Fields").size(), 36);
    for (int k = 0; k < frmFields::kRows; ++k) {
        EXPECT_EQ(IniLib::GetKeyValue("Fields", Key("Field", k), "<none>"),
                  both[size_t(k)] < 0 ? "<none>" : QString::number(both[size_t(k)]));
        EXPECT_EQ(Value("Fields", Key("NewLine", k)), lines[size_t(k % 6)] ? "1" : "0");
    }
}

TEST_F(FieldsTest, RoundTripOfEveryRow) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("Fields", "Label1", "hand-written, read by the export only"));
    // The codes mix pseudo-fields, contact-field codes and __None across all twelve rows.
    const int codes[] = {
        xfActyRegarding, act::fldContCompany, xfNone,      36, xfActyDate, xfActyTime, xfActyDetails,
        xfActyPriority,  xfActyScheduledFor,  xfActyGroup, 45, 56};
    {
        frmFields dlg(main);
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        for (int k = 0; k < frmFields::kRows; ++k) {
            // The row's tab is shown first, so its widgets are visible and take the key clicks.
            dlg.mstView->setCurrentIndex(k / 6);
            ASSERT_NO_FATAL_FAILURE(Choose(dlg.cboFields[k], codes[k]));
            QTest::keyClicks(dlg.txtLabel[k], QString("L%1=").arg(k));
            // Rows 0 and 3 of each view are on by default, so these clicks turn them off.
            if (k % 3 == 0) dlg.chkNewLine[k]->click();
        }
        dlg.cmdOK->click();
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_TRUE(main.SettingsChanged);
    EXPECT_FALSE(Keys("Fields").contains("Label1")) << "the section is rewritten whole";
    EXPECT_EQ(Value("Fields", "DailyField2"), "0") << "__None";
    // Row 6 held xfActyDetails.
    EXPECT_EQ(Value("Fields", "WeeklyField0"), "945");
    EXPECT_EQ(Value("Fields", "WeeklyField4"), "45");
    EXPECT_EQ(Value("Fields", "DailyLabel3"), "L3=") << "an equals sign is part of the label";
    // The new-line boxes of rows 0 and 3 of each view were clicked.
    const std::vector<bool> lines = {false, true, false, false, false, false};
    for (int k = 0; k < frmFields::kRows; ++k)
        EXPECT_EQ(Value("Fields", Key("NewLine", k)), lines[size_t(k % 6)] ? "1" : "0") << k;

    // Cleared so the checks below show that loading alone reports no change.
    main.SettingsChanged = false;
    frmFields again(main);
    ASSERT_NO_FATAL_FAILURE(Show(again));
    for (int k = 0; k < frmFields::kRows; ++k) {
        EXPECT_EQ(again.cboFields[k]->currentData().toInt(), codes[k]) << k;
        EXPECT_EQ(again.txtLabel[k]->text(), QString("L%1=").arg(k));
    }
    // Only row 1 of each view keeps its default tick.
    EXPECT_EQ(NewLines(again), (std::vector<bool>{false, true, false, false, false, false, false, true, false,
                                                  false, false, false}));
    EXPECT_EQ(again.mstView->currentIndex(), 0);
    EXPECT_FALSE(main.SettingsChanged);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(FieldsTest, CancelWritesNothingAndReportsNoChange) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("Fields", "DailyField0", "928"));
    const QByteArray before = FileBytes();
    for (bool byEsc : {false, true}) {
        frmFields dlg(main);
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        EXPECT_EQ(dlg.cboFields[0]->currentText(), "_Activity Date");
        ASSERT_NO_FATAL_FAILURE(Choose(dlg.cboFields[1], xfNone));
        QTest::keyClicks(dlg.txtLabel[7], "x");
        CloseWithoutOk(dlg, byEsc);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(FileBytes(), before);
        EXPECT_FALSE(main.SettingsChanged);
    }
}

TEST_F(FieldsTest, AFieldListThatCannotBeReadLosesNoStoredField) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("Fields", "DailyField0", "945"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Fields", "DailyField1", QString::number(act::fldContCompany)));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Fields", "WeeklyField3", "37"));
    // Without the list, each of the twelve lists fails while it is filled.
    gActFields.reset(); // ACT!'s contact-field list is out of reach
    frmFields dlg(main);
    EXPECT_EQ(boxes.Count(), frmFields::kRows) << "each list reports its own failure";
    EXPECT_THAT(ErrorHead(boxes.Calls()[0]), HasSubstr("in modPopulateACTLists: Sub Populate_cboFields"));
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    // A failed list still gets the eight pseudo-fields, but the stored contact field has no entry
    // to select.
    EXPECT_EQ(dlg.cboFields[0]->currentIndex(), -1) << "the pseudo-fields are there, but nothing is chosen";
    EXPECT_EQ(dlg.cboFields[0]->count(), 8);
    ASSERT_NO_FATAL_FAILURE(Choose(dlg.cboFields[2], xfActyRegarding));
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
    // Rows left untouched are written back with their stored codes, not emptied.
    EXPECT_EQ(Value("Fields", "DailyField0"), "945");
    EXPECT_EQ(Value("Fields", "DailyField1"), QString::number(act::fldContCompany));
    EXPECT_EQ(Value("Fields", "DailyField2"), "927") << "the row the user chose";
    EXPECT_EQ(Value("Fields", "WeeklyField3"), "37");
    // A row never stored stays absent and is not written as an empty key.
    EXPECT_EQ(Value("Fields", "WeeklyField0"), "<missing>") << "not stored before: still read as its default";
    EXPECT_EQ(Value("Fields", "DailyField4"), "<missing>");
    EXPECT_EQ(Value("Fields", "DailyNewLine2"), "0") << "loaded rows are written";
}

TEST_F(FieldsTest, ABadStoredValueShowsItsDefaultAfterOneMessage) {
    // "yes" is not a flag and "City" is not a field code; "last" is an acceptable label and must
    // still load.
    ASSERT_NO_FATAL_FAILURE(WriteIni("Fields", "DailyNewLine2", "yes"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Fields", "WeeklyField1", "City"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Fields", "WeeklyLabel5", "last"));
    frmFields dlg(main);
    ASSERT_EQ(boxes.Count(), 2) << "one message for each bad value";
    EXPECT_THAT(boxes.Calls()[0].prompt.toStdString(), HasSubstr("DailyNewLine2"));
    EXPECT_THAT(boxes.Calls()[1].prompt.toStdString(), HasSubstr("WeeklyField1"));
    EXPECT_FALSE(dlg.chkNewLine[2]->isChecked()) << "row 2's default";
    // Row 7 is weekly row 1, whose default field is 30.
    EXPECT_EQ(dlg.cboFields[7]->currentText(), "City") << "row 1's default, field 30";
    EXPECT_EQ(dlg.txtLabel[11]->text(), "last") << "the rows after them are loaded";
    dlg.cmdOK->click();
    EXPECT_EQ(Value("Fields", "DailyNewLine2"), "0");
    EXPECT_EQ(Value("Fields", "WeeklyField1"), "30");
    EXPECT_EQ(Value("Fields", "WeeklyLabel5"), "last");
}

TEST_F(FieldsTest, AFailedSaveLeavesTheSectionAsItWas) {
    // A rewrite would drop Label1, so unchanged bytes show that nothing was written.
    ASSERT_NO_FATAL_FAILURE(UseUnwritableSettingsFile("[Fields]\r\nDailyField0=928\r\nLabel1=x\r\n"));
    const QByteArray before = FileBytes();
    frmFields dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    ASSERT_NO_FATAL_FAILURE(Choose(dlg.cboFields[0], xfNone));
    dlg.cmdOK->click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_THAT(ErrorHead(boxes.Calls()[0]), HasSubstr("Error 75"));
    EXPECT_THAT(ErrorHead(boxes.Calls()[0]), HasSubstr("in frmFields: Sub cmdOK_Click"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(FileBytes(), before);
    // The change flag is set only after a successful save.
    EXPECT_FALSE(main.SettingsChanged) << "nothing was saved";
}

TEST_F(FieldsTest, TheColumnHeadingsFollowTheViewShown) {
    frmFields dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    EXPECT_EQ(dlg.lblEnter->text(), "Label");
    EXPECT_EQ(dlg.lblNewLine->text(), "Line");
    for (int v : {1, 0}) {
        dlg.mstView->setCurrentIndex(v);
        // The shared headings move into the frame of the tab shown.
        EXPECT_EQ(dlg.lblEnter->parentWidget(), dlg.fraFields[v]);
        EXPECT_TRUE(dlg.lblEnter->isVisible());
        EXPECT_TRUE(dlg.lblNewLine->isVisible());
        // Over their columns.
        EXPECT_NEAR(dlg.lblNewLine->geometry().center().x(), dlg.chkNewLine[v * 6]->geometry().center().x(),
                    2);
        EXPECT_EQ(dlg.lblEnter->geometry().left(), dlg.txtLabel[v * 6]->geometry().left());
    }
}

} // namespace

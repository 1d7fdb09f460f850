// "Default Activity": the three keys of section "Settings" it reads and writes (together, and
// leaving the section's other keys alone), what each stored letter shows, and Cancel.
#include "DialogFixture.h"
#include "dialogs/frmActivitySetting.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gmock/gmock.h>

namespace {

using kvtest::DialogTest;
using kvtest::ErrorHead;
using ::testing::HasSubstr;

class ActivitySettingTest : public DialogTest {};

TEST_F(ActivitySettingTest, FirstUseShowsAMeetingOfLowPriority) {
    frmActivitySetting dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    EXPECT_EQ(dlg.windowTitle(), "Default Activity");
    EXPECT_EQ(dlg.fraChoose->title(), "Default settings for the activities created by the program:");
    EXPECT_EQ(dlg.cboType->currentText(), "Meeting");
    EXPECT_EQ(dlg.cboPriority->currentText(), "Low");
    EXPECT_EQ(dlg.txtRegarding->text(), "");
    EXPECT_FALSE(dlg.cboType->isEditable());
    // Return triggers the default button, OK, which writes the keys even when nothing changed.
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Value("Settings", "ActyType"), "M");
    EXPECT_EQ(Value("Settings", "ActyPriority"), "L");
    // The key order shows all three keys written together, ActyRegarding included while empty.
    EXPECT_EQ(Keys("Settings"), (QStringList{"ActyType", "ActyPriority", "ActyRegarding"}));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ActivitySettingTest, EachStoredLetterShowsItsEntryAndOthersShowNothing) {
    const struct {
        const char* type;
        int typeAt;
        const char* priority;
        int priorityAt;
    } cases[] = {
        {"C", 0, "H", 0}, {"M", 1, "M", 1}, {"T", 2, "L", 2}, {"c", -1, "h", -1}, {"Call", -1, "X", -1},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "ActyType", c.type));
        ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "ActyPriority", c.priority));
        frmActivitySetting dlg;
        // The stored values are loaded in the constructor, so the lists are read without showing
        // the dialog.
        EXPECT_EQ(dlg.cboType->currentIndex(), c.typeAt) << c.type;
        EXPECT_EQ(dlg.cboPriority->currentIndex(), c.priorityAt) << c.priority;
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ActivitySettingTest, RoundTripKeepsTheSectionsOtherKeys) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "SpanText", "(more)"));
    {
        frmActivitySetting dlg;
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        dlg.cboType->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, so the signal is emitted to run the handler a
        // user's choice would run.
        emit dlg.cboType->activated(2);
        dlg.cboPriority->setCurrentIndex(0);
        emit dlg.cboPriority->activated(0);
        QTest::keyClicks(dlg.txtRegarding, "Budget = final");
        dlg.cmdOK->click();
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_EQ(Value("Settings", "ActyType"), "T");
    EXPECT_EQ(Value("Settings", "ActyPriority"), "H");
    EXPECT_EQ(Value("Settings", "ActyRegarding"), "Budget = final") << "an equals sign is part of the value";
    EXPECT_EQ(Value("Settings", "SpanText"), "(more)");

    frmActivitySetting again;
    EXPECT_EQ(again.cboType->currentText(), "To-do");
    EXPECT_EQ(again.cboPriority->currentText(), "High");
    EXPECT_EQ(again.txtRegarding->text(), "Budget = final");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ActivitySettingTest, ATypeListWithoutAChoiceWritesAnEmptyTypeReadAsAMeeting) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "ActyType", "x"));
    frmActivitySetting dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    // The stored "x" matches no entry, so OK has no type to write.
    ASSERT_EQ(dlg.cboType->currentIndex(), -1);
    dlg.cmdOK->click();
    EXPECT_TRUE(Keys("Settings").contains("ActyType"));
    // The key exists, yet the fallback comes back, which shows its stored value is empty.
    EXPECT_EQ(IniLib::GetKeyValue("Settings", "ActyType", "none"), "none") << "stored empty";
    // SettingsKeys::Read turns the empty type into the Meeting letter.
    EXPECT_EQ(SettingsKeys::Read(SettingsKeys::ActyType), "M");
}

TEST_F(ActivitySettingTest, CancelAndEscWriteNothing) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "ActyType", "C"));
    // A byte-for-byte snapshot: any write, even one of the same values, could change the file and
    // fail the check.
    const QByteArray before = FileBytes();
    for (bool byEsc : {false, true}) {
        frmActivitySetting dlg;
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        dlg.cboType->setCurrentIndex(1);
        emit dlg.cboType->activated(1);
        QTest::keyClicks(dlg.txtRegarding, "x");
        CloseWithoutOk(dlg, byEsc);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(FileBytes(), before);
    }
}

TEST_F(ActivitySettingTest, AFailedSaveWritesNoKeyAndKeepsTheDialogOpen) {
    // The long name makes every save fail, and the stored letters give the file content that a
    // partial write would alter.
    ASSERT_NO_FATAL_FAILURE(UseUnwritableSettingsFile("[Settings]\r\nActyType=C\r\nActyPriority=H\r\n"));
    const QByteArray before = FileBytes();
    frmActivitySetting dlg;
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    QTest::keyClicks(dlg.txtRegarding, "x");
    dlg.cmdOK->click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_THAT(ErrorHead(boxes.Calls()[0]), HasSubstr("Error 75"));
    // The error must be reported by the OK handler, and the dialog must stay open for another try.
    EXPECT_THAT(ErrorHead(boxes.Calls()[0]), HasSubstr("in frmActivitySetting: Sub cmdOK_Click"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(FileBytes(), before);
}

} // namespace

// "Filter Calendar": what it shows on first use and for stored values, the section it writes
// (whole, in one go), the flags its change handlers set, the ways to close it without writing,
// and what it keeps when ACT!'s user list cannot be read.
#include "DialogFixture.h"
#include "dialogs/frmFilter.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gmock/gmock.h>

namespace {

using kvtest::DialogTest;
using kvtest::ErrorHead;
using ::testing::HasSubstr;
using States = std::vector<Qt::CheckState>;
// Short names keep the expected check-state lists readable.
constexpr Qt::CheckState On = Qt::Checked, Off = Qt::Unchecked;

class FilterTest : public DialogTest {
protected:
    // ACT!'s user list is numbered from 1.
    QStringList UserNames() const {
        QStringList names;
        for (int i = 1; i <= gActUsers->Count(); ++i)
            names << gActUsers->name(i);
        return names;
    }
    static QStringList ListTexts(const frmFilter& dlg) {
        QStringList texts;
        for (int r = 0; r < dlg.lstUsers->count(); ++r)
            texts << dlg.lstUsers->item(r)->text();
        return texts;
    }
    static QList<int> Selected(const frmFilter& dlg) {
        QList<int> rows;
        for (int r = 0; r < dlg.lstUsers->count(); ++r)
            if (dlg.lstUsers->item(r)->isSelected()) rows << r;
        return rows;
    }
    // A click on the list entry, as the user makes it.
    static void ClickEntry(frmFilter& dlg, int row) {
        // A real click through the viewport runs the list's own selection handling; in these tests
        // each click adds its entry to the selection.
        const QRect at = dlg.lstUsers->visualItemRect(dlg.lstUsers->item(row));
        QTest::mouseClick(dlg.lstUsers->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    }
    // A click on the option's circle, as the user makes it.
    static void ClickOption(QRadioButton* option) {
        // x 8 lands on the indicator at the left edge, so the option's handlers run as for a user.
        QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(8, option->height() / 2));
    }
    // Types 0 to 2, priorities 0 to 2, cleared.
    static States Boxes(const frmFilter& dlg) {
        States s;
        for (auto* b : dlg.chkType)
            s.push_back(b->checkState());
        for (auto* b : dlg.chkPriority)
            s.push_back(b->checkState());
        s.push_back(dlg.chkShowCleared->checkState());
        return s;
    }
};

// The key order OK leaves in the file; a Users key, when written, comes before these.
const QStringList kWrittenKeys = {"Type0", "Priority0", "Type1",       "Priority1",
                                  "Type2", "Priority2", "ShowCleared", "All"};

TEST_F(FilterTest, FirstUseShowsEverythingOfAllUsersAndOkWritesTheDefaults) {
    frmFilter dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    EXPECT_EQ(dlg.windowTitle(), "Filter Calendar");
    EXPECT_EQ(dlg.parentWidget(), nullptr) << "owned by no window";
    EXPECT_TRUE(dlg.isModal());
    EXPECT_EQ(Boxes(dlg), (States{On, On, On, On, On, On, Off}));
    // optUsers[1] is "All users" and optUsers[0] is "Selected users".
    EXPECT_TRUE(dlg.optUsers[1]->isChecked());
    EXPECT_EQ(ListTexts(dlg), UserNames());
    EXPECT_TRUE(Selected(dlg).isEmpty());
    EXPECT_FALSE(dlg.lstUsers->isEnabled());
    // Each entry keeps its 1-based number in ACT!'s list as item data.
    for (int r = 0; r < dlg.lstUsers->count(); ++r)
        EXPECT_EQ(dlg.lstUsers->item(r)->data(Qt::UserRole).toInt(), r + 1)
            << "the user's number in ACT!'s list";

    QTest::keyClick(&dlg, Qt::Key_Return); // the default button
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Keys("Filter"), kWrittenKeys) << "no Users key while all users are shown";
    for (const QString& key : kWrittenKeys)
        EXPECT_EQ(Value("Filter", key), key == "ShowCleared" ? "0" : "1") << key.toStdString();
    EXPECT_FALSE(main.SettingsChanged) << "loading and OK set no flag";
    EXPECT_FALSE(main.CalendarChanged);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(FilterTest, RoundTripOfEveryControl) {
    frmFilter dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    dlg.chkType[0]->click();
    dlg.chkPriority[1]->click();
    dlg.chkPriority[2]->click();
    dlg.chkShowCleared->click();
    // The change handlers set the flag at once, before OK.
    EXPECT_TRUE(main.SettingsChanged);
    EXPECT_FALSE(main.CalendarChanged) << "types, priorities and cleared leave the users alone";
    ClickOption(dlg.optUsers[0]);
    EXPECT_TRUE(main.CalendarChanged);
    EXPECT_TRUE(dlg.lstUsers->isEnabled());
    ClickEntry(dlg, 4);
    ClickEntry(dlg, 1);
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());

    EXPECT_EQ(Keys("Filter"), QStringList{"Users"} + kWrittenKeys);
    // The IDs are joined with no separator, in list order rather than click order: rows 1 and 4
    // are users 2 and 5.
    EXPECT_EQ(Value("Filter", "Users"), gActUsers->uniqueID(2) + gActUsers->uniqueID(5)) << "in list order";
    EXPECT_EQ(Value("Filter", "Type0"), "0");
    EXPECT_EQ(Value("Filter", "Priority1"), "0");
    EXPECT_EQ(Value("Filter", "Priority2"), "0");
    EXPECT_EQ(Value("Filter", "ShowCleared"), "1");
    EXPECT_EQ(Value("Filter", "All"), "0");

    main.SettingsChanged = main.CalendarChanged = false;
    frmFilter again(main);
    ASSERT_NO_FATAL_FAILURE(Show(again));
    // Type 0 and priorities 1 and 2 are now off, and ShowCleared is on.
    EXPECT_EQ(Boxes(again), (States{Off, On, On, On, Off, Off, On}));
    EXPECT_TRUE(again.optUsers[0]->isChecked());
    EXPECT_TRUE(again.lstUsers->isEnabled()) << "enabled right after loading while users are selected";
    EXPECT_EQ(Selected(again), (QList<int>{1, 4}));
    EXPECT_FALSE(main.SettingsChanged);
    EXPECT_FALSE(main.CalendarChanged);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(FilterTest, ClosingWithoutOkWritesNothing) {
    const struct {
        const char* way;
        std::function<void(frmFilter&)> close;
        bool settingsChangedAfter;
    } ways[] = {
        {"Cancel button", [](frmFilter& d) { d.cmdCancel->click(); }, false},
        {"Esc", [](frmFilter& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        // The close box is no Cancel: the flags keep what the changes set.
        {"close box", [](frmFilter& d) { d.close(); }, true},
    };
    ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "Type2", "0"));
    // A hand-written key must survive byte for byte along with Type2.
    ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "Label", "hand-written"));
    const QByteArray before = FileBytes();
    for (const auto& w : ways) {
        // Flags are reset so each way of closing is judged alone.
        main.SettingsChanged = main.CalendarChanged = false;
        frmFilter dlg(main);
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        dlg.chkType[2]->click();
        ClickOption(dlg.optUsers[0]);
        ClickEntry(dlg, 0);
        w.close(dlg);
        EXPECT_FALSE(dlg.isVisible()) << w.way;
        EXPECT_EQ(FileBytes(), before) << w.way;
        EXPECT_EQ(main.SettingsChanged, w.settingsChangedAfter) << w.way;
        EXPECT_TRUE(main.CalendarChanged) << w.way;
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(FilterTest, UserSelectionEdgeCases) {
    // "Selected users" with nobody selected: an empty Users key, which the loading takes as all.
    {
        frmFilter dlg(main);
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        ClickOption(dlg.optUsers[0]);
        dlg.cmdOK->click();
        EXPECT_TRUE(Keys("Filter").contains("Users"));
        // The fallback coming back for a key that exists shows the Users value is stored empty.
        EXPECT_EQ(IniLib::GetKeyValue("Filter", "Users", "none"), "none") << "stored empty";
        EXPECT_EQ(Value("Filter", "All"), "0");
    }
    // Back to "All users": the selection goes and the section has no Users key.
    ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "Users", gActUsers->uniqueID(3)));
    {
        frmFilter dlg(main);
        ASSERT_NO_FATAL_FAILURE(Show(dlg));
        // The stored third user is row 2.
        EXPECT_EQ(Selected(dlg), QList<int>{2});
        ClickOption(dlg.optUsers[1]);
        EXPECT_TRUE(Selected(dlg).isEmpty());
        EXPECT_FALSE(dlg.lstUsers->isEnabled());
        dlg.cmdOK->click();
        EXPECT_EQ(Keys("Filter"), kWrittenKeys);
        EXPECT_EQ(Value("Filter", "All"), "1");
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(FilterTest, AUserWhoseIdEndsInABlankIsFoundAgain) {
    // The generated ID ends in a blank that the file drops, yet loading must still match Zoe.
    gActDb->SetIdGenerator([] { return QStringLiteral("SHORTID0001 "); });
    gActDb->AddUser("Zoe Blank", act::secStandard, act::accFull);
    gActUsers = gActDb->Users();
    const int zoe = gActUsers->Count();
    ASSERT_EQ(gActUsers->uniqueID(zoe), "SHORTID0001 ");
    ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "All", "0"));
    // The file keeps no blank at the end of a value.
    ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "Users", gActUsers->uniqueID(1) + "SHORTID0001 "));
    frmFilter dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    // Rows are 0-based, so users 1 and zoe are rows 0 and zoe - 1.
    EXPECT_EQ(Selected(dlg), (QList<int>{0, zoe - 1}));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(FilterTest, ABadStoredValueShowsItsDefaultAfterOneMessage) {
    const struct {
        const char* key;
        const char* stored;
        const char* written;
    } cases[] = {
        {"Type1", "x", "1"},
        {"Priority2", "7", "1"},
        {"ShowCleared", "-1", "0"},
        {"All", "all", "1"},
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", c.key, c.stored));
        // A Type0 value other than the default shows the remaining keys are still loaded after the
        // bad one.
        ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "Type0", "0"));
        const int before = boxes.Count();
        frmFilter dlg(main);
        ASSERT_EQ(boxes.Count(), before + 1) << c.key;
        EXPECT_THAT(boxes.Calls().back().prompt.toStdString(), HasSubstr(c.stored));
        EXPECT_FALSE(dlg.chkType[0]->isChecked()) << c.key << ": the rest is loaded";
        EXPECT_EQ(dlg.lstUsers->count(), gActUsers->Count()) << c.key;
        dlg.cmdOK->click();
        EXPECT_EQ(Value("Filter", c.key), c.written) << c.key << ": the default shown is written";
        EXPECT_EQ(Value("Filter", "Type0"), "0") << c.key;
        // Deleting the section starts each case afresh. The memory of reported values is cleared
        // only in SetUp.
        IniLib::DeleteSection("Filter");
    }
    // Reported once in a run: the same value met again shows its default without a message.
    ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "Type1", "x"));
    const int before = boxes.Count();
    frmFilter again(main);
    EXPECT_EQ(boxes.Count(), before);
    // The default is shown with no further message.
    EXPECT_TRUE(again.chkType[1]->isChecked());
}

TEST_F(FilterTest, AUserListThatCannotBeReadLosesNoStoredUser) {
    const QString users = gActUsers->uniqueID(1) + gActUsers->uniqueID(3);
    ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "All", "0"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "Users", users));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "Type1", "0"));
    gActUsers.reset(); // ACT!'s user list is out of reach
    frmFilter dlg(main);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_THAT(ErrorHead(boxes.Calls()[0]), HasSubstr("Error 91"));
    EXPECT_THAT(ErrorHead(boxes.Calls()[0]), HasSubstr("in frmFilter: Sub Form_Load - Line # 50"));
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    EXPECT_EQ(dlg.lstUsers->count(), 0);
    // With All at 0, "Selected users" is chosen and the list is enabled, though empty.
    EXPECT_TRUE(dlg.optUsers[0]->isChecked());
    EXPECT_TRUE(dlg.lstUsers->isEnabled());
    dlg.chkType[2]->click();
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Value("Filter", "Users"), users.trimmed())
        << "as stored: the file keeps no blank at a value's end";
    EXPECT_EQ(Value("Filter", "All"), "0");
    EXPECT_EQ(Value("Filter", "Type1"), "0");
    EXPECT_EQ(Value("Filter", "Type2"), "0");
}

TEST_F(FilterTest, AnOkThatFailsLeavesTheSectionAsItWas) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "All", "0"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "Users", gActUsers->uniqueID(2)));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Filter", "Priority0", "0"));
    const QByteArray before = FileBytes();
    frmFilter dlg(main);
    ASSERT_NO_FATAL_FAILURE(Show(dlg));
    dlg.chkPriority[0]->click();
    ClickEntry(dlg, 5);
    // Removing the list after the selection makes OK fail at step 20 while it fetches IDs, before
    // any key is written.
    gActUsers.reset(); // the IDs of the selected users cannot be asked for any more
    dlg.cmdOK->click();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_THAT(ErrorHead(boxes.Calls()[0]), HasSubstr("in frmFilter: Sub cmdOK_Click - Line # 20"));
    EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
    EXPECT_EQ(FileBytes(), before) << "not a key written, none lost";

    // A file that cannot be written: the same.
    gActDb->Close();
    gActDb->OpenEx(sim.DatabasePath());
    OpenActTables();
    // The unwritable file gets the same bytes, so the comparison still applies.
    ASSERT_NO_FATAL_FAILURE(UseUnwritableSettingsFile(before));
    frmFilter second(main);
    ASSERT_NO_FATAL_FAILURE(Show(second));
    second.chkShowCleared->click();
    second.cmdOK->click();
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_THAT(ErrorHead(boxes.Calls()[1]), HasSubstr("Error 75"));
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(FileBytes(), before);
}

} // namespace

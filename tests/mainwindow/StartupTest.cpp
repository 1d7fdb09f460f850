// Start-up and unload of the main window against a real stand-in ACT!: the checks that refuse a
// start, every value start-up reads with its default, and what the unload stores.
#include "MainWindowFixture.h"
#include "mainwindow/InstanceLock.h"
#include "platform/act/ActDatabase.h"
#include "platform/act/app/ActEvent.h"
#include "platform/act/app/AppObject.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/TextForms.h"
#include "schedule/ActConnection.h"
#include "schedule/clsMsgSchedCell.h"
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <utility>

namespace {

using kvtest::MainWindowTest;

int Tpx() {
    return grid::FlexGrid::TwipsPerPixelX();
}
int Tpy() {
    return grid::FlexGrid::TwipsPerPixelY();
}

// ---- Refused start-ups -----------------------------------------------------------------------

class RefusedStartupTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // What the user had stored must survive a refused start.
        reg.SaveSetting("Settings", "Width", "9000");
        reg.SaveSetting("Settings", "WeeklyView", "1");
        reg.SaveSetting("Settings", "RowHeightWeekly3", "500");
    }
    void ExpectRefusedWith(const QString& prompt, int buttons) {
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Calls()[0].prompt, prompt);
        EXPECT_EQ(boxes.Calls()[0].buttons, buttons);
        EXPECT_EQ(boxes.Calls()[0].title, "Kalvendo");
        EXPECT_TRUE(main->Unloaded());
        EXPECT_FALSE(main->isVisible());
        EXPECT_EQ(reg.GetSetting("Settings", "Width"), "9000");
        EXPECT_EQ(reg.GetSetting("Settings", "WeeklyView"), "1");
        EXPECT_EQ(reg.GetSetting("Settings", "RowHeightWeekly3"), "500");
        for (const char* name :
             {"Left", "Top", "Height", "WindowState", "RowHeightDaily0", "RowHeightWeekly0"})
            EXPECT_EQ(reg.GetSetting("Settings", name, "<none>"), "<none>") << name;
    }
};

TEST_F(RefusedStartupTest, NoActRunning) {
    main = std::make_unique<frmMain>();
    QSignalSpy ends(main.get(), &frmMain::ProgramEnds);
    main->Form_Load();
    ASSERT_NO_FATAL_FAILURE(ExpectRefusedWith("Please open an ACT database prior to running Kalvendo!",
                                              rt::vbOKOnly | rt::vbExclamation));
    EXPECT_EQ(ends.count(), 1);
}

TEST_F(RefusedStartupTest, ActRunningWithoutADatabase) {
    ASSERT_TRUE(act.Start(QStringList{}));
    Load();
    ASSERT_NO_FATAL_FAILURE(ExpectRefusedWith("Please open an ACT database prior to running Kalvendo!",
                                              rt::vbOKOnly | rt::vbExclamation));
}

// ACT! runs but refused the database it was given: the message keeps its text and adds ACT!'s
// reason and the file.
TEST_F(RefusedStartupTest, ActThatRefusedItsDatabaseGivesTheFileAndTheReason) {
    const QString broken = act.Dir() + "/random.dbf";
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, '\x5a'));
    }
    ASSERT_TRUE(act.Start(QStringList{broken}));
    Load();
    const QString prompt = boxes.Count() ? boxes.Calls()[0].prompt : QString();
    EXPECT_TRUE(prompt.startsWith("Please open an ACT database prior to running Kalvendo!\n\nCannot open the "
                                  "database \"" +
                                  broken + "\": ") &&
                prompt.contains("file is not a database"))
        << prompt.toStdString();
    ASSERT_NO_FATAL_FAILURE(ExpectRefusedWith(prompt, rt::vbOKOnly | rt::vbExclamation));
}

TEST_F(RefusedStartupTest, ActThatDoesNotAnswer) {
    ASSERT_TRUE(StartAct());
    ::kill(static_cast<pid_t>(act.Process().processId()), SIGSTOP);
    Load();
    ::kill(static_cast<pid_t>(act.Process().processId()), SIGCONT);
    ASSERT_NO_FATAL_FAILURE(ExpectRefusedWith(
        "Unable to communicate with ACT!\nPlease run actreg.exe located in the ACT folder and try again",
        rt::vbOKOnly | rt::vbCritical));
}

TEST_F(RefusedStartupTest, AnotherInstanceRunning) {
    InstanceLock other;
    ASSERT_TRUE(other.Acquire());
    Load();
    ASSERT_NO_FATAL_FAILURE(
        ExpectRefusedWith("An instance of this program is already running!", rt::vbOKOnly));
}

// ACT! keeps a database open whose file was deleted or damaged under it: one message naming the
// file and the reason, and the start ends as the refused ones do.
struct BrokenDatabaseCase {
    const char* name;
    bool damaged; // else deleted
    const char* reason;
};

class BrokenDatabaseStartupTest : public RefusedStartupTest,
                                  public ::testing::WithParamInterface<BrokenDatabaseCase> {};

TEST_P(BrokenDatabaseStartupTest, OneMessageNamingTheFileThenRefused) {
    ASSERT_TRUE(StartAct());
    const QString path = act::AppObject().GetOpenDBName();
    ASSERT_TRUE(QFile::remove(path));
    if (GetParam().damaged) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database any more");
    }
    Load();
    const QString prompt = boxes.Count() ? boxes.Calls()[0].prompt : QString();
    EXPECT_TRUE(prompt.contains(path) && prompt.contains(GetParam().reason)) << prompt.toStdString();
    ASSERT_NO_FATAL_FAILURE(ExpectRefusedWith(prompt, rt::vbOKOnly | rt::vbCritical));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenDatabaseStartupTest,
                         ::testing::Values(BrokenDatabaseCase{"Deleted", false, "File not found"},
                                           BrokenDatabaseCase{"Damaged", true, "file is not a database"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- An unload during start-up --------------------------------------------------------------
// ACT!'s events arrive while a start-up box is open: ACT! closing its database then unloads the
// window in the middle of start-up. What start-up has not applied yet (the stored view, the
// placement, the grid) must not be stored over what the user had stored.

struct EarlyUnloadCase {
    const char* name;
    const char* registryKey; // what brings up a box during start-up
    const char* iniKey;
    const char* value;
    bool gridBuilt; // the box comes after the grid was built
};

class EarlyUnloadTest : public MainWindowTest, public ::testing::WithParamInterface<EarlyUnloadCase> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        for (const auto& [name, value] : stored)
            reg.SaveSetting("Settings", name, value);
    }
    // The stored values the window has not applied yet when the box comes.
    const std::vector<std::pair<QString, QString>> stored = {
        {"WeeklyView", "1"},        {"Left", "1230"},   {"Top", "2340"},
        {"Width", "9000"},          {"Height", "6000"}, {"WindowState", "2"},
        {"RowHeightWeekly3", "500"}};
};

TEST_P(EarlyUnloadTest, StoresNothingThatStartUpHadNotApplied) {
    const EarlyUnloadCase& c = GetParam();
    if (c.registryKey) reg.SaveSetting("Settings", c.registryKey, env.Path(c.value));
    if (c.iniKey) {
        ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", c.iniKey, c.value));
    }
    const QString other = MakeTodayDemo("other.dbf");
    ASSERT_TRUE(StartAct());
    main = std::make_unique<frmMain>();
    QSignalSpy ends(main.get(), &frmMain::ProgramEnds);
    // While the box is open, ACT! opens another database, which closes the one start-up found.
    int unloadedDuringBox = -1;
    const rt::MsgBoxHandler scripted = rt::SetMsgBoxHandler({});
    const kvtest::AtScopeEnd restoreBoxes([scripted] { rt::SetMsgBoxHandler(scripted); });
    rt::SetMsgBoxHandler([&](const rt::MsgBoxCall& call) {
        const int answer = scripted(call);
        if (unloadedDuringBox < 0) {
            act::AppObject().OpenFile(other);
            unloadedDuringBox = ends.count() > 0 || ends.wait(15000);
        }
        return answer;
    });
    main->Form_Load();

    ASSERT_EQ(boxes.Count(), 1);
    ASSERT_EQ(unloadedDuringBox, 1);
    EXPECT_EQ(ends.count(), 1);
    EXPECT_TRUE(main->Unloaded());
    // Start-up went no further: no window, no ACT! connection opened again, no refresh timer.
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(gActApp, nullptr);
    EXPECT_FALSE(main->tmrRefresh->isActive());

    for (const auto& [name, value] : stored) {
        if (c.gridBuilt && name.startsWith("RowHeight")) continue;
        EXPECT_EQ(reg.GetSetting("Settings", name, "<none>"), value) << name.toStdString();
    }
    // The rows of a grid that was built are stored; an empty grid's are not.
    EXPECT_EQ(reg.GetSetting("Settings", "RowHeightWeekly0", "<none>") != "<none>", c.gridBuilt);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EarlyUnloadTest,
    ::testing::Values(
        // The box of a missing settings file, before the view is read.
        EarlyUnloadCase{"SettingsFileBox", "SettingsFile", nullptr, "gone/elsewhere.ini", false},
        // The message of an unusable stored value after the view was read, before the grid.
        EarlyUnloadCase{"ErrorBoxBeforeTheGrid", nullptr, "StdColWidth", "wide", false},
        // The same after the grid was built and loaded, before the placement is applied.
        EarlyUnloadCase{"ErrorBoxBeforeThePlacement", nullptr, "AutoRefresh", "99999999", true}),
    [](const auto& info) { return std::string(info.param.name); });

// An unload before the first activation stores the placement start-up applied, but not the
// window state: that is applied only at the first activation.
TEST_F(MainWindowTest, UnloadBeforeTheFirstActivationKeepsTheStoredWindowState) {
    reg.SaveSetting("Settings", "WindowState", "2");
    ASSERT_TRUE(StartAct());
    Load();
    ASSERT_TRUE(main->Seam().Loading);
    main->Unload();
    EXPECT_TRUE(main->Unloaded());
    EXPECT_EQ(reg.GetSetting("Settings", "WindowState"), "2");
    EXPECT_EQ(reg.GetSetting("Settings", "Width"), QString::number(main->Width()));
    EXPECT_EQ(reg.GetSetting("Settings", "WeeklyView"), "1");
    EXPECT_EQ(boxes.Count(), 0);
}

// ---- Start-up with every default ------------------------------------------------------------

TEST_F(MainWindowTest, FirstStartTakesEveryDefault) {
    ASSERT_TRUE(StartAct());
    main = std::make_unique<frmMain>();
    const int designWidth = main->Width();
    main->Form_Load();
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Calls()[0].prompt.toStdString() : "");
    ASSERT_FALSE(main->Unloaded());

    EXPECT_EQ(gSettingsFile, SettingsFile());
    EXPECT_FALSE(QFile::exists(SettingsFile())) << "reading creates no settings file";
    EXPECT_EQ(main->PriorityNames(), QStringList({"High", "Medium", "Low"}));
    EXPECT_EQ(gFieldDefaults[0], "27");
    EXPECT_EQ(gFieldDefaults[3], "35");
    EXPECT_EQ(gFieldDefaults[4], "");
    EXPECT_EQ(gNewLineDefaults[2], "0");
    EXPECT_EQ(gNewLineDefaults[3], "1");
    EXPECT_EQ(gMainFieldID, 26);

    // The weekly view, one row per user, recurring series expanded.
    EXPECT_EQ(gNbDays, 7);
    EXPECT_FALSE(main->chkView[0]->isChecked());
    EXPECT_TRUE(main->chkView[1]->isChecked());
    EXPECT_TRUE(gOneRowPerUser);
    EXPECT_EQ(gFirstDayCol, 2);
    EXPECT_TRUE(gCheckRecurring);
    EXPECT_EQ(main->msgSched->Cols(), 2 + 7);
    EXPECT_EQ(gStdColWidth, 1800);
    EXPECT_EQ(gStdRowHeight, 820);
    EXPECT_EQ(gSpanText, "( Continued )");
    EXPECT_EQ(gHiddenDays, "");
    EXPECT_EQ(gHolidaysFile, env.UserFolder() + "/holidays.dat");
    EXPECT_LE(gFirstDate, rt::Today());
    EXPECT_GE(gLastDate, rt::Today());
    EXPECT_EQ(main->lblYear->text(), QString::number(rt::Year(gFirstDate)));

    // The users of the demo database, and this week's activities in the grid.
    EXPECT_EQ(gUserNames.size(), 8);
    EXPECT_EQ(gUserIDs.size(), 8);
    EXPECT_EQ(main->cboUsers->count(), 8);
    EXPECT_GT(FilledDayCells(), 10);
    EXPECT_TRUE(main->msgSched->WordWrap());

    // The "Jump to:" list and its drop-down of 17 items.
    EXPECT_EQ(main->cboGoTo->count(), 16);
    EXPECT_EQ(main->cboGoTo->itemText(1), "Pick a date...");
    EXPECT_EQ(main->cboGoTo->maxVisibleItems(), 17);

    // Auto-refresh every 15 minutes, counted by a timer of one minute.
    EXPECT_EQ(gAutoRefreshMs, 15 * 60000);
    EXPECT_TRUE(main->tmrRefresh->isActive());
    EXPECT_EQ(main->tmrRefresh->interval(), 60000);
    EXPECT_EQ(main->AutoRefreshElapsed(), 60000);
    EXPECT_FALSE(main->tmr2->isActive());
    EXPECT_GE(gLastRefresh, rt::Now() - 1.0 / 24);

    // Half the screen, its corner where the window of design size would stand centred.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(main->Width(), screen.width() * Tpx() / 2, Tpx());
    EXPECT_NEAR(main->Height(), screen.height() * Tpy() / 2, Tpy());
    EXPECT_NEAR(main->Left(), (screen.width() * Tpx() - designWidth) / 2, Tpx());
    EXPECT_TRUE(main->isVisible());

    // Loading until the window is first activated (start-up brought it to the foreground), which
    // applies the stored window state (none: normal).
    EXPECT_TRUE(main->Seam().Loading);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    EXPECT_FALSE(main->Seam().Loading);
    EXPECT_EQ(main->WindowState(), 0);
}

TEST_F(MainWindowTest, MissingSettingsFileIsReportedOnceAndTheUsersFileIsUsed) {
    reg.SaveSetting("Settings", "SettingsFile", env.Path("gone/elsewhere.ini"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "StdColWidth", "1500")); // in the user's folder
    ASSERT_TRUE(StartAct());
    Load();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt,
              "The program's settings file has been deleted or moved or is unaccessible.\n"
              "A new settings file will be created in the folder " +
                  env.UserFolder());
    EXPECT_EQ(boxes.Calls()[0].buttons, rt::vbOKOnly | rt::vbCritical);
    EXPECT_EQ(boxes.Calls()[0].title, "Kalvendo");
    EXPECT_EQ(gSettingsFile, SettingsFile());
    EXPECT_EQ(gStdColWidth, 1500);
    // Writing goes there too.
    ASSERT_TRUE(IniLib::WriteKeyValue("Settings", "SpanText", "..."));
    EXPECT_EQ(IniLib::GetKeyValue("Settings", "SpanText", "", SettingsFile()), "...");
    EXPECT_FALSE(QFile::exists(env.Path("gone/elsewhere.ini")));
}

// A "SettingsFile" that names a folder is no settings file: reported as a missing one, and the
// user's folder's file is used. A temporary file a killed save left beside that one goes.
TEST_F(MainWindowTest, ASettingsFileThatIsAFolderIsReportedAsAMissingOne) {
    ASSERT_TRUE(QDir().mkpath(env.Path("a folder.ini")));
    reg.SaveSetting("Settings", "SettingsFile", env.Path("a folder.ini"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "StdColWidth", "1500"));
    const QString stale =
        QFileInfo(SettingsFile()).dir().filePath("." + QFileInfo(SettingsFile()).fileName() + ".tmp5eed");
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a save");
    }
    ASSERT_TRUE(StartAct());
    Load();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith(
        "The program's settings file has been deleted or moved or is unaccessible."))
        << boxes.Calls()[0].prompt.toStdString();
    EXPECT_EQ(gSettingsFile, SettingsFile());
    EXPECT_EQ(gStdColWidth, 1500);
    EXPECT_FALSE(QFile::exists(stale));
}

// The files a user writes live in the user's folder, made at the first start; an administrator's
// copies in the program folder are where each user starts from, and stay as they are.
TEST_F(MainWindowTest, FirstStartMakesTheUsersFolderFromTheProgramFoldersCopies) {
    ASSERT_TRUE(StartAct());
    const QString holiday = rt::Format(rt::Today(), "Short Date");
    const QByteArray shippedIni = "[Settings]\r\nStdColWidth=1500\r\n";
    const QByteArray shippedHolidays = ("[Holidays]\r\n" + holiday + "=Founders day\r\n").toLatin1();
    const std::pair<QString, QByteArray> shipped[] = {{"Kalvendo.ini", shippedIni},
                                                      {"holidays.dat", shippedHolidays}};
    for (const auto& [name, bytes] : shipped) {
        QFile f(env.Path(name)); // the program folder
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_FALSE(QFileInfo::exists(env.UserFolder()));
    Load();
    ASSERT_EQ(boxes.Count(), 0) << boxes.Calls()[0].prompt.toStdString();
    EXPECT_EQ(gSettingsFile, SettingsFile());
    EXPECT_EQ(gHolidaysFile, env.UserFolder() + "/holidays.dat");
    EXPECT_EQ(gStdColWidth, 1500);
    EXPECT_EQ(gHolidayList, "|" + holiday + "|");

    // What the user changes goes to their copies; the program folder's stay as shipped.
    ASSERT_TRUE(IniLib::WriteKeyValue("Settings", "StdColWidth", "1600"));
    EXPECT_EQ(IniLib::GetKeyValue("Settings", "StdColWidth", "", SettingsFile()), "1600");
    for (const auto& [name, bytes] : shipped) {
        QFile f(env.Path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes) << name.toStdString();
    }
}

// A registry store that cannot be used: start-up says once that placement and view will not be
// kept, goes on with the defaults, and the unload that cannot store them does not fail.
TEST_F(MainWindowTest, UnusableRegistryStoreIsReportedOnce) {
    struct Case {
        const char* what;
        bool folder;
        const char* reason;
    };
    ASSERT_TRUE(StartAct());
    const QByteArray saved = qgetenv("KALVENDO_REGISTRY");
    kvtest::AtScopeEnd restore([&] { qputenv("KALVENDO_REGISTRY", saved); });
    for (const Case& c : {Case{"a folder", true, "a folder stands in its place"},
                          Case{"not a store", false, "file is not a database"}}) {
        SCOPED_TRACE(c.what);
        const QString store = env.Path(QStringLiteral("store-%1").arg(c.folder));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(store));
        } else {
            QFile f(store);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        qputenv("KALVENDO_REGISTRY", store.toUtf8());
        kvtest::ScriptedMsgBoxes counted;
        Load();
        ASSERT_EQ(counted.Count(), 1);
        const QString prompt = counted.Calls()[0].prompt;
        EXPECT_TRUE(prompt.startsWith("The window's placement and view cannot be kept"))
            << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(store) && prompt.contains(c.reason)) << prompt.toStdString();
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(gNbDays, 7);
        main->Unload();
        EXPECT_EQ(counted.Count(), 1);
        main.reset();
        ResetScheduleState();
    }
}

TEST_F(MainWindowTest, StoredSettingsFileIsUsed) {
    const QString own = env.Path("mine.ini");
    ASSERT_TRUE(IniLib::WriteKeyValue("Settings", "DisplayContact", "0", own));
    reg.SaveSetting("Settings", "SettingsFile", own);
    ASSERT_TRUE(StartAct());
    Load();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(gSettingsFile, own);
    EXPECT_EQ(gMainFieldID, 25);
}

TEST_F(MainWindowTest, WeeklyViewZeroShowsOneDayWithDailyChecked) {
    reg.SaveSetting("Settings", "WeeklyView", "0");
    ASSERT_TRUE(StartAct());
    Load();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(gNbDays, 1);
    EXPECT_TRUE(main->chkView[0]->isChecked());
    EXPECT_FALSE(main->chkView[1]->isChecked());
    EXPECT_EQ(main->msgSched->Cols(), gFirstDayCol + 1);
    EXPECT_EQ(gFirstDate, gLastDate);
    EXPECT_EQ(gFirstDate, rt::Today());
}

struct PlacementCase {
    const char* name;
    int width, height; // twips stored
    bool applied;
};

class PlacementTest : public MainWindowTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, StoredSizeAppliedOnlyAbove2000By3600) {
    const PlacementCase& c = GetParam();
    reg.SaveSetting("Settings", "Left", QString::number(20 * Tpx()));
    reg.SaveSetting("Settings", "Top", QString::number(30 * Tpy()));
    reg.SaveSetting("Settings", "Width", QString::number(c.width));
    reg.SaveSetting("Settings", "Height", QString::number(c.height));
    ASSERT_TRUE(StartAct());
    main = std::make_unique<frmMain>();
    const int designWidth = main->Width(), designHeight = main->Height();
    main->Form_Load();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(main->Left(), 20 * Tpx());
    EXPECT_EQ(main->Top(), 30 * Tpy());
    if (c.applied) {
        EXPECT_NEAR(main->Width(), c.width, Tpx());
        EXPECT_NEAR(main->Height(), c.height, Tpy());
    } else {
        EXPECT_EQ(main->Width(), designWidth);
        EXPECT_EQ(main->Height(), designHeight);
    }
    // The grid follows the window: 1000 twips narrower, 1800 twips lower.
    EXPECT_NEAR(main->msgSched->Width(), main->Width() - 1000, Tpx());
    EXPECT_NEAR(main->msgSched->Height(), main->Height() - 1800, Tpy());
    EXPECT_EQ(main->lblYear->width(), main->msgSched->width());
}

INSTANTIATE_TEST_SUITE_P(Table, PlacementTest,
                         ::testing::Values(PlacementCase{"Applied", 9000, 6000, true},
                                           PlacementCase{"Width2000", 2000, 6000, false},
                                           PlacementCase{"Height3600", 9000, 3600, false},
                                           PlacementCase{"Tiny", 1500, 1500, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, DaysOffSundayAndSaturdayAreHidden) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("DaysOff", "1", "1"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("DaysOff", "4", "0"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("DaysOff", "7", "1"));
    ASSERT_TRUE(StartAct());
    Load();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(gHiddenDays, "17");
    for (int c = gFirstDayCol; c < main->msgSched->Cols(); ++c) {
        const int weekday = rt::Weekday(gFirstDate + (c - gFirstDayCol));
        const bool off = weekday == 1 || weekday == 7;
        EXPECT_EQ(main->msgSched->ColWidth(c) == 0, off) << "weekday " << weekday;
    }
}

TEST_F(MainWindowTest, AutoRefreshZeroNeverTicks) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "AutoRefresh", "0"));
    ASSERT_TRUE(StartAct());
    Load();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(gAutoRefreshMs, 0);
    EXPECT_FALSE(main->tmrRefresh->isActive());
    EXPECT_EQ(main->AutoRefreshElapsed(), 0);
}

TEST_F(MainWindowTest, OneRowPerUserOffAndRecurringOff) {
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "OneRowPerUser", "0"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "CheckRecurring", "0"));
    ASSERT_TRUE(StartAct());
    Load();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(gOneRowPerUser);
    EXPECT_EQ(gFirstDayCol, 1);
    EXPECT_FALSE(gCheckRecurring);
    EXPECT_EQ(main->msgSched->Cols(), 1 + 7);
}

// Two ACT! users of one name: start-up goes on, the name keeps the first user's ID.
TEST_F(MainWindowTest, TwoUsersOfOneNameDoNotStopStartUp) {
    const QString path = MakeTodayDemo();
    QString firstID, firstName, twinID;
    {
        act::ActDatabase db;
        db.OpenEx(path);
        auto users = db.Users();
        firstID = users->uniqueID(1);
        firstName = users->name(1);
        twinID = db.AddUser(firstName, 0, 0);
    }
    ASSERT_TRUE(act.Start({path}));
    Load();
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Calls()[0].prompt.toStdString() : "");
    EXPECT_EQ(gUserNames.size(), 9);
    EXPECT_EQ(gUserNames.value(twinID), firstName);
    EXPECT_EQ(gUserIDs.size(), 8);
    EXPECT_EQ(gUserIDs.value(firstName), firstID);
    // The steps after the user maps ran: the period is loaded and the auto-refresh runs.
    EXPECT_GT(FilledDayCells(), 10);
    EXPECT_TRUE(main->tmrRefresh->isActive());
}

// ---- Activation and unload -------------------------------------------------------------------

TEST_F(MainWindowTest, FirstActivationAppliesTheStoredWindowStateOnce) {
    reg.SaveSetting("Settings", "WindowState", "2");
    ASSERT_TRUE(StartAct());
    Load();
    main->Form_Activate();
    EXPECT_EQ(main->WindowState(), 2);
    EXPECT_FALSE(main->Seam().Loading);
    main->SetWindowState(0);
    main->Form_Activate();
    EXPECT_EQ(main->WindowState(), 0);
}

TEST_F(MainWindowTest, DailyUnloadStoresTwentyRowHeights) {
    reg.SaveSetting("Settings", "WeeklyView", "0");
    reg.SaveSetting("Settings", "RowHeight5", "999"); // the old form of the names goes
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "OneRowPerUser", "0"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Settings", "CellsPerSlot", "19"));
    ASSERT_NO_FATAL_FAILURE(WriteIni("Slots", "SlotsCount", "1"));
    ASSERT_TRUE(StartAct());
    Load();
    ASSERT_EQ(main->msgSched->Rows(), 20);
    main->msgSched->SetRowHeight(7, 82 * Tpy());
    main->Form_Activate();
    QSignalSpy ends(main.get(), &frmMain::ProgramEnds);
    main->mnuExit->trigger();
    EXPECT_EQ(ends.count(), 1);
    EXPECT_TRUE(main->Unloaded());
    EXPECT_EQ(boxes.Count(), 0);
    for (int r = 0; r < 20; ++r)
        EXPECT_EQ(reg.GetSetting("Settings", "RowHeightDaily" + QString::number(r), "<none>"),
                  QString::number(main->msgSched->RowHeight(r)))
            << r;
    EXPECT_EQ(reg.GetSetting("Settings", "RowHeightDaily7"), QString::number(82 * Tpy()));
    EXPECT_EQ(reg.GetSetting("Settings", "RowHeightDaily20", "<none>"), "<none>");
    EXPECT_EQ(reg.GetSetting("Settings", "RowHeightWeekly0", "<none>"), "<none>");
    EXPECT_EQ(reg.GetSetting("Settings", "RowHeight5", "<none>"), "<none>");
    EXPECT_EQ(reg.GetSetting("Settings", "WeeklyView"), "0");
    EXPECT_EQ(reg.GetSetting("Settings", "WindowState"), "0");
    EXPECT_EQ(reg.GetSetting("Settings", "Left"), QString::number(main->Left()));
    EXPECT_EQ(reg.GetSetting("Settings", "Width"), QString::number(main->Width()));
    EXPECT_EQ(reg.GetSetting("Settings", "Height"), QString::number(main->Height()));
    // A second unload does nothing more.
    main->Unload();
    EXPECT_EQ(ends.count(), 1);
}

// ACT! closing its database unloads the window, which stores its values, and the program ends.
TEST_F(MainWindowTest, ActClosingItsDatabaseUnloadsTheWindow) {
    ASSERT_TRUE(StartAct());
    Load();
    main->Form_Activate();
    ASSERT_EQ(boxes.Count(), 0);
    QSignalSpy ends(main.get(), &frmMain::ProgramEnds);
    act::AppObject app;
    app.OpenFile(MakeTodayDemo("other.dbf"));
    ASSERT_TRUE(ends.count() > 0 || ends.wait(15000));
    EXPECT_TRUE(main->Unloaded());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(reg.GetSetting("Settings", "WeeklyView"), "1");
    EXPECT_EQ(reg.GetSetting("Settings", "Width"), QString::number(main->Width()));
    EXPECT_NE(reg.GetSetting("Settings", "RowHeightWeekly1", "<none>"), "<none>");
    EXPECT_EQ(boxes.Count(), 0);
}

// Closing the window (its close box, the window manager) is its unload.
TEST_F(MainWindowTest, ClosingTheWindowUnloadsIt) {
    ASSERT_TRUE(StartAct());
    Load();
    QSignalSpy ends(main.get(), &frmMain::ProgramEnds);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(ends.count(), 1);
    EXPECT_TRUE(main->Unloaded());
    EXPECT_EQ(reg.GetSetting("Settings", "Top"), QString::number(main->Top()));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(MainWindowTest, ActUserClosingActUnloadsTheWindow) {
    ASSERT_TRUE(StartAct());
    Load();
    QSignalSpy ends(main.get(), &frmMain::ProgramEnds);
    emit main->ActEvent1->OnActUserWantsToClose();
    EXPECT_EQ(ends.count(), 1);
    EXPECT_TRUE(main->Unloaded());
    EXPECT_EQ(reg.GetSetting("Settings", "WeeklyView"), "1");
}

// The restart that the integration dialog asks for: ACT! is told to exit and started again on
// its database, the window hides, and the program ends on the exit timer's second tick. ACT!'s
// close events that arrive meanwhile unload nothing a second time.
TEST_F(MainWindowTest, RestartClosesAndReopensActAndEndsOnTheSecondTick) {
    ASSERT_TRUE(StartAct());
    Load();
    main->Form_Activate();
    const QString database = act::AppObject().GetOpenDBName();
    QStringList started;
    const rt::ShellHandler previous =
        rt::SetShellHandler([&](const QString& program, const QStringList& args) {
            started << program << args;
            return true;
        });
    const kvtest::AtScopeEnd restoreShell([previous] { rt::SetShellHandler(previous); });
    QSignalSpy closed(main->ActEvent1, &act::ActEvent::OnDatabaseClose);
    QSignalSpy ends(main.get(), &frmMain::ProgramEnds);
    QElapsedTimer clock;
    std::vector<qint64> endedAt;
    QObject::connect(main.get(), &frmMain::ProgramEnds, [&] { endedAt.push_back(clock.elapsed()); });

    // As the integration dialog asks for it: through the seam the window handed it.
    gRestartAct = true;
    main->Seam().Form_Unload(0);
    clock.start();
    EXPECT_TRUE(act.WaitForExit()) << "ACT! was told to exit";
    EXPECT_EQ(started, QStringList({env.Path("actsim"), database}));
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(main->tmr2->isActive());
    EXPECT_EQ(main->tmr2->interval(), 1000);

    // The exiting ACT! closes its database; that close event (and a user closing ACT!) must not
    // unload the window a second time.
    EXPECT_TRUE(closed.count() > 0 || closed.wait(1000));
    emit main->ActEvent1->OnDatabaseClose();
    emit main->ActEvent1->OnActUserWantsToClose();
    EXPECT_TRUE(endedAt.empty());
    EXPECT_FALSE(main->Unloaded());

    ASSERT_TRUE(ends.count() > 0 || ends.wait(5000));
    EXPECT_FALSE(ends.wait(300)) << "the program ends once";
    ASSERT_EQ(endedAt.size(), 1u);
    EXPECT_GE(endedAt[0], 1500) << "the second tick of a one-second timer";
    EXPECT_EQ(reg.GetSetting("Settings", "WeeklyView"), "1");
    EXPECT_EQ(boxes.Count(), 0);
}

} // namespace

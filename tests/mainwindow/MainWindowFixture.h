#pragma once
// The main window against a real stand-in ACT! on a demo database made around today, with a
// private registry store, a private program folder and per-user folder (so the settings file
// "Kalvendo.ini" and "holidays.dat" are the test's own) and message boxes answered by script.
#include "mainwindow/frmMain.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/Shell.h"
#include "schedule/ActConnection.h"
#include "schedule/ScheduleState.h"
#include "settings/CRegSettings.h"
#include "settings/IniLib.h"
#include "tests/support/ActSimFixture.h"
#include "tests/support/TestSupport.h"
#include <QDate>
#include <QDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace kvtest {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Release_ActObjects();
        ResetScheduleState();
        rt::SetProgramFolderForTesting(env.Dir());
    }
    void TearDown() override {
        main.reset();
        Release_ActObjects();
        ResetScheduleState();
        rt::SetProgramFolderForTesting({});
    }

    // The settings file of the user's folder, as start-up finds it without a stored path.
    QString SettingsFile() const { return env.UserFolder() + "/Kalvendo.ini"; }
    void WriteIni(const QString& section, const QString& key, const QString& value) {
        ASSERT_TRUE(QDir().mkpath(env.UserFolder()));
        ASSERT_TRUE(IniLib::WriteKeyValue(section, key, value, SettingsFile()));
    }

    // A demo database whose activities lie around today, so that the week start-up shows has some.
    QString MakeTodayDemo(const QString& name = "today.dbf") {
        const QString path = act.Dir() + "/" + name;
        const int rc = ActSim::RunToEnd(
            {"--make-demo", path, "--seed", "7", "--today", QDate::currentDate().toString("yyyy-MM-dd")},
            act.Environment());
        EXPECT_EQ(rc, 0);
        return path;
    }
    bool StartAct() { return act.Start({MakeTodayDemo()}); }

    void Load() {
        main = std::make_unique<frmMain>();
        main->Form_Load();
    }
    // Starts the window as the user finds it: loaded and activated, without a message.
    void Start() {
        ASSERT_TRUE(StartAct());
        Load();
        ASSERT_FALSE(main->Unloaded());
        main->Form_Activate();
        ASSERT_FALSE(main->Seam().Loading);
        ASSERT_EQ(boxes.Count(), 0) << boxes.Calls()[0].prompt.toStdString();
    }

    // Texts of the day cells of the grid that are not empty.
    int FilledDayCells() const {
        int n = 0;
        for (int r = 1; r < main->msgSched->Rows(); ++r)
            for (int c = gFirstDayCol; c < main->msgSched->Cols(); ++c)
                if (!main->msgSched->TextMatrix(r, c).trimmed().isEmpty()) ++n;
        return n;
    }

    TempEnv env;
    ActSim act;
    ScriptedMsgBoxes boxes;
    CRegSettings reg;
    std::unique_ptr<frmMain> main;
};

} // namespace kvtest

#pragma once
// The settings dialogs against a private settings file and the stand-in ACT!'s demo database,
// opened in this process as start-up opens it, with a seam of a bare window for their flags and
// message boxes answered by script.
#include "dialogs/SettingsDialog.h"
#include "platform/act/ActDatabase.h"
#include "schedule/ActConnection.h"
#include "schedule/MainWindowSeam.h"
#include "schedule/ScheduleState.h"
#include "settings/Globals.h"
#include "settings/IniLib.h"
#include "settings/StoredValueCheck.h"
#include "tests/support/ActSimFixture.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace kvtest {

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScheduleState();
        SettingsKeys::ForgetReportedValues();
        SetFieldDefaults();
        gSettingsFile = env.Path("Kalvendo.ini");
        gActDb = std::make_shared<act::ActDatabase>();
        gActDb->OpenEx(sim.DatabasePath());
        OpenActTables();
        parts.Window = &window;
    }
    void TearDown() override {
        Release_ActObjects();
        ResetScheduleState();
    }

    // Shows the dialog as the user meets it (the test drives it instead of a modal loop).
    template <class Dialog> void Show(Dialog& dlg) {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    }

    // Closes the dialog without OK: by its Cancel button or by Esc.
    static void CloseWithoutOk(SettingsDialog& dlg, bool byEsc) {
        if (byEsc)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.cmdCancel->click();
    }

    void WriteIni(const QString& section, const QString& key, const QString& value) {
        ASSERT_TRUE(IniLib::WriteKeyValue(section, key, value));
    }
    QByteArray FileBytes() const {
        QFile f(gSettingsFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList Keys(const QString& section) const {
        return IniLib::Extract_Keys(section).value_or(QStringList());
    }
    QString Value(const QString& section, const QString& key) const {
        return IniLib::GetKeyValue(section, key, QStringLiteral("<missing>"));
    }
    // A settings file whose name leaves no room for the save's temporary file beside it: it reads,
    // but every write fails and leaves it as it was.
    void UseUnwritableSettingsFile(const QByteArray& bytes) {
        gSettingsFile = env.Path(QString(250, 'k'));
        QFile f(gSettingsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    TempEnv env;
    ActSim sim;
    ScriptedMsgBoxes boxes;
    QWidget window;
    frmMainParts parts;
    MainWindowSeam main{parts};
};

// The first two lines of an error box: "Error 91: '...'" and "in frmFilter: Sub Form_Load - Line # 50".
inline std::string ErrorHead(const rt::MsgBoxCall& call) {
    return call.prompt.section('\n', 0, 1).toStdString();
}

} // namespace kvtest

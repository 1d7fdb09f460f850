// The stand-in ACT!'s auxiliary commands, through the client object Kalvendo uses: what is
// defined and placed is kept in the stand-in's settings and shows in its views only after a
// restart; a click starts the program in its working folder.
#include "platform/act/app/AuxCmds.h"
#include "platform/act/app/ActBus.h"
#include "tests/support/ActSimFixture.h"
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using kvtest::ActSim;

QVariantList Hook(const char* method, const QVariantList& args = {}) {
    auto call = QDBusMessage::createMethodCall(qEnvironmentVariable(act::bus::kServiceEnv),
                                               act::bus::kAuxViewsHooksPath,
                                               act::bus::kAuxViewsHooksInterface, method);
    call.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply.arguments();
}

QStringList Shown(int view, const char* what) {
    Hook("SelectView", {view});
    return Hook(what).value(0).toStringList();
}

class AuxCmdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.Start()) << sim.Output().toStdString();
        aux = std::make_unique<act::AuxCmds>();
        // A program that notes the folder it was started in.
        program = QDir(work.path()).filePath("tool.sh");
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\npwd > started.txt\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    int Define(const QString& name, const QString& prog) {
        return aux->AddAuxCommand(name, prog, work.path(), name, "Click to launch " + name, "", "", 1);
    }

    ActSim sim;
    QTemporaryDir work;
    QString program;
    std::unique_ptr<act::AuxCmds> aux;
};

TEST_F(AuxCmdsTest, DefinitionsAndPlacesFollowTheirRules) {
    EXPECT_FALSE(aux->AuxCommandExists("Kalvendo"));
    // Nothing can be placed before it is defined, and a missing program is no definition.
    EXPECT_NE(aux->AddAuxCommandToToolbar(1, "Kalvendo"), 0);
    EXPECT_NE(Define("Kalvendo", work.path() + "/missing"), 0);
    EXPECT_NE(Define("Kalvendo", work.path()), 0); // a folder is not a program
    EXPECT_FALSE(aux->AuxCommandExists("Kalvendo"));

    ASSERT_EQ(Define("Kalvendo", program), 0);
    EXPECT_TRUE(aux->AuxCommandExists("kalvendo"));
    for (int view : {0, 7, -1}) {
        EXPECT_NE(aux->AddAuxCommandToToolbar(view, "Kalvendo"), 0) << view;
        EXPECT_NE(aux->AddAuxCommandToToolsMenu(view, "Kalvendo"), 0) << view;
        EXPECT_EQ(aux->AuxCommandExistsInToolbar(view, "Kalvendo"), 0) << view;
    }
    EXPECT_EQ(aux->AddAuxCommandToToolbar(1, "Kalvendo"), 0);
    EXPECT_EQ(aux->AddAuxCommandToToolbar(1, "Kalvendo"), 0); // twice is still once
    EXPECT_EQ(aux->AddAuxCommandToToolsMenu(5, "Kalvendo"), 0);
    for (int view = 1; view <= 6; ++view) {
        EXPECT_EQ(aux->AuxCommandExistsInToolbar(view, "Kalvendo"), view == 1 ? 1 : 0) << view;
        EXPECT_EQ(aux->AuxCommandExistsInToolsMenu(view, "Kalvendo"), view == 5 ? 1 : 0) << view;
    }
    EXPECT_EQ(aux->RemoveAuxCommandFromToolsMenu(5, "Kalvendo"), 0);
    EXPECT_EQ(aux->AuxCommandExistsInToolsMenu(5, "Kalvendo"), 0);
    EXPECT_TRUE(QFileInfo::exists(sim.SettingsPath()));
}

TEST_F(AuxCmdsTest, ViewsShowTheCommandsOnlyAfterARestart) {
    ASSERT_EQ(Define("Kalvendo", program), 0);
    ASSERT_EQ(aux->AddAuxCommandToToolbar(1, "Kalvendo"), 0);
    ASSERT_EQ(aux->AddAuxCommandToToolsMenu(5, "Kalvendo"), 0);
    EXPECT_TRUE(Shown(1, "ToolbarTexts").isEmpty());
    EXPECT_TRUE(Shown(5, "ToolsMenuTexts").isEmpty());

    ASSERT_TRUE(sim.Start()) << sim.Output().toStdString();
    EXPECT_EQ(Shown(1, "ToolbarTexts"), QStringList{"Kalvendo"});
    EXPECT_TRUE(Shown(1, "ToolsMenuTexts").isEmpty());
    EXPECT_TRUE(Shown(5, "ToolbarTexts").isEmpty());
    EXPECT_EQ(Shown(5, "ToolsMenuTexts"), QStringList{"Kalvendo"});
    // The definitions are the stand-in's own: the database is the same one it had.
    EXPECT_TRUE(aux->AuxCommandExists("Kalvendo"));

    // A click starts the program in its working folder.
    Hook("SelectView", {1});
    EXPECT_TRUE(Hook("ClickToolbar", {"Kalvendo"}).value(0).toBool());
    const QString started = QDir(work.path()).filePath("started.txt");
    QDeadlineTimer deadline(20000);
    while (QFileInfo(started).size() == 0 && !deadline.hasExpired())
        QTest::qWait(20);
    ASSERT_GT(QFileInfo(started).size(), 0);
    QFile f(started);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(f.readAll()).trimmed()).canonicalFilePath(),
              QFileInfo(work.path()).canonicalFilePath());

    ASSERT_EQ(aux->RemoveAuxCommandFromToolbar(1, "Kalvendo"), 0);
    EXPECT_EQ(Shown(1, "ToolbarTexts"), QStringList{"Kalvendo"});
    ASSERT_TRUE(sim.Start()) << sim.Output().toStdString();
    EXPECT_TRUE(Shown(1, "ToolbarTexts").isEmpty());
}

} // namespace

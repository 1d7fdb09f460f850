// The per-user folder of the files the user writes, and a user's first copy of the files an
// administrator ships in the program folder.
#include "platform/runtime/Shell.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

class UserFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(Program()));
        rt::SetProgramFolderForTesting(Program());
    }
    void TearDown() override { rt::SetProgramFolderForTesting({}); }
    QString Program() const { return env.Path("program"); }

    kvtest::TempEnv env; // XDG_CONFIG_HOME is its "config"
};

TEST_F(UserFolderTest, FollowsXdgConfigHomeElseTheHomeFolder) {
    const QByteArray home = qgetenv("HOME");
    kvtest::AtScopeEnd restore([&] { qputenv("HOME", home); });
    qputenv("HOME", QFile::encodeName(env.Path("home")));
    struct Case {
        const char* config;
        QString expected;
    };
    for (const Case& c : {Case{"/srv/conf", "/srv/conf/kalvendo"}, Case{"/srv/conf/", "/srv/conf/kalvendo"},
                          Case{"", env.Path("home/.config/kalvendo")},
                          Case{"relative/conf", env.Path("home/.config/kalvendo")}}) {
        SCOPED_TRACE(c.config);
        qputenv("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(rt::UserFolder(), c.expected);
    }
}

TEST_F(UserFolderTest, TheFolderIsMadeAndAFirstCopyComesFromTheProgramFolder) {
    Write(Program() + "/Kalvendo.ini", "[Settings]\r\nStdColWidth=1500\r\n");
    // A shipped file the user may not change: the user's copy is theirs to write all the same.
    ASSERT_TRUE(QFile::setPermissions(Program() + "/Kalvendo.ini", QFile::ReadOwner | QFile::ReadGroup));
    ASSERT_FALSE(QFileInfo::exists(env.UserFolder()));

    const QString ini = rt::UserFile("Kalvendo.ini");
    EXPECT_EQ(ini, env.UserFolder() + "/Kalvendo.ini");
    EXPECT_EQ(ReadAll(ini), "[Settings]\r\nStdColWidth=1500\r\n");
    EXPECT_TRUE(QFile::permissions(ini) & QFile::WriteOwner);
    // Nothing shipped: the folder is there, the file is not made.
    const QString holidays = rt::UserFile("holidays.dat");
    EXPECT_EQ(holidays, env.UserFolder() + "/holidays.dat");
    EXPECT_FALSE(QFileInfo::exists(holidays));

    // The user's own file is never replaced by the shipped one.
    Write(ini, "[Settings]\r\nStdColWidth=1700\r\n");
    Write(Program() + "/holidays.dat", "[Holidays]\r\n");
    EXPECT_EQ(rt::UserFile("Kalvendo.ini"), ini);
    EXPECT_EQ(ReadAll(ini), "[Settings]\r\nStdColWidth=1700\r\n");
    EXPECT_EQ(ReadAll(rt::UserFile("holidays.dat")), "[Holidays]\r\n");
}

} // namespace

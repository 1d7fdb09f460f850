// Writing a section in one save: the file holds all of the new keys or, when it cannot be
// written, stays as it was; a section rewritten whole keeps nothing of its old keys, while an
// update leaves the others alone; a key kept for a control that was never loaded keeps its value.
#include "settings/SectionWrite.h"
#include "platform/runtime/RuntimeError.h"
#include "settings/Globals.h"
#include "settings/IniLib.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class SectionWriteTest : public ::testing::Test {
protected:
    void SetUp() override { gSettingsFile = env.Path("Kalvendo.ini"); }
    void TearDown() override { gSettingsFile.clear(); }
    kvtest::TempEnv env;
    kvtest::ScriptedMsgBoxes boxes;
};

const QByteArray kFile = "[Fields]\r\n"
                         "DailyField0=27\r\n"
                         "Label1=Phone:\r\n"
                         "\r\n"
                         "[Settings]\r\n"
                         "ActyType=C\r\n"
                         "Width=100\r\n"
                         "[fields]\r\n"
                         "WeeklyField5=31\r\n";

TEST_F(SectionWriteTest, ReplaceLeavesExactlyTheGivenKeysWhereTheSectionStood) {
    WriteBytes(gSettingsFile, kFile);
    ASSERT_TRUE(IniLib::WriteSection(
        "FIELDS", {{"DailyField0", "30"}, {"DailyLabel0", "Tel"}, {"dailyfield0", "35"}}, true));
    EXPECT_EQ(ReadBytes(gSettingsFile), QByteArray("[FIELDS]\r\n"
                                                   "DailyField0=35\r\n"
                                                   "DailyLabel0=Tel\r\n"
                                                   "\r\n"
                                                   "[Settings]\r\n"
                                                   "ActyType=C\r\n"
                                                   "Width=100\r\n"));
    // A section that is not there goes to the end; an empty value is written as such.
    ASSERT_TRUE(IniLib::WriteSection("Filter", {{"Users", ""}, {"All", "0"}}, true));
    EXPECT_TRUE(ReadBytes(gSettingsFile).endsWith("Width=100\r\n[Filter]\r\nUsers=\r\nAll=0\r\n"));
}

TEST_F(SectionWriteTest, UpdateSetsTheGivenKeysAndKeepsTheOthers) {
    WriteBytes(gSettingsFile, kFile);
    ASSERT_TRUE(IniLib::WriteSection(
        "Settings", {{"actytype", "T"}, {"ActyPriority", "H"}, {"ActyRegarding", "a=b"}}, false));
    EXPECT_EQ(ReadBytes(gSettingsFile), QByteArray("[Fields]\r\n"
                                                   "DailyField0=27\r\n"
                                                   "Label1=Phone:\r\n"
                                                   "\r\n"
                                                   "[Settings]\r\n"
                                                   "ActyType=T\r\n"
                                                   "Width=100\r\n"
                                                   "ActyPriority=H\r\n"
                                                   "ActyRegarding=a=b\r\n"
                                                   "[fields]\r\n"
                                                   "WeeklyField5=31\r\n"));
    EXPECT_EQ(IniLib::GetKeyValue("Settings", "ActyRegarding"), "a=b");
}

TEST_F(SectionWriteTest, AFailedSaveLeavesTheFileAsItWas) {
    // A name so long that the save's temporary file beside it cannot be made: the file itself
    // reads, but no new one can be put in its place.
    const QString file = env.Path(QString(250, 'k'));
    WriteBytes(file, kFile);
    ASSERT_EQ(IniLib::GetKeyValue("Settings", "Width", {}, file), "100");
    EXPECT_FALSE(IniLib::WriteSection("Fields", {{"DailyField0", "1"}}, true, file));
    EXPECT_FALSE(IniLib::WriteKeyValue("Fields", "DailyField0", "1", file));
    EXPECT_EQ(ReadBytes(file), kFile);

    SettingsKeys::SectionWrite fields(SettingsKeys::DailyField, file);
    fields.Set(SettingsKeys::DailyField, 0, "928");
    EXPECT_EQ(kvtest::ErrorOf([&] { fields.Replace(); }), 75);
    EXPECT_EQ(ReadBytes(file), kFile);
    EXPECT_EQ(boxes.Count(), 0) << "the caller's handler shows the box";
}

// The error says which file could not be saved and why, whatever the cause.
TEST_F(SectionWriteTest, AFailedSaveNamesTheFileAndTheReason) {
    const QString longName = env.Path(QString(250, 'k'));
    WriteBytes(longName, kFile);
    const QString folder = env.Path("a folder.ini");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        QString file;
        const char* reason;
    };
    for (const Case& c : {Case{longName, "cannot create a file in the folder: File name too long"},
                          Case{folder, "it is a folder, not a file"}}) {
        SettingsKeys::SectionWrite fields(SettingsKeys::DailyField, c.file);
        fields.Set(SettingsKeys::DailyField, 0, "928");
        try {
            fields.Replace();
            ADD_FAILURE() << "saved " << c.file.toStdString();
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.Number(), 75);
            EXPECT_EQ(e.Description(), "Path/File access error: the settings file \"" + c.file +
                                           "\" could not be saved: " + c.reason);
        }
    }
    EXPECT_EQ(ReadBytes(longName), kFile);
}

TEST_F(SectionWriteTest, KeptKeysHoldWhatIsStoredAndMissingOnesStayMissing) {
    WriteBytes(gSettingsFile, kFile);
    using namespace SettingsKeys;
    SectionWrite fields(DailyField);
    fields.Keep(DailyField, 0); // stored: kept
    fields.Keep(DailyLabel, 3); // not stored: stays missing
    fields.Set(WeeklyNewLine, 2, "1");
    fields.Replace();
    EXPECT_EQ(IniLib::Extract_Keys("Fields"), (QStringList{"DailyField0", "WeeklyNewLine2"}));
    EXPECT_EQ(IniLib::GetKeyValue("Fields", "DailyField0"), "27");

    // Keys of one section only: a key of another is a mistake of the caller.
    EXPECT_EQ(kvtest::ErrorOf([&] { fields.Set(ActyType, "C"); }), rt::errInvalidCall);
    EXPECT_EQ(kvtest::ErrorOf([] { SectionWrite registry(WeeklyView); }), rt::errInvalidCall);
}

} // namespace

// The key table: each key reaches its own store under its own section and name, a missing value
// reads as the reader's default, and numbered and data-named keys are told apart by their suffix.
#include "settings/SettingsKeys.h"
#include "settings/CRegSettings.h"
#include "settings/Globals.h"
#include "settings/IniLib.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

namespace {

class SettingsKeysTest : public ::testing::Test {
protected:
    void SetUp() override { gSettingsFile = env.Path("Kalvendo.ini"); }
    void TearDown() override { gSettingsFile.clear(); }
    kvtest::TempEnv env;
};

TEST_F(SettingsKeysTest, MissingValuesReadAsEachReadersDefault) {
    using namespace SettingsKeys;
    EXPECT_EQ(Read(DisplayContact), "1");
    EXPECT_EQ(Read(DisplayContactExport), "0") << "the export's own default of the same key";
    EXPECT_EQ(Read(StdColWidth), "1800");
    EXPECT_EQ(ReadOr(StdColWidth, "2222"), "2222") << "a default given by the reader";
    EXPECT_EQ(Read(DurationSlot, 3), "60");
    EXPECT_EQ(Read(WeeklyView), "1");
    EXPECT_EQ(ReadOr(Left, "77"), "77");
}

TEST_F(SettingsKeysTest, KeysReachTheirOwnStoreSectionAndName) {
    using namespace SettingsKeys;
    ASSERT_TRUE(Write(DisplayContactExport, "0"));
    ASSERT_TRUE(Write(Slot, "9:30", "2"));
    ASSERT_TRUE(Write(UserColor, "&HFF", "Ann Lee"));
    ASSERT_TRUE(Write(MiniCalTop, "600"));
    // The file holds the file keys under their sections; the registry store the others.
    EXPECT_EQ(IniLib::GetKeyValue("Settings", "DisplayContact"), "0");
    EXPECT_EQ(Read(DisplayContact), "0") << "both readers see one stored value";
    EXPECT_EQ(IniLib::GetKeyValue("Slots", "Slot2"), "9:30");
    EXPECT_EQ(Read(Slot, 2), "9:30");
    EXPECT_EQ(Read(Slot, 3), "");
    EXPECT_EQ(IniLib::GetKeyValue("Colors", "Ann Lee"), "&HFF");
    EXPECT_EQ(CRegSettings().GetSetting("Settings", "MiniCalTop"), "600");
    EXPECT_EQ(IniLib::GetKeyValue("Settings", "MiniCalTop"), "") << "not in the settings file";

    ASSERT_TRUE(Write(RowHeight, "300", "Weekly4"));
    EXPECT_EQ(CRegSettings().GetSetting("Settings", "RowHeightWeekly4"), "300");
    EXPECT_TRUE(Delete(RowHeight, "Weekly4"));
    EXPECT_EQ(ReadOr(RowHeight, "none", "Weekly4"), "none");
    EXPECT_FALSE(Delete(StdColWidth)) << "file keys are not removed one by one";
}

TEST_F(SettingsKeysTest, AFileOtherThanTheSettingsFile) {
    const QString holidays = env.Path("holidays.dat");
    ASSERT_TRUE(IniLib::WriteKeyValue("Holidays", "6/14/2024", "Picnic", holidays));
    EXPECT_EQ(SettingsKeys::Read(SettingsKeys::Holiday, "6/14/2024", holidays), "Picnic");
    EXPECT_EQ(SettingsKeys::Read(SettingsKeys::Holiday, "6/14/2024"), "") << "not the settings file";
}

} // namespace

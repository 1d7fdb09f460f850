// Stored values against their key's type and range: what each type accepts, and a value that
// does not fit gives its one message per start and the default, never a change to the store.
#include "settings/StoredValueCheck.h"
#include "settings/CRegSettings.h"
#include "settings/Globals.h"
#include "settings/IniLib.h"
#include "settings/SettingsKeys.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

namespace {

using namespace SettingsKeys;

// Each case pairs a key with stored text and whether that key's type accepts it. The rows sit at
// the edges: trailing letters after a number, zero, values past the top of the range, a negative
// number, a number with a fraction, hex and plain forms of one type, two time formats, and free
// text.
TEST(StoredValueCheck, EachTypeAcceptsWhatItsReadersCanUse) {
    struct Case {
        Key key;
        const char* text;
        bool usable;
    };
    const Case cases[] = {
        {SlotsCount, "12", true},
        {SlotsCount, "&H20", true},
        {SlotsCount, "abc", false},
        {SlotsCount, "0", false},
        {SlotsCount, "33", false},
        {SlotsCount, "40000", false},
        {SlotsCount, "12abc", false},
        {StdRowHeight, "-5", false},
        {StdRowHeight, "820", true},
        {StdColWidth, "3000000000", false},
        {FirstDay, "2", true},
        {FirstDay, "9", false},
        {OneRowPerUser, "0", true},
        {OneRowPerUser, "-1", true},
        {OneRowPerUser, "abc", false},
        {AutoRefresh, "2.5", true},
        {AutoRefresh, "abc", false},
        {Color0, "&HFFC0C0", true},
        {Color0, "16761024", true},
        {Color0, "&H80000005", true},
        {Color0, "-5", false},
        {Color0, "abc", false},
        {PM, "12:00:00PM", true},
        {PM, "13:30", true},
        {PM, "abc", false},
        {SpanText, "anything", true},
        {Left, "abc", false},
        {Left, "-300", true},
        {WeeklyView, "5", false},
    };
    // The failure message names the key and the text, so a failing row can be found among the
    // many.
    for (const Case& c : cases)
        EXPECT_EQ(IsUsable(c.key, c.text), c.usable) << c.key.name << "=" << c.text;
}

// ForgetReportedValues runs before and after each test, so every test starts like a fresh program
// start and one test's reports cannot hide another test's message boxes; ScriptedMsgBoxes records
// the boxes instead of showing them.
class CheckedReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSettingsFile = env.Path("Kalvendo.ini");
        ForgetReportedValues();
    }
    void TearDown() override {
        gSettingsFile.clear();
        ForgetReportedValues();
    }
    kvtest::TempEnv env;
    kvtest::ScriptedMsgBoxes boxes;
};

TEST_F(CheckedReadTest, AnUnusableValueIsReportedOncePerStartAndReadsAsTheDefault) {
    // The empty file argument means the settings file; the read at the end of this test goes
    // through the same empty argument and finds the value there.
    ASSERT_TRUE(IniLib::WriteKeyValue("Slots", "SlotsCount", "abc", ""));
    ASSERT_TRUE(IniLib::WriteKeyValue("Slots", "DurationSlot3", "x", ""));
    // Five rounds, yet only two boxes: the first unusable read of each value reports it, later
    // reads return the default in silence, and the missing DurationSlot4 never reports.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Read(SlotsCount), "9");
        EXPECT_EQ(Read(DurationSlot, 3), "60");
        EXPECT_EQ(Read(DurationSlot, 4), "60") << "missing: no message";
    }
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Calls()[0].prompt,
              "The settings file\n" + gSettingsFile +
                  "\nholds a value that cannot be used:\n[Slots] SlotsCount = \"abc\"\n"
                  "Instead the default \"9\" is used; the stored value is left as it is.");
    EXPECT_TRUE(boxes.Calls()[1].prompt.contains("[Slots] DurationSlot3 = \"x\""));
    // The bad text is still stored, since the check only reads.
    EXPECT_EQ(IniLib::GetKeyValue("Slots", "SlotsCount", "", ""), "abc");

    // The reader's own default, "4", replaces the key's "9" in both the result and the new
    // message.
    ForgetReportedValues(); // the next start
    EXPECT_EQ(ReadOr(SlotsCount, "4"), "4") << "the reader's own default";
    ASSERT_EQ(boxes.Count(), 3);
    EXPECT_TRUE(boxes.Calls()[2].prompt.contains("the default \"4\""));
}

// Top is checked against its type and reported under the registry store's path; the hand-over key
// is returned as stored with no box; Color0 in another file is reported under that file's name.
// That makes two boxes.
TEST_F(CheckedReadTest, RegistryValuesAndOtherFilesAreNamedAsSuch) {
    CRegSettings reg;
    ASSERT_TRUE(reg.SaveSetting("Settings", "Top", "abc"));
    EXPECT_EQ(ReadOr(Top, "120"), "120");
    EXPECT_EQ(reg.GetSetting("Settings", "Top"), "abc");
    // A hand-over between programs is no setting: its reader deals with it.
    ASSERT_TRUE(reg.SaveSetting("Exporting", "Stopped", "soon"));
    EXPECT_EQ(Read(ExportStopped), "soon");
    const QString other = env.Path("other.ini");
    ASSERT_TRUE(IniLib::WriteKeyValue("Settings", "Color0", "blue", other));
    EXPECT_EQ(Read(Color0, {}, other), "&H00FFFFFF");
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith("The registry store\n" + env.RegistryFile() + "\n"));
    EXPECT_TRUE(boxes.Calls()[0].prompt.contains("value Top of section Settings = \"abc\""));
    EXPECT_TRUE(boxes.Calls()[1].prompt.startsWith("The settings file\n" + other + "\n"));
}

} // namespace

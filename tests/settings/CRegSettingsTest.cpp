/*
 * Checks the registry-backed settings store against a temporary environment. Missing values give
 * the caller's default, a stored empty string is not missing, and section and key names match
 * regardless of case. Deleting a value or a whole section reports whether anything was there. The
 * key path is built from the trimmed company and application names, which fall back to built-in
 * names when blank. Saved values are visible at once to a direct registry read and to a separate
 * peer process, and each test creates its TempEnv first.
 */
#include "settings/CRegSettings.h"
#include "platform/registry/Registry.h"
#include "platform/runtime/ErrorBox.h"
#include "settings/SupportAddress.h"
#include "tests/settings/SettingsPeer.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>

using kvtest::Peer;

TEST(CRegSettings, DefaultEmptyAndDeletedValues) {
    kvtest::TempEnv env;
    CRegSettings reg;
    // With no value stored, the third argument comes back; with no third argument the result is
    // empty.
    EXPECT_EQ(reg.GetSetting("Settings", "WeeklyView", "1"), "1");
    EXPECT_EQ(reg.GetSetting("Settings", "SettingsFile"), "");

    ASSERT_TRUE(reg.SaveSetting("Settings", "SettingsFile", ""));
    EXPECT_EQ(reg.GetSetting("Settings", "SettingsFile", "default"), ""); // stored empty is not missing
    ASSERT_TRUE(reg.SaveSetting("Settings", "WeeklyView", "0"));
    // Section and key match without regard to case: the value saved under Settings/WeeklyView is
    // found by SETTINGS/weeklyview.
    EXPECT_EQ(reg.GetSetting("SETTINGS", "weeklyview", "1"), "0");

    EXPECT_TRUE(reg.DeleteSetting("Settings", "WeeklyView"));
    EXPECT_EQ(reg.GetSetting("Settings", "WeeklyView", "1"), "1");
    // A second delete of the same value, or a delete in a section that does not exist, returns
    // false.
    EXPECT_FALSE(reg.DeleteSetting("Settings", "WeeklyView"));
    EXPECT_FALSE(reg.DeleteSetting("NoSuchSection", "WeeklyView"));
    EXPECT_EQ(reg.GetSetting("Settings", "SettingsFile", "default"), "");
}

TEST(CRegSettings, DeletingASectionTakesAllItsValues) {
    kvtest::TempEnv env;
    CRegSettings reg;
    for (const char* name :
         {"Type", "Date", "Time", "Duration", "Regarding", "Priority", "For", "RecurringEdit"})
        ASSERT_TRUE(reg.SaveSetting("Activity", name, "x"));
    ASSERT_TRUE(reg.SaveSetting("Settings", "Left", "100"));

    EXPECT_TRUE(reg.DeleteSetting("Activity"));
    for (const char* name :
         {"Type", "Date", "Time", "Duration", "Regarding", "Priority", "For", "RecurringEdit"})
        EXPECT_EQ(reg.GetSetting("Activity", name, "gone"), "gone") << name;
    EXPECT_EQ(reg.GetSetting("Settings", "Left"), "100");
    EXPECT_FALSE(reg.DeleteSetting("Activity"));
    EXPECT_FALSE(reg.DeleteSetting("", "")); // never the whole application
    // The Settings value still reading 100 shows that the call with empty names removed nothing.
    EXPECT_EQ(reg.GetSetting("Settings", "Left"), "100");
}

TEST(CRegSettings, CompanyAndAppNameFormTheKeyPath) {
    kvtest::TempEnv env;
    CRegSettings reg;
    EXPECT_EQ(reg.AppName(), "Kalvendo");
    EXPECT_EQ(reg.Company(), "Kalvendo Software");
    const struct {
        const char* set;
        const char* expected;
    } cases[] = {
        {"  Kalvendo  ", "Kalvendo"}, {"Other App", "Other App"}, {"", "Kalvendo"}, {"   ", "Kalvendo"}};
    // Names are trimmed; an empty or all-blank name falls back to the built-in application name.
    for (const auto& c : cases) {
        reg.SetAppName(c.set);
        EXPECT_EQ(reg.AppName(), c.expected) << "[" << c.set << "]";
    }
    reg.SetCompany(" Acme ");
    EXPECT_EQ(reg.Company(), "Acme");
    reg.SetCompany("");
    EXPECT_EQ(reg.Company(), "Kalvendo Software");

    // The documented place, where programs without this class find the values.
    ASSERT_TRUE(reg.SaveSetting("Activity", "Type", "C"));
    EXPECT_EQ(reg::GetValue("Software\\Kalvendo Software\\Kalvendo\\Activity", "Type"), QString("C"));

    // A second instance with another application name reads and writes its own key path, so its
    // save leaves the first instance's value unchanged.
    CRegSettings other;
    other.SetAppName("Other App");
    EXPECT_EQ(other.GetSetting("Activity", "Type", "none"), "none");
    ASSERT_TRUE(other.SaveSetting("Activity", "Type", "M"));
    EXPECT_EQ(reg.GetSetting("Activity", "Type"), "C");
}

TEST(CRegSettings, AnotherProgramSeesValuesAtOnce) {
    kvtest::TempEnv env;
    CRegSettings reg;
    ASSERT_TRUE(reg.SaveSetting("Activity", "Regarding", "Call back"));
    ASSERT_TRUE(reg.SaveSetting("Activity", "Type", "C"));
    // Peer runs another process; its lookup with differently cased section and key still finds the
    // value just saved.
    EXPECT_EQ(Peer({"get", "activity", "REGARDING", "none"}), "Call back");

    EXPECT_EQ(Peer({"save", "Exporting", "Stopped", "1"}), "");
    EXPECT_EQ(reg.GetSetting("Exporting", "Stopped", "0"), "1");

    EXPECT_EQ(Peer({"delete", "Activity"}), "");
    EXPECT_EQ(reg.GetSetting("Activity", "Type", "gone"), "gone");
    // Deleting the already deleted section in the peer fails, which comes back as exit code 1.
    EXPECT_EQ(Peer({"delete", "Activity"}), "<exit 1>");
}

TEST(CRegSettings, SupportAddressComesFromTheStore) {
    kvtest::TempEnv env;
    const QString saved = rt::App().supportAddress;
    const QString builtIn = rt::AppInfo().supportAddress;
    CRegSettings reg;
    const struct {
        const char* stored; // nullptr: no value
        QString expected;
    } cases[] = {{nullptr, builtIn}, {"help@example.org", "help@example.org"}, {" ", builtIn}};
    // A blank stored value counts as absent and brings back the built-in address. Setting the
    // field to stale before each load shows that LoadSupportAddress writes it every time.
    for (const auto& c : cases) {
        if (c.stored) {
            ASSERT_TRUE(reg.SaveSetting("Settings", "SupportAddress", c.stored));
        }
        rt::App().supportAddress = "stale";
        LoadSupportAddress();
        EXPECT_EQ(rt::App().supportAddress, c.expected);
    }
    // Puts back the global address so later tests see the value they started with.
    rt::App().supportAddress = saved;
}

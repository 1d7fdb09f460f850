/*
 * Tests small helpers: a check that a file or folder exists, a key-press filter for text boxes,
 * and the time settings taken from the locale. ValidateText returns the key when it is allowed and
 * 0 otherwise, beeping once for each refusal. When an error is raised inside it, it shows an error
 * box naming the module, the function and a line number. The locale tests set the time pattern
 * directly or through the system locale and check that a capital H selects the 24-hour clock.
 * FormatTime follows gIsMilitary.
 */
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/TextForms.h"
#include "settings/Globals.h"
#include "settings/modDataValidation.h"
#include "settings/modFolderFileExists.h"
#include "settings/modLocaleINfo.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

TEST(FileExists, FilesAndFoldersCount) {
    kvtest::TempEnv env;
    QFile f(env.Path("there.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    using modFolderFileExists::FileExists;
    EXPECT_TRUE(FileExists(env.Path("there.ini")));
    // A folder counts as existing, as a file does; an empty path does not.
    EXPECT_TRUE(FileExists(env.Dir()));
    EXPECT_FALSE(FileExists(env.Path("missing.ini")));
    EXPECT_FALSE(FileExists(env.Path("missing/there.ini")));
    EXPECT_FALSE(FileExists(""));
}

TEST(ValidateText, KeepsAllowedKeysAndBeepsOnTheRest) {
    const QString digits = "0123456789";
    const struct {
        QString valid;
        int key;
        int expected;
    } cases[] = {
        {digits, '7', '7'},
        {digits, 'a', 0},
        {digits, 8, 8}, // Backspace always passes
        {digits, ',', 0},
        {digits + ",-", ',', ','},
        {digits + ",-", '-', '-'},
        {digits + ".", '.', '.'},
        {digits, '.', 0},
        {"abc", 'A', 'A'}, // compared in upper case, the key kept as typed
        {"ABC", 'b', 'b'},
        {digits, 0, 0},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case, so the beep and box counts belong to that key alone.
        kvtest::ScriptedMsgBoxes boxes;
        EXPECT_EQ(modDataValidation::ValidateText(c.key, c.valid), c.expected)
            << c.key << " in " << c.valid.toStdString();
        // Each refused key beeps exactly once and no case opens a message box; key 0 is refused as
        // well.
        EXPECT_EQ(boxes.Beeps(), c.expected == 0 ? 1 : 0) << c.key;
        EXPECT_EQ(boxes.Count(), 0);
    }
}

TEST(ValidateText, AFailureShowsTheModulesErrorBoxAndDropsTheKey) {
    kvtest::ScriptedMsgBoxes boxes;
    // Making the beep raise an overflow drives ValidateText into its error handler for the refused
    // 'x'. The negative key raises error 5 at an earlier line, before any beep, and both calls
    // return 0.
    rt::SetBeepHandler([] { rt::Raise(rt::errOverflow); });
    EXPECT_EQ(modDataValidation::ValidateText('x', "0123456789"), 0);
    EXPECT_EQ(modDataValidation::ValidateText(-5, "0123456789"), 0);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith(
        "Error 6: 'Overflow'\nin modDataValidation: Function ValidateText - Line # 30\n"))
        << boxes.Calls()[0].prompt.toStdString();
    EXPECT_TRUE(boxes.Calls()[1].prompt.startsWith("Error 5: 'Invalid procedure call or argument'\nin "
                                                   "modDataValidation: Function ValidateText - Line # 20\n"))
        << boxes.Calls()[1].prompt.toStdString();
}

namespace {
// Puts back the test time format, the US English system locale and the 12-hour flag, so a failing
// case cannot leave later tests with a changed clock mode.
struct LocaleGuard {
    ~LocaleGuard() {
        modLocaleINfo::SetTimeFormatForTesting(std::nullopt);
        rt::SetSystemLocaleForTesting(QLocale(QLocale::English, QLocale::UnitedStates));
        gIsMilitary = false;
    }
};
} // namespace

TEST(LocaleInfo, IsMilitaryLooksForTheCapitalH) {
    LocaleGuard guard;
    const struct {
        const char* pattern;
        bool expected;
    } cases[] = {{"HH:mm:ss", true}, {"h:mm:ss tt", false}, {"H:mm", true}, {"hh:mm tt", false}, {"", false}};
    for (const auto& c : cases) {
        modLocaleINfo::SetTimeFormatForTesting(QString(c.pattern));
        // The pattern set for testing comes back as it stands, the empty one included.
        EXPECT_EQ(modLocaleINfo::GetUserLocaleInfo(0, modLocaleINfo::LOCALE_STIMEFORMAT), c.pattern);
        EXPECT_EQ(modLocaleINfo::isMilitary(), c.expected) << c.pattern;
    }
}

TEST(LocaleInfo, TimePatternComesFromTheSystemLocale) {
    LocaleGuard guard;
    const struct {
        QLocale locale;
        const char* pattern;
        bool military;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "h:mm:ss tt", false},
        {QLocale(QLocale::German, QLocale::Germany), "HH:mm:ss", true},
        {QLocale(QLocale::French, QLocale::France), "HH:mm:ss", true},
    };
    for (const auto& c : cases) {
        rt::SetSystemLocaleForTesting(c.locale);
        // The German and French patterns both use HH, so both select the 24-hour clock.
        EXPECT_EQ(modLocaleINfo::GetUserLocaleInfo(0, 4099), c.pattern) << c.locale.name().toStdString();
        EXPECT_EQ(modLocaleINfo::isMilitary(), c.military) << c.locale.name().toStdString();
    }
    EXPECT_EQ(modLocaleINfo::GetUserLocaleInfo(0, 31), ""); // a kind of text the program never asks for
}

TEST(LocaleInfo, FormatTimeFollowsTheClockMode) {
    LocaleGuard guard;
    const struct {
        bool military;
        int h, m;
        const char* expected;
    } cases[] = {
        {true, 8, 0, "8:00"},      {true, 13, 30, "13:30"},     {true, 0, 5, "0:05"},
        {false, 8, 0, "08:00 AM"}, {false, 13, 30, "01:30 PM"}, {false, 0, 5, "12:05 AM"},
    };
    for (const auto& c : cases) {
        // The 24-hour form has no leading zero on the hour. The 12-hour form pads the hour to two
        // digits and shows midnight's hour as 12, so 0:05 becomes 12:05 AM.
        gIsMilitary = c.military;
        EXPECT_EQ(modLocaleINfo::FormatTime(rt::TimeSerial(c.h, c.m, 0)), c.expected);
    }
}

/*
 * Tests the registry store functions GetValue, SetValue, DeleteValue, DeleteKey, StorePath,
 * StoreProblem and WriteProblem, each test against a private SQLite file set up by its own
 * kvtest::TempEnv. Tests that need another place point KALVENDO_REGISTRY or XDG_CONFIG_HOME
 * elsewhere by hand. The checks cover missing versus empty values, case-insensitive paths and
 * names, deletion of whole sections, verbatim storage of awkward text, WAL mode and failure
 * reasons. Visibility and lost writes across processes are checked through the kv_registry_peer
 * helper program.
 */
#include "platform/registry/Registry.h"
#include "tests/support/TestSupport.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace reg;

namespace {

// The helper is looked up beside the test executable, so both must be built into the same folder;
// if it cannot be started, waitForFinished returns false and the process tests fail there.
QString PeerProgram() {
    return QCoreApplication::applicationDirPath() + "/kv_registry_peer";
}

} // namespace

// A never-set name gives nullopt while a name set to "" gives an engaged optional holding an empty
// string; DeleteValue returns true only when it removed something, so a second delete and a delete
// in a section that never existed both return false.
TEST(Registry, MissingEmptyAndDeletedValuesDiffer) {
    kvtest::TempEnv env;
    const QString key = "Software\\Test\\App\\Settings";
    EXPECT_EQ(GetValue(key, "Never"), std::nullopt);

    ASSERT_TRUE(SetValue(key, "Empty", ""));
    ASSERT_TRUE(GetValue(key, "Empty").has_value());
    EXPECT_EQ(*GetValue(key, "Empty"), "");

    ASSERT_TRUE(SetValue(key, "Text", "first"));
    ASSERT_TRUE(SetValue(key, "Text", "second")); // replaced, not added
    EXPECT_EQ(GetValue(key, "Text"), QString("second"));

    EXPECT_TRUE(DeleteValue(key, "Text"));
    EXPECT_EQ(GetValue(key, "Text"), std::nullopt);
    EXPECT_FALSE(DeleteValue(key, "Text"));
    EXPECT_FALSE(DeleteValue("Software\\Test\\App\\NoSuchSection", "Text"));
    // Deleting one name must leave the section's other values in place.
    EXPECT_EQ(GetValue(key, "Empty"), QString("")); // the other value is untouched
}

// Paths and names match without regard to case, including letters beyond ASCII; leading, trailing
// and doubled backslashes are ignored, so "\\Software\\\\Test\\App\\Settings\\" finds the same
// section.
TEST(Registry, KeyPathsAndNamesMatchWithoutRegardToCase) {
    kvtest::TempEnv env;
    ASSERT_TRUE(SetValue("Software\\Test\\App\\Settings", "WeeklyView", "1"));
    ASSERT_TRUE(SetValue("Software\\Test\\App\\Écran", "Größe", "a"));
    const struct {
        const char* key;
        const char* name;
        const char* expected;
    } cases[] = {
        {"software\\TEST\\app\\SETTINGS", "weeklyview", "1"},
        {"\\Software\\\\Test\\App\\Settings\\", "WEEKLYVIEW", "1"}, // stray separators
        {"Software\\Test\\App\\écran", "GRÖßE", "a"},
        {"Software\\Test\\App\\ÉCRAN", "größe", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetValue(QString::fromUtf8(c.key), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.expected))
            << c.key << " / " << c.name;

    // A write through a differently cased path replaces the existing value rather than adding a
    // second one, so the read with the original casing sees "0".
    ASSERT_TRUE(SetValue("SOFTWARE\\test\\APP\\settings", "WEEKLYVIEW", "0"));
    EXPECT_EQ(GetValue("Software\\Test\\App\\Settings", "WeeklyView"), QString("0"));
}

// DeleteKey removes a section and all below it by path segment, not by string prefix: "Activity2"
// and "Activit" share leading characters with "Activity" yet survive, as does the parent's own
// value.
TEST(Registry, DeleteKeyTakesItsValuesAndSubkeysButNotItsNeighbours) {
    kvtest::TempEnv env;
    const QString app = "Software\\Test\\App";
    ASSERT_TRUE(SetValue(app + "\\Activity", "Type", "C"));
    ASSERT_TRUE(SetValue(app + "\\Activity", "Date", "20240102"));
    ASSERT_TRUE(SetValue(app + "\\Activity\\Sub", "X", "1"));
    ASSERT_TRUE(SetValue(app + "\\Activity2", "Type", "M"));
    ASSERT_TRUE(SetValue(app + "\\Activit", "Type", "T"));
    ASSERT_TRUE(SetValue(app, "Top", "1"));

    EXPECT_TRUE(DeleteKey(app + "\\ACTIVITY"));
    EXPECT_EQ(GetValue(app + "\\Activity", "Type"), std::nullopt);
    EXPECT_EQ(GetValue(app + "\\Activity", "Date"), std::nullopt);
    EXPECT_EQ(GetValue(app + "\\Activity\\Sub", "X"), std::nullopt);
    EXPECT_EQ(GetValue(app + "\\Activity2", "Type"), QString("M"));
    EXPECT_EQ(GetValue(app + "\\Activit", "Type"), QString("T"));
    EXPECT_EQ(GetValue(app, "Top"), QString("1"));

    EXPECT_FALSE(DeleteKey(app + "\\Activity")); // already gone
    // An empty path or a lone separator names no section, so DeleteKey returns false, and the
    // parent's "Top" is read again to show nothing was removed.
    EXPECT_FALSE(DeleteKey(""));
    EXPECT_FALSE(DeleteKey("\\"));
    EXPECT_EQ(GetValue(app, "Top"), QString("1"));
}

// Quotes and SQL fragments in key, name and value round-trip unchanged, as do non-ASCII text, tabs
// and CRLF, and the later read shows the store still works.
TEST(Registry, TextIsStoredVerbatimNotAsSql) {
    kvtest::TempEnv env;
    const QString nasty = "O'Brien'); DROP TABLE reg_values; --";
    ASSERT_TRUE(SetValue("K'ey", nasty, nasty));
    EXPECT_EQ(GetValue("K'ey", nasty), nasty);
    const QString unicode = QString::fromUtf8("€ 漢字 \t line\r\nbreak");
    ASSERT_TRUE(SetValue("K", "u", unicode));
    EXPECT_EQ(GetValue("K", "u"), unicode);
}

// StorePath follows KALVENDO_REGISTRY: the nested TempEnv moves the same process to another file,
// and after it ends the outer file's value is read again.
TEST(Registry, StoreFileFollowsTheEnvironmentAndIsInWalMode) {
    kvtest::TempEnv outer;
    ASSERT_TRUE(SetValue("K", "Where", "outer"));
    {
        kvtest::TempEnv inner; // another store for the same process
        EXPECT_EQ(StorePath(), inner.RegistryFile());
        EXPECT_EQ(GetValue("K", "Where"), std::nullopt);
        ASSERT_TRUE(SetValue("K", "Where", "inner"));
        EXPECT_EQ(GetValue("K", "Where"), QString("inner"));
    }
    EXPECT_EQ(GetValue("K", "Where"), QString("outer"));

    // The outer file is opened directly with SQLite to confirm journal_mode is WAL, which lets
    // readers in other processes work alongside a writer.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(outer.RegistryFile().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// With KALVENDO_REGISTRY unset the store falls back to XDG_CONFIG_HOME/kalvendo/registry.sqlite;
// results go into locals and both variables are put back before any check runs.
TEST(Registry, DefaultPlaceIsUnderXdgConfigHome) {
    kvtest::TempEnv env;
    const QByteArray savedReg = qgetenv("KALVENDO_REGISTRY");
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qunsetenv("KALVENDO_REGISTRY");
    qputenv("XDG_CONFIG_HOME", env.Path("config").toUtf8());
    EXPECT_EQ(StorePath(), env.Path("config") + "/kalvendo/registry.sqlite");
    const bool stored = SetValue("K", "V", "x"); // the default folder is created on demand
    const bool fileThere = QFileInfo::exists(env.Path("config") + "/kalvendo/registry.sqlite");
    qputenv("KALVENDO_REGISTRY", savedReg);
    if (hadXdg)
        qputenv("XDG_CONFIG_HOME", savedXdg);
    else
        qunsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(stored);
    EXPECT_TRUE(fileThere);
}

// A store file in a folder that does not exist makes every operation fail by its return value,
// false or nullopt, and unlike the default place the named folder is not created.
TEST(Registry, UnreachableStoreFailsQuietly) {
    kvtest::TempEnv env;
    const QString missingFolder = env.Path("no-such-folder");
    qputenv("KALVENDO_REGISTRY", (missingFolder + "/registry.sqlite").toUtf8());
    EXPECT_FALSE(SetValue("K", "V", "x"));
    EXPECT_EQ(GetValue("K", "V"), std::nullopt);
    EXPECT_FALSE(DeleteValue("K", "V"));
    EXPECT_FALSE(DeleteKey("K"));
    EXPECT_FALSE(QFileInfo::exists(missingFolder)); // a named store's folder is not made up
}

// StoreProblem is empty for a usable path and otherwise contains the reason; each case checks that
// SetValue agrees with it, and the 4096 'x' bytes of "garbage" give no valid SQLite header.
TEST(Registry, StoreProblemSaysWhyTheStoreCannotBeUsed) {
    kvtest::TempEnv env;
    struct Case {
        const char* what;
        QString path;
        const char* problem; // "" for a usable store
    };
    ASSERT_TRUE(QDir().mkpath(env.Path("folder")));
    {
        QFile garbage(env.Path("garbage"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
    }
    for (const Case& c : {Case{"usable", env.Path("good.sqlite"), ""},
                          Case{"a folder in its place", env.Path("folder"), "a folder stands in its place"},
                          Case{"not a store", env.Path("garbage"), "file is not a database"},
                          Case{"missing folder", env.Path("none/registry.sqlite"), "unable to open"}}) {
        SCOPED_TRACE(c.what);
        qputenv("KALVENDO_REGISTRY", c.path.toUtf8());
        const QString problem = StoreProblem();
        // An empty expected problem marks the usable case, tested by its first byte being zero.
        if (*c.problem == 0) {
            EXPECT_EQ(problem, "");
            EXPECT_TRUE(SetValue("K", "V", "x"));
        } else {
            EXPECT_TRUE(problem.contains(c.problem)) << problem.toStdString();
            EXPECT_FALSE(SetValue("K", "V", "x"));
        }
    }
}

// WriteProblem holds the reason of the latest write: empty after a success, and also empty after
// deleting a missing name, which returns false but is no failure.
TEST(Registry, AFailedWriteSaysWhyAndAMissingValueIsNoFailure) {
    kvtest::TempEnv env;
    const QString key = "Software\\Test\\App\\Activity";
    ASSERT_TRUE(SetValue(key, "Type", "M"));
    EXPECT_EQ(WriteProblem(), "");
    EXPECT_FALSE(DeleteValue(key, "NotThere"));
    EXPECT_EQ(WriteProblem(), "") << "nothing to delete is no failure";

    const struct {
        const char* what;
        std::function<bool()> write;
    } writes[] = {
        {"set", [&] { return SetValue(key, "Type", "C"); }},
        {"delete a value", [&] { return DeleteValue(key, "Type"); }},
        {"delete a key", [&] { return DeleteKey(key); }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        {
            // While FullDisk is in scope each write fails with "disk I/O error"; the stored "M"
            // must still read back afterwards, so no failed write is partly applied.
            const kvtest::FullDisk full;
            EXPECT_FALSE(w.write());
            EXPECT_EQ(WriteProblem(), "disk I/O error");
        }
        EXPECT_EQ(GetValue(key, "Type"), QString("M")) << "nothing of it was written";
    }

    {
        QFile garbage(env.Path("garbage"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
    }
    // With the store on the garbage file each kind of write reports "file is not a database";
    // switching back to the test's own file lets a write succeed and empties WriteProblem again.
    qputenv("KALVENDO_REGISTRY", env.Path("garbage").toUtf8());
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        EXPECT_FALSE(w.write());
        EXPECT_EQ(WriteProblem(), "file is not a database");
    }
    qputenv("KALVENDO_REGISTRY", env.RegistryFile().toUtf8());
    EXPECT_TRUE(SetValue(key, "Type", "T"));
    EXPECT_EQ(WriteProblem(), "");
}

// A value written here is read by a separate peer process with other casing; exit code 0 and the
// printed text show it is visible at once, and exit code 1 after DeleteKey shows the section gone.
TEST(Registry, AnotherProcessSeesAValueAtOnce) {
    kvtest::TempEnv env;
    ASSERT_TRUE(SetValue("Software\\Test\\App\\Activity", "Regarding", "Call back"));
    QProcess peer;
    peer.start(PeerProgram(), {"get", "software\\test\\app\\activity", "REGARDING"});
    ASSERT_TRUE(peer.waitForFinished(30000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(peer.readAllStandardOutput()), "Call back");

    ASSERT_TRUE(DeleteKey("Software\\Test\\App\\Activity"));
    peer.start(PeerProgram(), {"get", "Software\\Test\\App\\Activity", "Regarding"});
    ASSERT_TRUE(peer.waitForFinished(30000));
    EXPECT_EQ(peer.exitCode(), 1);
}

// Two peer processes and this one each write 1500 distinct names to one section at once; all three
// must report zero failed stores, and all 4500 values must read back through the lowercased
// section name.
TEST(Registry, ConcurrentWritersLoseNothing) {
    kvtest::TempEnv env;
    ASSERT_TRUE(SetValue("Shared", "Init", "1")); // the file exists before the writers race
    constexpr int kEach = 1500;
    QProcess a, b;
    a.start(PeerProgram(), {"burst", "Shared", "a", QString::number(kEach)});
    b.start(PeerProgram(), {"burst", "Shared", "b", QString::number(kEach)});
    ASSERT_TRUE(a.waitForStarted(30000));
    ASSERT_TRUE(b.waitForStarted(30000));
    int failedHere = 0;
    for (int i = 0; i < kEach; ++i)
        if (!SetValue("Shared", "c" + QString::number(i), QString::number(i))) ++failedHere;
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(a.exitCode(), 0);
    EXPECT_EQ(b.exitCode(), 0);
    EXPECT_EQ(failedHere, 0);

    int missing = 0;
    for (const char* prefix : {"a", "b", "c"})
        for (int i = 0; i < kEach; ++i)
            if (GetValue("shared", prefix + QString::number(i)) != QString::number(i)) ++missing;
    EXPECT_EQ(missing, 0);
}

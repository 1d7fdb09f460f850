/*
 * Exercises the INI settings library against real files in a temporary folder. It covers reads
 * with defaults, trimming and case-blind matching, in-place writes with CRLF ends in Windows-1252,
 * deleting sections, listing keys into a fixed-size buffer, and refusing names that would not read
 * back. Reads use a kept copy of each file. The fixture sets the recheck interval to an hour, so
 * only BeginAction makes the next read look at the file again, while the library's own writes show
 * at once. Helpers write bytes in place, backdate files and wait for the clock, so that changes
 * are tested even when size, inode and time stamps match; a peer process plays another writer and
 * an event filter turns user input into actions.
 */
#include "settings/IniLib.h"
#include "platform/runtime/Numbers.h"
#include "settings/Globals.h"
#include "settings/UserActions.h"
#include "tests/settings/SettingsPeer.h"
#include "tests/support/TestSupport.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QStringEncoder>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>

using namespace IniLib;

namespace {

// Truncating rather than removing keeps the file's inode, so a same-length rewrite differs from
// the old file only in content and time stamps.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString(); // same inode
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    // A missing or unreadable file reads as the marker <missing>, so a comparison with expected
    // bytes fails visibly instead of matching an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opens the file read-write only to set its modification time; the content stays as it is.
void SetMTime(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Waits until the file system's clock has moved past the file's last change, so that the
// file's time stamps prove it unchanged from then on (at most one clock tick).
void WaitUntilSettled(const QString& path) {
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // True once the clock reading is later than the file's last status change, comparing seconds
    // first and then nanoseconds.
    const auto past = [&](const timespec& now) {
        return now.tv_sec > st.st_ctim.tv_sec ||
               (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec);
    };
    timespec now{};
    // The coarse clock advances in ticks. Yielding between readings lets it move, and the spin
    // limit turns a stalled clock into a test failure instead of a hang.
    for (int spins = 0; spins < 10000000; ++spins) {
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (past(now)) return;
        std::this_thread::yield();
    }
    FAIL() << "the clock did not move";
}

// The settings file of the test: gSettingsFile for the test's lifetime.
class IniLibTest : public ::testing::Test {
protected:
    // Points gSettingsFile at a file in the temporary folder, keeping the old path for TearDown,
    // and begins an action so each test starts with a fresh look at its files.
    void SetUp() override {
        saved_ = gSettingsFile;
        gSettingsFile = env.Path("Kalvendo.ini");
        // Only an action makes a read look at the file again, however slow the machine.
        SetRecheckIntervalForTesting(std::chrono::hours(1));
        BeginAction();
    }
    void TearDown() override {
        // Restores a short recheck interval and the global settings path for the tests that
        // follow.
        SetRecheckIntervalForTesting(std::chrono::milliseconds(100));
        gSettingsFile = saved_;
    }

    kvtest::TempEnv env;
    kvtest::ScriptedMsgBoxes boxes; // any box is counted; none is expected

private:
    QString saved_;
};

} // namespace

TEST_F(IniLibTest, ReadsGiveTheDefaultUntilAValueIsThere) {
    const QString other = env.Path("other.ini");
    // The file has text before any section, blanks around names and values, a line without '=', a
    // 1200-character value, a repeated key, and a section header with inner blanks and LF line
    // ends.
    WriteBytes(other, "junk before any section=x\r\n"
                      "[Settings]\r\n"
                      "  Span Text  =  Busy until noon  \r\n"
                      "Empty=\r\n"
                      "NoEquals\r\n"
                      "Long=" +
                          QByteArray(1200, 'x') +
                          "\r\n"
                          "Dup=first\r\n"
                          "Dup=second\r\n"
                          "\r\n"
                          "[ Slots ]\n" // a hand-written line end
                          "Slot0=8:00\n");
    const struct {
        const char *section, *key, *def;
        QString file;
        QString expected;
    } cases[] = {
        {"Settings", "Span Text", "d", other, "Busy until noon"},
        {"  SETTINGS ", " span text ", "d", other, "Busy until noon"},
        {"slots", "SLOT0", "d", other, "8:00"},
        {"Settings", "Empty", "def", other, "def"}, // an empty value reads as the default
        {"Settings", "NoEquals", "def", other, "def"},
        {"Settings", "Dup", "d", other, "first"},
        {"Settings", "Long", "d", other, QString(998, 'x')},
        {"Settings", "Missing", "def", other, "def"},
        {"NoSection", "Slot0", "def", other, "def"},
        {"", "junk before any section", "def", other, "def"},
        {"Settings", "Span Text", "def", env.Path("no-such.ini"), "def"},
        {"Settings", "Span Text", "def", "", "def"}, // gSettingsFile, which does not exist yet
    };
    // Section and key are trimmed and matched without case, the first of two duplicate keys wins,
    // and a long value is cut to 998 characters. A key placed before any section is never found.
    for (const auto& c : cases)
        EXPECT_EQ(GetKeyValue(c.section, c.key, c.def, c.file), c.expected) << c.section << "/" << c.key;
    // An empty default gives an empty result.
    EXPECT_EQ(GetKeyValue("Settings", "Missing", {}, other), "");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(IniLibTest, ColoursReadTheSameInHexAndDecimal) {
    ASSERT_TRUE(WriteKeyValue("Colors", "Ann", "&HFFC0C0"));
    ASSERT_TRUE(WriteKeyValue("Colors", "Bob", "16761024"));
    // Both spellings convert to the same number: &HFFC0C0 is 255·65536 + 192·256 + 192 = 16761024.
    // The missing key gives the default &H00FFFFFF, which is 16777215.
    EXPECT_EQ(rt::CLng(GetKeyValue("Colors", "Ann", "&H00FFFFFF")), 16761024);
    EXPECT_EQ(rt::CLng(GetKeyValue("Colors", "Bob", "&H00FFFFFF")), 16761024);
    EXPECT_EQ(rt::CLng(GetKeyValue("Colors", "Eve", "&H00FFFFFF")), 16777215);
}

TEST_F(IniLibTest, FirstWriteCreatesTheFileInWindowsFormAndCodePage) {
    ASSERT_TRUE(WriteKeyValue("Settings", "SpanText", QString::fromUtf8("Café € Ÿ 漢")));
    // The new file gets CRLF line ends and Windows-1252 bytes: é, € and Ÿ become E9, 80 and 9F,
    // and a character outside the code page becomes '?', which is also what reads back.
    EXPECT_EQ(ReadBytes(gSettingsFile), QByteArray("[Settings]\r\nSpanText=Caf\xE9 \x80 \x9F ?\r\n"));
    EXPECT_EQ(GetKeyValue("settings", "spantext"), QString::fromUtf8("Café € Ÿ ?"));

    // Bytes written by another tool read back as Windows-1252, the unassigned ones included.
    WriteBytes(env.Path("ansi.ini"), "[S]\r\nK=\x80\x81\x8A\xE9\xFF\r\n");
    EXPECT_EQ(GetKeyValue("S", "K", {}, env.Path("ansi.ini")), QString::fromUtf8("€\u0081Šéÿ"));
    // Appending a line leaves the other writer's bytes, the unassigned 81 included, exactly as
    // they were.
    ASSERT_TRUE(WriteKeyValue("S", "L", "x", env.Path("ansi.ini")));
    EXPECT_EQ(ReadBytes(env.Path("ansi.ini")), QByteArray("[S]\r\nK=\x80\x81\x8A\xE9\xFF\r\nL=x\r\n"));
}

TEST_F(IniLibTest, WritesReplaceInPlaceAndAppendAtTheSectionEnd) {
    // The comment line, the blanks around Refresh and the empty line between sections must all
    // survive the writes below.
    WriteBytes(gSettingsFile, "; kept as it is\r\n"
                              "[Settings]\r\n"
                              "  Refresh = 5\r\n"
                              "Width=1000\r\n"
                              "\r\n"
                              "[Slots]\r\n"
                              "Slot0=8:00\r\n");
    ASSERT_TRUE(WriteKeyValue("SETTINGS", "refresh", "10")); // the key keeps its spelling
    ASSERT_TRUE(WriteKeyValue("Settings", "Height", "  300 "));
    ASSERT_TRUE(WriteKeyValue("Slots", "Slot1", "9:00"));
    ASSERT_TRUE(WriteKeyValue("Filter", "Users", ""));
    // Line breaks inside a value become blanks, one for each CR and each LF, so the value cannot
    // start a section line of its own.
    ASSERT_TRUE(WriteKeyValue("Settings", "Note", "two\r\n[Evil]\r\nlines"));
    // The replaced key is rewritten trimmed as Refresh=10. New keys go after the section's last
    // key and before the empty line, and an unknown section is added at the end of the file.
    EXPECT_EQ(ReadBytes(gSettingsFile), QByteArray("; kept as it is\r\n"
                                                   "[Settings]\r\n"
                                                   "Refresh=10\r\n"
                                                   "Width=1000\r\n"
                                                   "Height=300\r\n"
                                                   "Note=two  [Evil]  lines\r\n"
                                                   "\r\n"
                                                   "[Slots]\r\n"
                                                   "Slot0=8:00\r\n"
                                                   "Slot1=9:00\r\n"
                                                   "[Filter]\r\n"
                                                   "Users=\r\n"));
    EXPECT_EQ(GetKeyValue("Filter", "Users", "all"), "all"); // stored empty, read as the default
    // The bracketed text inside the Note value did not become a section.
    EXPECT_EQ(GetKeyValue("Evil", "x", "none"), "none");
}

TEST_F(IniLibTest, DeleteSectionRemovesEveryLineOfItAndOnlyThose) {
    WriteBytes(gSettingsFile, "[Fields]\r\nDailyField0=1\r\n\r\n"
                              "[Settings]\r\nWidth=1\r\n"
                              "[fields]\r\nDailyField5=2\r\n");
    // Deleting a section that is not there still returns true and leaves every byte as it was.
    const QByteArray before = ReadBytes(gSettingsFile);
    EXPECT_TRUE(DeleteSection("NoSuch"));
    EXPECT_EQ(ReadBytes(gSettingsFile), before);

    // Both Fields parts, matched after trimming and without case, go with their keys and the empty
    // line; the Settings section between them stays.
    EXPECT_TRUE(DeleteSection(" FIELDS "));
    EXPECT_EQ(ReadBytes(gSettingsFile), QByteArray("[Settings]\r\nWidth=1\r\n"));
    // A deleted section lists as nullopt, not as an empty list.
    EXPECT_EQ(Extract_Keys("Fields"), std::nullopt);
    EXPECT_EQ(GetKeyValue("Fields", "DailyField5", "gone"), "gone");
    ASSERT_TRUE(WriteKeyValue("Fields", "DailyField0", "3"));
    EXPECT_EQ(Extract_Keys("Fields"), QStringList{"DailyField0"});

    // Deleting from a file that does not exist succeeds without creating the file.
    EXPECT_TRUE(DeleteSection("Fields", env.Path("no-such.ini")));
    EXPECT_FALSE(QFile::exists(env.Path("no-such.ini")));
}

TEST_F(IniLibTest, ExtractKeysListsNamesInFileOrderWithinItsBuffer) {
    WriteBytes(gSettingsFile,
               "[Colors]\r\nAnn=255\r\n bob =65280\r\n=no name\r\n[Empty]\r\n\r\n[Other]\r\nZed=1\r\n");
    // Key names come back trimmed and in file order. The line with an empty name adds nothing, and
    // a section with no keys lists as nullopt, like a missing one.
    EXPECT_EQ(Extract_Keys("colors"), (QStringList{"Ann", "bob"}));
    EXPECT_EQ(Extract_Keys("Empty"), std::nullopt);
    EXPECT_EQ(Extract_Keys("Missing"), std::nullopt);
    EXPECT_EQ(Extract_Keys("Colors", env.Path("no-such.ini")), std::nullopt);

    // 1999 characters hold the names, a null after each and one more null; what does not fit
    // is cut so that two nulls end the buffer.
    const QString a1000(1000, 'A'), a1996(1996, 'A');
    // Traced: 1000 + 1 + 996 + 1 + 1 = 1999, so a second name of 997 loses one character. After
    // 1996 + 1 only two places are left, too few for B, its null and the closing null, so B is
    // dropped.
    const struct {
        const char* name;
        QStringList keys;
        QStringList expected;
    } cases[] = {
        {"one name that just fits", {QString(1997, 'A')}, {QString(1997, 'A')}},
        {"one name one too long", {QString(1998, 'A')}, {QString(1997, 'A')}},
        {"two names that just fit", {a1000, QString(996, 'B')}, {a1000, QString(996, 'B')}},
        {"second name cut", {a1000, QString(997, 'B')}, {a1000, QString(996, 'B')}},
        {"second name lost", {a1996, "B"}, {a1996}},
    };
    for (const auto& c : cases) {
        const QString file = env.Path(QString("keys-%1.ini").arg(c.name));
        QByteArray text = "[S]\r\n";
        for (const QString& k : c.keys)
            text += k.toLatin1() + "=1\r\n";
        WriteBytes(file, text);
        EXPECT_EQ(Extract_Keys("S", file), c.expected) << c.name;
    }

    QByteArray many = "[S]\r\n";
    // Each name is User plus five digits, 9 characters and a null. 199 names fill 1990 places,
    // leaving 7 characters of the next name and the two closing nulls.
    for (int i = 0; i < 300; ++i)
        many += QString("User%1=1\r\n").arg(i, 5, 10, QChar('0')).toLatin1();
    WriteBytes(env.Path("many.ini"), many);
    const auto keys = Extract_Keys("S", env.Path("many.ini"));
    ASSERT_TRUE(keys.has_value());
    ASSERT_EQ(keys->size(), 200); // 199 whole names of 10 characters and 7 characters of the next
    EXPECT_EQ(keys->at(198), "User00198");
    EXPECT_EQ(keys->at(199), "User001");
}

TEST_F(IniLibTest, FailedWriteReturnsFalseWithoutABox) {
    // A missing folder and a folder given as the path both fail; the write does not create the
    // folder, as the last check shows.
    EXPECT_FALSE(WriteKeyValue("Settings", "Width", "1", env.Path("no-such-folder/Kalvendo.ini")));
    EXPECT_FALSE(WriteKeyValue("Settings", "Width", "1", env.Dir())); // a folder, not a file
    const QString saved = gSettingsFile;
    gSettingsFile.clear();
    // With an empty settings path, writes fail and reads return the default.
    EXPECT_FALSE(WriteKeyValue("Settings", "Width", "1"));
    EXPECT_EQ(GetKeyValue("Settings", "Width", "d"), "d");
    gSettingsFile = saved;
    EXPECT_FALSE(QFile::exists(env.Path("no-such-folder")));
    // Failures show only in the return value; no message box appears.
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(IniLibTest, AChangeByAnotherWriterIsSeenAtTheNextAction) {
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    const QByteArray before = "[S]\r\nK=aaa\r\n";
    const QByteArray after = "[S]\r\nK=bbb\r\n"; // same size
    const struct {
        const char* name;
        bool oldFile; // read first when the file's time stamps are long past
        std::function<void(const QString&)> change;
        QString expected;
    } cases[] = {
        {"rewritten in place at once", false, [&](const QString& f) { WriteBytes(f, after); }, "bbb"},
        {"rewritten in place later", true, [&](const QString& f) { WriteBytes(f, after); }, "bbb"},
        {"rewritten with its old time put back", true,
         [&](const QString& f) {
             // Putting the old modification time back leaves size, inode and modification time as
             // they were at the first read.
             WriteBytes(f, after);
             SetMTime(f, old);
         },
         "bbb"},
        {"replaced by another file", true,
         [&](const QString& f) {
             WriteBytes(f + ".new", after);
             SetMTime(f + ".new", old);
             // The rename puts a different file, with the same size and the same backdated time,
             // in place of the one that was read.
             ASSERT_EQ(::rename(QFile::encodeName(f + ".new").constData(), QFile::encodeName(f).constData()),
                       0);
         },
         "bbb"},
        {"grown", true, [&](const QString& f) { WriteBytes(f, "[S]\r\nK=aaaa\r\n"); }, "aaaa"},
        {"deleted", true, [&](const QString& f) { QFile::remove(f); }, "default"},
    };
    // For each case, two reads fill and then use the kept copy, and then the change is made. A
    // read in the same action still gives the old value; after BeginAction the new state shows.
    for (const auto& c : cases) {
        const QString file = env.Path(QString("%1.ini").arg(c.name));
        WriteBytes(file, before);
        if (c.oldFile) {
            // The backdated time and the wait make the first read happen after the file's last
            // change, so the later change cannot fall in the same clock tick.
            SetMTime(file, old);
            WaitUntilSettled(file);
        }
        ASSERT_EQ(GetKeyValue("S", "K", "default", file), "aaa") << c.name;
        ASSERT_EQ(GetKeyValue("S", "K", "default", file), "aaa") << c.name; // from the kept copy
        c.change(file);
        EXPECT_EQ(GetKeyValue("S", "K", "default", file), "aaa")
            << c.name << ": no look at the file within an action";
        BeginAction();
        EXPECT_EQ(GetKeyValue("S", "K", "default", file), c.expected) << c.name;
    }

    // A file that did not exist at the first read is found after the next action.
    const QString late = env.Path("late.ini");
    EXPECT_EQ(GetKeyValue("S", "K", "default", late), "default");
    WriteBytes(late, before);
    BeginAction();
    EXPECT_EQ(GetKeyValue("S", "K", "default", late), "aaa");
}

TEST_F(IniLibTest, AlternatingWritersAlwaysReadTheLatestValue) {
    // Same size, same inode and the same clock tick: only the content tells the versions apart.
    // Each change by the other writer is followed by an action; the own writes need none.
    for (int i = 0; i < 300; ++i) {
        // Four-digit values keep every version the same size.
        const QString v = QString("%1").arg(i, 4, 10, QChar('0'));
        // Every third step is the library's own write, which reads back without an action; the
        // other steps rewrite the file directly.
        if (i % 3 == 0) {
            ASSERT_TRUE(WriteKeyValue("S", "K", v));
        } else {
            WriteBytes(gSettingsFile, "[S]\r\nK=" + v.toLatin1() + "\r\n");
            BeginAction();
        }
        ASSERT_EQ(GetKeyValue("S", "K"), v) << i;
    }
}

TEST_F(IniLibTest, OnlyTheFilesReadLastAreKeptAndChangesAreSeenAsBefore) {
    // A run that reads file after file, as the fuzz driver does, while the settings file is in use.
    WriteBytes(gSettingsFile, "[S]\r\nK=in use\r\n");
    ASSERT_EQ(GetKeyValue("S", "K"), "in use");
    // Records the largest number of kept copies seen while 200 other files are read and written.
    size_t mostKept = 0;
    for (int i = 0; i < 200; ++i) {
        const QString file = env.Path(QString("round%1.ini").arg(i));
        WriteBytes(file, "[S]\r\nK=" + QByteArray::number(i) + "\r\n");
        ASSERT_EQ(GetKeyValue("S", "K", "", file), QString::number(i));
        ASSERT_TRUE(WriteKeyValue("S", "W", "written", file));
        ASSERT_EQ(GetKeyValue("S", "W", "", file), "written");
        // Reading the settings file between the others keeps it among the kept copies.
        ASSERT_EQ(GetKeyValue("S", "K"), "in use");
        mostKept = std::max(mostKept, KeptFileCount());
    }
    // At most eight copies are kept at any time, however many files were read.
    EXPECT_LE(mostKept, 8u);

    // The file in use is still the kept copy: within the action nothing looks at the file.
    WriteBytes(gSettingsFile, "[S]\r\nK=by another\r\n");
    EXPECT_EQ(GetKeyValue("S", "K"), "in use");
    BeginAction();
    EXPECT_EQ(GetKeyValue("S", "K"), "by another");

    // A file whose copy went is read again whole, with what another program wrote meanwhile.
    const QString first = env.Path("round0.ini");
    // round0.ini was written through the library, so it carries the appended W line.
    EXPECT_EQ(ReadBytes(first), "[S]\r\nK=0\r\nW=written\r\n");
    WriteBytes(first, "[S]\r\nK=changed\r\n");
    BeginAction();
    EXPECT_EQ(GetKeyValue("S", "K", "", first), "changed");
    // W reads as gone because round0 was read again whole, and the file now holds only K.
    EXPECT_EQ(GetKeyValue("S", "W", "gone", first), "gone");
    // Reading round0 again still keeps the count within eight.
    EXPECT_LE(KeptFileCount(), 8u);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(IniLibTest, KeyListHoldsOnlyNameValueLinesUpToAnEmptyName) {
    WriteBytes(gSettingsFile, "[Colors]\r\n"
                              ";comment\r\n"
                              "; Eve=255\r\n"
                              "NoEquals\r\n"
                              "Ann=255\r\n"
                              " bob = 65280\r\n"
                              "=x\r\n"
                              "Carl=16711680\r\n");
    // Comment lines and the line without '=' are skipped, and the empty name ends the list, so
    // Carl is not listed.
    EXPECT_EQ(Extract_Keys("Colors"), (QStringList{"Ann", "bob"}));
    EXPECT_EQ(GetKeyValue("Colors", "Carl", "0"), "16711680") << "the key itself still reads";
    // A commented-out key cannot be read by a name that includes the semicolon.
    EXPECT_EQ(GetKeyValue("Colors", "; Eve", "0"), "0");
    WriteBytes(env.Path("comments.ini"), "[Colors]\r\n;only a comment\r\nNoEquals\r\n");
    // A section with no name=value line lists as nullopt.
    EXPECT_EQ(Extract_Keys("Colors", env.Path("comments.ini")), std::nullopt);
}

TEST_F(IniLibTest, LineBreaksAroundNamesAreBlanks) {
    // CR and LF around section and key names are trimmed like blanks, so both writes reach the
    // same key and the second wins. The spelling of the first write, Name and Key, stays in the
    // file.
    ASSERT_TRUE(WriteKeyValue("Name\r\n", "Key\n", "1"));
    ASSERT_TRUE(WriteKeyValue("name", " key\r", "2"));
    EXPECT_EQ(ReadBytes(gSettingsFile), QByteArray("[Name]\r\nKey=2\r\n"));
    EXPECT_EQ(GetKeyValue("Name\n", "Key\r\n", "d"), "2");
    EXPECT_EQ(Extract_Keys("\nName\r"), QStringList{"Key"});
    EXPECT_TRUE(DeleteSection("Name\r\n"));
    // Deleting the only section leaves an empty file, not a missing one.
    EXPECT_EQ(ReadBytes(gSettingsFile), QByteArray());
}

TEST_F(IniLibTest, NamesThatWouldReadBackAsSomethingElseAreNeverWritten) {
    const QByteArray before("[Colors]\r\nAnn=255\r\n\r\n[Settings]\r\nStartTime=8:00 AM\r\n");
    WriteBytes(gSettingsFile, before);
    struct Case {
        const char* section;
        const char* key;
    };
    // Each would come back as another key, a section line, a comment, a cut name or none.
    const Case refused[] = {{"Colors", "A=B"},     {"Colors", "[Settings]"}, {"Colors", " ;C"},
                            {"Colors", "Jo\nKim"}, {"Colors", "Jo\rKim"},    {"Colors", "  "},
                            {"Col\nors", "Ann"},   {"A\r\nB", "Key"}};
    for (const Case& c : refused) {
        // It is enough that one of the two checks refuses the name; every write form below must
        // then return false.
        EXPECT_FALSE(CanWriteKey(c.key) && CanWriteSection(c.section)) << c.section << "/" << c.key;
        EXPECT_FALSE(WriteKeyValue(c.section, c.key, "0")) << c.section << "/" << c.key;
        // WriteSection writes nothing when any one pair is refused, not even the valid Ann pair,
        // whichever value its last argument has.
        EXPECT_FALSE(WriteSection(c.section, {{"Ann", "1"}, {c.key, "0"}}, false))
            << c.section << "/" << c.key;
        EXPECT_FALSE(WriteSection(c.section, {{c.key, "0"}}, true)) << c.section << "/" << c.key;
    }
    EXPECT_EQ(ReadBytes(gSettingsFile), before);
    EXPECT_EQ(boxes.Count(), 0);

    // Brackets and semicolons inside a name, and breaks around it, stand as they are.
    for (const char* key : {"A[1]", "B;C", "D]", "\r\nE\n"})
        EXPECT_TRUE(CanWriteKey(key)) << key;
    // These keys are accepted and are listed back in order after Ann.
    ASSERT_TRUE(WriteSection("Colors", {{"A[1]", "1"}, {"B;C", "2"}, {"D]", "3"}}, false));
    // A section name with brackets is accepted too and reads back.
    ASSERT_TRUE(WriteKeyValue("[x]", "k", "4"));
    EXPECT_EQ(Extract_Keys("Colors"), (QStringList{"Ann", "A[1]", "B;C", "D]"}));
    EXPECT_EQ(GetKeyValue("[x]", "k"), "4");
    // The writes to Colors left the Settings section untouched.
    EXPECT_EQ(GetKeyValue("Settings", "StartTime"), "8:00 AM");
}

TEST_F(IniLibTest, AByteOrderMarkKeepsItsEncoding) {
    const QString text = QString::fromUtf8("[Settings]\r\nSpanText=Café 漢\r\n");
    const QString added = QString::fromUtf8("Other=Ÿ€ 漢字\r\n");
    // The encoder writes no byte order mark of its own, so the mark the test adds is the only one.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const struct {
        const char* name;
        QByteArray bom;
        std::function<QByteArray(const QString&)> encode;
    } cases[] = {
        {"utf-8", "\xEF\xBB\xBF", [](const QString& t) { return t.toUtf8(); }},
        {"utf-16le", "\xFF\xFE", [&](const QString& t) { return QByteArray(utf16(t)); }},
    };
    for (const auto& c : cases) {
        const QString file = env.Path(QString("%1.ini").arg(c.name));
        WriteBytes(file, c.bom + c.encode(text));
        EXPECT_EQ(GetKeyValue("Settings", "SpanText", "d", file), QString::fromUtf8("Café 漢")) << c.name;
        ASSERT_TRUE(WriteKeyValue("settings", "Other", QString::fromUtf8("Ÿ€ 漢字"), file)) << c.name;
        // The appended line is written in the file's own encoding after its mark, so characters
        // outside Windows-1252 survive.
        EXPECT_EQ(ReadBytes(file), c.bom + c.encode(text + added)) << c.name;
        EXPECT_EQ(Extract_Keys("Settings", file), (QStringList{"SpanText", "Other"})) << c.name;
    }
}

TEST_F(IniLibTest, ADefaultComesBackWithoutTrailingBlanksAndCut) {
    const struct {
        QString def, expected;
    } cases[] = {
        {"( Continued )  \t", "( Continued )"},  {"  leading stays", "  leading stays"},          {"   ", ""},
        {QString(1200, 'd'), QString(998, 'd')}, {QString(997, 'd') + "    ", QString(997, 'd')},
    };
    // A default loses trailing blanks and tabs but keeps leading ones, an all-blank default
    // becomes empty, and a long one is cut to 998 characters; 997 characters plus four blanks come
    // back as 997.
    for (const auto& c : cases)
        EXPECT_EQ(GetKeyValue("Settings", "Missing", c.def), c.expected) << c.def.size();
}

TEST_F(IniLibTest, AWriteOfTheSameValueLeavesAHandWrittenFileUntouched) {
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"LF line ends", "[Settings]\nWidth=1800\nHeight=820\n"},
        {"blanks around the equals sign", "[Settings]\r\nWidth = 1800\r\n  Height=  820  \r\n"},
        {"no end on the last line", "[Settings]\r\nWidth=1800\r\nHeight=820"},
    };
    for (const auto& c : cases) {
        const QString file = env.Path(QString("%1.ini").arg(c.name));
        WriteBytes(file, c.text);
        // Backdating by an hour means an unchanged modification time shows that nothing was
        // written.
        SetMTime(file, QDateTime::currentDateTime().addSecs(-3600));
        struct stat before, after;
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
        // Values equal to the stored ones, matched without case and after trimming, return true
        // and leave bytes, inode and time as they were, even with LF ends, blanks around the sign
        // or no final line end.
        EXPECT_TRUE(WriteKeyValue("settings", "WIDTH", "1800", file)) << c.name;
        EXPECT_TRUE(WriteKeyValue("Settings", "Height", " 820", file)) << c.name;
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
        EXPECT_EQ(ReadBytes(file), c.text) << c.name;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << c.name;

        // A new value is written.
        EXPECT_TRUE(WriteKeyValue("Settings", "Width", "2000", file)) << c.name;
        EXPECT_EQ(GetKeyValue("Settings", "Width", "d", file), "2000") << c.name;
        EXPECT_EQ(GetKeyValue("Settings", "Height", "d", file), "820") << c.name;
    }
}

TEST_F(IniLibTest, ASharedFileKeepsItsOwnerAndBitsAndAReadOnlyFolderTakesTheWrite) {
    // Giving a file to another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    ASSERT_EQ(::chmod(QFile::encodeName(env.Dir()).constData(), 0755), 0); // the other user passes

    // A settings file of another user that everybody may write.
    WriteBytes(gSettingsFile, "[Settings]\r\nWidth=1800\r\n");
    const QByteArray native = QFile::encodeName(gSettingsFile);
    ASSERT_EQ(::chown(native.constData(), kvtest::UnprivilegedUid(), kvtest::UnprivilegedGid()), 0);
    ASSERT_EQ(::chmod(native.constData(), 0666), 0);
    // After the write the file still belongs to the other user and keeps the 0666 bits.
    ASSERT_TRUE(WriteKeyValue("Settings", "Width", "2000"));
    struct stat st;
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, kvtest::UnprivilegedUid());
    EXPECT_EQ(st.st_mode & 07777, 0666u);

    // Another user writes it while the folder is not theirs to write.
    ASSERT_EQ(::chown(native.constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(native.constData(), 0666), 0);
    EXPECT_TRUE(kvtest::RunUnprivileged([] { return WriteKeyValue("Settings", "Height", "900"); }));
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    // A new action makes the next reads look at the file and see both values.
    BeginAction();
    EXPECT_EQ(GetKeyValue("Settings", "Height", "d"), "900");
    EXPECT_EQ(GetKeyValue("Settings", "Width", "d"), "2000");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(IniLibTest, AnotherProgramsWriteIsSeenByTheNextActionAndOwnWritesAtOnce) {
    ASSERT_TRUE(WriteKeyValue("Settings", "Width", "1800"));
    EXPECT_EQ(GetKeyValue("Settings", "Width"), "1800");

    // The peer writes the file directly, as another program would.
    ASSERT_EQ(kvtest::Peer({"ini-write", gSettingsFile, "Settings", "Width", "2400"}), "");
    ASSERT_EQ(kvtest::Peer({"ini-write", gSettingsFile, "Slots", "Slot0", "7:00"}), "");
    EXPECT_EQ(GetKeyValue("Settings", "Width"), "1800") << "within the action, the kept copy";
    // A write starts from the file as it is, so the other program's values stay.
    ASSERT_TRUE(WriteKeyValue("Settings", "Height", "900"));
    EXPECT_EQ(GetKeyValue("Settings", "Height"), "900") << "an own write is seen at once";
    // Slot0 already reads within the same action, so the own write also refreshed what is kept for
    // this file.
    EXPECT_EQ(GetKeyValue("Slots", "Slot0"), "7:00");

    ASSERT_EQ(kvtest::Peer({"ini-write", gSettingsFile, "Settings", "Width", "3000"}), "");
    BeginAction();
    EXPECT_EQ(GetKeyValue("Settings", "Width"), "3000");
    // The final file holds the peer's Width, the own Height and the peer's Slots section, all with
    // CRLF ends.
    EXPECT_EQ(ReadBytes(gSettingsFile),
              QByteArray("[Settings]\r\nWidth=3000\r\nHeight=900\r\n[Slots]\r\nSlot0=7:00\r\n"));
}

TEST_F(IniLibTest, EachUserInputBeginsAnAction) {
    ASSERT_TRUE(WriteKeyValue("Settings", "Width", "1800"));
    // The filter is installed on the application, so it sees the events sent to any object.
    IniLib::UserActionFilter filter;
    qApp->installEventFilter(&filter);
    QObject target;
    const struct {
        QEvent::Type type;
        bool begins;
    } cases[] = {
        {QEvent::MouseMove, false}, {QEvent::Paint, false}, {QEvent::MouseButtonPress, true},
        {QEvent::KeyPress, true},   {QEvent::Wheel, true},  {QEvent::ApplicationStateChange, true},
    };
    int n = 0;
    // Mouse moves and paints do not begin an action; presses, keys, wheel turns and application
    // state changes do.
    for (const auto& c : cases) {
        const QString before = GetKeyValue("Settings", "Width");
        const QString value = QString::number(2000 + ++n);
        // Each round writes a new value directly into the file; only an event that begins an
        // action lets the next read see it.
        WriteBytes(gSettingsFile, "[Settings]\r\nWidth=" + value.toLatin1() + "\r\n");
        QEvent event(c.type);
        QCoreApplication::sendEvent(&target, &event);
        EXPECT_EQ(GetKeyValue("Settings", "Width"), c.begins ? value : before) << int(c.type);
        // The explicit action brings the kept copy up to date, so the next case starts from the
        // value just written.
        BeginAction();
        ASSERT_EQ(GetKeyValue("Settings", "Width"), value);
    }
}

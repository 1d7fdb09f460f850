#include "settings/IniLib.h"
#include "platform/runtime/Numbers.h"
#include "settings/Globals.h"
#include "tests/support/TestSupport.h"
#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>

using namespace IniLib;

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();  // same inode
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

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
    const auto past = [&](const timespec& now) {
        return now.tv_sec > st.st_ctim.tv_sec ||
               (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec);
    };
    timespec now{};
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
    void SetUp() override {
        saved_ = gSettingsFile;
        gSettingsFile = env.Path("Kalvendo.ini");
    }
    void TearDown() override { gSettingsFile = saved_; }

    kvtest::TempEnv env;
    kvtest::ScriptedMsgBoxes boxes;  // any box is counted; none is expected

private:
    QString saved_;
};

}  // namespace

TEST_F(IniLibTest, ReadsGiveTheDefaultUntilAValueIsThere) {
    const QString other = env.Path("other.ini");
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
                          "[ Slots ]\n"  // a hand-written line end
                          "Slot0=8:00\n");
    const struct {
        const char *section, *key, *def;
        QString file;
        QString expected;
    } cases[] = {
        {"Settings", "Span Text", "d", other, "Busy until noon"},
        {"  SETTINGS ", " span text ", "d", other, "Busy until noon"},
        {"slots", "SLOT0", "d", other, "8:00"},
        {"Settings", "Empty", "def", other, "def"},  // an empty value reads as the default
        {"Settings", "NoEquals", "def", other, "def"},
        {"Settings", "Dup", "d", other, "first"},
        {"Settings", "Long", "d", other, QString(998, 'x')},
        {"Settings", "Missing", "def", other, "def"},
        {"NoSection", "Slot0", "def", other, "def"},
        {"", "junk before any section", "def", other, "def"},
        {"Settings", "Span Text", "def", env.Path("no-such.ini"), "def"},
        {"Settings", "Span Text", "def", "", "def"},  // gSettingsFile, which does not exist yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetKeyValue(c.section, c.key, c.def, c.file), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(GetKeyValue("Settings", "Missing", {}, other), "");
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(IniLibTest, ColoursReadTheSameInHexAndDecimal) {
    ASSERT_TRUE(WriteKeyValue("Colors", "Ann", "&HFFC0C0"));
    ASSERT_TRUE(WriteKeyValue("Colors", "Bob", "16761024"));
    EXPECT_EQ(rt::CLng(GetKeyValue("Colors", "Ann", "&H00FFFFFF")), 16761024);
    EXPECT_EQ(rt::CLng(GetKeyValue("Colors", "Bob", "&H00FFFFFF")), 16761024);
    EXPECT_EQ(rt::CLng(GetKeyValue("Colors", "Eve", "&H00FFFFFF")), 16777215);
}

TEST_F(IniLibTest, FirstWriteCreatesTheFileInWindowsFormAndCodePage) {
    ASSERT_TRUE(WriteKeyValue("Settings", "SpanText", QString::fromUtf8("Café € Ÿ 漢")));
    EXPECT_EQ(ReadBytes(gSettingsFile), QByteArray("[Settings]\r\nSpanText=Caf\xE9 \x80 \x9F ?\r\n"));
    EXPECT_EQ(GetKeyValue("settings", "spantext"), QString::fromUtf8("Café € Ÿ ?"));

    // Bytes written by another tool read back as Windows-1252, the unassigned ones included.
    WriteBytes(env.Path("ansi.ini"), "[S]\r\nK=\x80\x81\x8A\xE9\xFF\r\n");
    EXPECT_EQ(GetKeyValue("S", "K", {}, env.Path("ansi.ini")), QString::fromUtf8("€\u0081Šéÿ"));
    ASSERT_TRUE(WriteKeyValue("S", "L", "x", env.Path("ansi.ini")));
    EXPECT_EQ(ReadBytes(env.Path("ansi.ini")), QByteArray("[S]\r\nK=\x80\x81\x8A\xE9\xFF\r\nL=x\r\n"));
}

TEST_F(IniLibTest, WritesReplaceInPlaceAndAppendAtTheSectionEnd) {
    WriteBytes(gSettingsFile, "; kept as it is\r\n"
                              "[Settings]\r\n"
                              "  Refresh = 5\r\n"
                              "Width=1000\r\n"
                              "\r\n"
                              "[Slots]\r\n"
                              "Slot0=8:00\r\n");
    ASSERT_TRUE(WriteKeyValue("SETTINGS", "refresh", "10"));  // the key keeps its spelling
    ASSERT_TRUE(WriteKeyValue("Settings", "Height", "  300 "));
    ASSERT_TRUE(WriteKeyValue("Slots", "Slot1", "9:00"));
    ASSERT_TRUE(WriteKeyValue("Filter", "Users", ""));
    ASSERT_TRUE(WriteKeyValue("Settings", "Note", "two\r\n[Evil]\r\nlines"));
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
    EXPECT_EQ(GetKeyValue("Filter", "Users", "all"), "all");  // stored empty, read as the default
    EXPECT_EQ(GetKeyValue("Evil", "x", "none"), "none");
}

TEST_F(IniLibTest, DeleteSectionRemovesEveryLineOfItAndOnlyThose) {
    WriteBytes(gSettingsFile, "[Fields]\r\nDailyField0=1\r\n\r\n"
                              "[Settings]\r\nWidth=1\r\n"
                              "[fields]\r\nDailyField5=2\r\n");
    const QByteArray before = ReadBytes(gSettingsFile);
    EXPECT_TRUE(DeleteSection("NoSuch"));
    EXPECT_EQ(ReadBytes(gSettingsFile), before);

    EXPECT_TRUE(DeleteSection(" FIELDS "));
    EXPECT_EQ(ReadBytes(gSettingsFile), QByteArray("[Settings]\r\nWidth=1\r\n"));
    EXPECT_EQ(Extract_Keys("Fields"), std::nullopt);
    EXPECT_EQ(GetKeyValue("Fields", "DailyField5", "gone"), "gone");
    ASSERT_TRUE(WriteKeyValue("Fields", "DailyField0", "3"));
    EXPECT_EQ(Extract_Keys("Fields"), QStringList{"DailyField0"});

    EXPECT_TRUE(DeleteSection("Fields", env.Path("no-such.ini")));
    EXPECT_FALSE(QFile::exists(env.Path("no-such.ini")));
}

TEST_F(IniLibTest, ExtractKeysListsNamesInFileOrderWithinItsBuffer) {
    WriteBytes(gSettingsFile,
               "[Colors]\r\nAnn=255\r\n bob =65280\r\n=no name\r\n[Empty]\r\n\r\n[Other]\r\nZed=1\r\n");
    EXPECT_EQ(Extract_Keys("colors"), (QStringList{"Ann", "bob"}));
    EXPECT_EQ(Extract_Keys("Empty"), std::nullopt);
    EXPECT_EQ(Extract_Keys("Missing"), std::nullopt);
    EXPECT_EQ(Extract_Keys("Colors", env.Path("no-such.ini")), std::nullopt);

    // 1999 characters hold the names, a null after each and one more null; what does not fit
    // is cut so that two nulls end the buffer.
    const QString a1000(1000, 'A'), a1996(1996, 'A');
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
    for (int i = 0; i < 300; ++i)
        many += QString("User%1=1\r\n").arg(i, 5, 10, QChar('0')).toLatin1();
    WriteBytes(env.Path("many.ini"), many);
    const auto keys = Extract_Keys("S", env.Path("many.ini"));
    ASSERT_TRUE(keys.has_value());
    ASSERT_EQ(keys->size(), 200);  // 199 whole names of 10 characters and 7 characters of the next
    EXPECT_EQ(keys->at(198), "User00198");
    EXPECT_EQ(keys->at(199), "User001");
}

TEST_F(IniLibTest, FailedWriteReturnsFalseWithoutABox) {
    EXPECT_FALSE(WriteKeyValue("Settings", "Width", "1", env.Path("no-such-folder/Kalvendo.ini")));
    EXPECT_FALSE(WriteKeyValue("Settings", "Width", "1", env.Dir()));  // a folder, not a file
    const QString saved = gSettingsFile;
    gSettingsFile.clear();
    EXPECT_FALSE(WriteKeyValue("Settings", "Width", "1"));
    EXPECT_EQ(GetKeyValue("Settings", "Width", "d"), "d");
    gSettingsFile = saved;
    EXPECT_FALSE(QFile::exists(env.Path("no-such-folder")));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(IniLibTest, AChangeByAnotherWriterIsSeenAtTheNextRead) {
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    const QByteArray before = "[S]\r\nK=aaa\r\n";
    const QByteArray after = "[S]\r\nK=bbb\r\n";  // same size
    const struct {
        const char* name;
        bool oldFile;  // read first when the file's time stamps are long past
        std::function<void(const QString&)> change;
        QString expected;
    } cases[] = {
        {"rewritten in place at once", false, [&](const QString& f) { WriteBytes(f, after); }, "bbb"},
        {"rewritten in place later", true, [&](const QString& f) { WriteBytes(f, after); }, "bbb"},
        {"rewritten with its old time put back", true,
         [&](const QString& f) {
             WriteBytes(f, after);
             SetMTime(f, old);
         },
         "bbb"},
        {"replaced by another file", true,
         [&](const QString& f) {
             WriteBytes(f + ".new", after);
             SetMTime(f + ".new", old);
             ASSERT_EQ(::rename(QFile::encodeName(f + ".new").constData(), QFile::encodeName(f).constData()),
                       0);
         },
         "bbb"},
        {"grown", true, [&](const QString& f) { WriteBytes(f, "[S]\r\nK=aaaa\r\n"); }, "aaaa"},
        {"deleted", true, [&](const QString& f) { QFile::remove(f); }, "default"},
    };
    for (const auto& c : cases) {
        const QString file = env.Path(QString("%1.ini").arg(c.name));
        WriteBytes(file, before);
        if (c.oldFile) {
            SetMTime(file, old);
            WaitUntilSettled(file);
        }
        ASSERT_EQ(GetKeyValue("S", "K", "default", file), "aaa") << c.name;
        ASSERT_EQ(GetKeyValue("S", "K", "default", file), "aaa") << c.name;  // from the kept copy
        c.change(file);
        EXPECT_EQ(GetKeyValue("S", "K", "default", file), c.expected) << c.name;
    }

    const QString late = env.Path("late.ini");
    EXPECT_EQ(GetKeyValue("S", "K", "default", late), "default");
    WriteBytes(late, before);
    EXPECT_EQ(GetKeyValue("S", "K", "default", late), "aaa");
}

TEST_F(IniLibTest, AlternatingWritersAlwaysReadTheLatestValue) {
    // Same size, same inode and the same clock tick: only the content tells the versions apart.
    for (int i = 0; i < 300; ++i) {
        const QString v = QString("%1").arg(i, 4, 10, QChar('0'));
        if (i % 3 == 0)
            ASSERT_TRUE(WriteKeyValue("S", "K", v));
        else
            WriteBytes(gSettingsFile, "[S]\r\nK=" + v.toLatin1() + "\r\n");
        ASSERT_EQ(GetKeyValue("S", "K"), v) << i;
    }
}

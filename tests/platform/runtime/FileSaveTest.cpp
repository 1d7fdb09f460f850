// The whole-file save: replaced through a temporary file where the folder allows it, written in
// place keeping owner, permission bits and links where it does not, and never torn by a failure.
#include "platform/runtime/FileSave.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

struct stat StatOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(Native(path).constData(), &st), 0) << path.toStdString();
    return st;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class FileSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The unprivileged child must reach the files.
        ASSERT_EQ(::chmod(Native(dir.path()).constData(), 0755), 0);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    void Make(const QString& path, const QByteArray& bytes, mode_t mode, uid_t uid = ::geteuid(),
              gid_t gid = ::getegid()) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        ASSERT_EQ(::chmod(Native(path).constData(), mode), 0);
        if (uid != ::geteuid() || gid != ::getegid()) {
            ASSERT_EQ(::chown(Native(path).constData(), uid, gid), 0);
        }
    }
    // Nothing but the named files in the folder: no temporary file left behind.
    QStringList Names(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(FileSaveTest, ANewFileGetsTheUmasksBitsAndAnOwnFileKeepsItsBitsAndGroup) {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const QString fresh = Path("new.ini");
    const auto created = rt::SaveWholeFile(fresh, "[S]\r\nK=1\r\n");
    ASSERT_TRUE(created) << created.error.toStdString();
    EXPECT_EQ(ReadAll(fresh), "[S]\r\nK=1\r\n");
    EXPECT_EQ(StatOf(fresh).st_mode & 07777, 0666 & ~mask);

    // An own file with a group of its own and narrow bits: replaced, bits and group as they were.
    const QString own = Path("own.ini");
    Make(own, "old content that is longer", 0640, ::geteuid(), kvtest::UnprivilegedGid());
    const ino_t before = StatOf(own).st_ino;
    const auto saved = rt::SaveWholeFile(own, "new");
    ASSERT_TRUE(saved) << saved.error.toStdString();
    EXPECT_EQ(saved.method, rt::FileSaveResult::Replaced);
    EXPECT_NE(StatOf(own).st_ino, before) << "a new file was put in place";
    EXPECT_EQ(ReadAll(own), "new");
    EXPECT_EQ(StatOf(own).st_mode & 07777, 0640u);
    EXPECT_EQ(StatOf(own).st_gid, kvtest::UnprivilegedGid());
    EXPECT_EQ(Names(dir.path()), (QStringList{"new.ini", "own.ini"}));
}

TEST_F(FileSaveTest, SharedLinkedOrAnotherUsersFileIsWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    struct Case {
        const char* what;
        uid_t owner;
        bool hardLink;
        bool symLink;
    };
    const Case cases[] = {
        {"another user's shared file", kvtest::UnprivilegedUid(), false, false},
        {"a file with a second name", ::geteuid(), true, false},
        {"a link to the file", ::geteuid(), false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString file = Path(QString("shared%1.ini").arg(++n));
        Make(file, "old old old old", 0666, c.owner, kvtest::UnprivilegedGid());
        const ino_t before = StatOf(file).st_ino;
        QString saveAt = file;
        if (c.hardLink) {
            ASSERT_EQ(::link(Native(file).constData(), Native(file + ".second").constData()), 0);
        }
        if (c.symLink) {
            saveAt = file + ".link";
            ASSERT_TRUE(QFile::link(file, saveAt));
        }
        const auto saved = rt::SaveWholeFile(saveAt, "new");
        ASSERT_TRUE(saved) << c.what << ": " << saved.error.toStdString();
        EXPECT_EQ(ReadAll(file), "new") << c.what;
        EXPECT_EQ(StatOf(file).st_uid, c.owner) << c.what;
        EXPECT_EQ(StatOf(file).st_gid, kvtest::UnprivilegedGid()) << c.what;
        EXPECT_EQ(StatOf(file).st_mode & 07777, 0666u) << c.what << ": still writable for the others";
        if (c.hardLink) {
            EXPECT_EQ(StatOf(file).st_ino, before) << c.what;
            EXPECT_EQ(ReadAll(file + ".second"), "new") << c.what;
        }
        if (c.symLink) {
            EXPECT_TRUE(S_ISLNK(StatOf(saveAt).st_mode)) << c.what << ": the link stays a link";
        }
        if (c.owner != ::geteuid()) {
            EXPECT_EQ(saved.method, rt::FileSaveResult::InPlace) << c.what;
        }
    }
}

TEST_F(FileSaveTest, AFolderTheUserCannotWriteStillTakesTheSaveOfAWritableFile) {
    const QString folder = Path("program");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString writable = folder + "/Kalvendo.ini", readOnly = folder + "/locked.ini";
    Make(writable, "[S]\r\nK=old value\r\n", 0666);
    Make(readOnly, "locked", 0644);
    ASSERT_EQ(::chmod(Native(folder).constData(), 0755), 0); // the child is not its owner

    EXPECT_TRUE(kvtest::RunUnprivileged([&] {
        const auto r = rt::SaveWholeFile(writable, "[S]\r\nK=2\r\n");
        return r.ok && r.method == rt::FileSaveResult::InPlace;
    }));
    EXPECT_EQ(ReadAll(writable), "[S]\r\nK=2\r\n");
    EXPECT_EQ(StatOf(writable).st_mode & 07777, 0666u);
    EXPECT_EQ(StatOf(writable).st_uid, ::geteuid());

    // A file nobody lets it write and a file it cannot create: refused, nothing changed.
    EXPECT_TRUE(kvtest::RunUnprivileged([&] {
        return !rt::SaveWholeFile(readOnly, "x").ok && !rt::SaveWholeFile(folder + "/new.ini", "x").ok;
    }));
    EXPECT_EQ(ReadAll(readOnly), "locked");
    EXPECT_EQ(Names(folder), (QStringList{"Kalvendo.ini", "locked.ini"}));
}

TEST_F(FileSaveTest, ARefusedOrFailedWriteLeavesTheOldFileWhole) {
    // An own file made read-only in an own folder: refused, though a rename could replace it.
    const QString folder = Path("mine");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chown(Native(folder).constData(), kvtest::UnprivilegedUid(), kvtest::UnprivilegedGid()), 0);
    const QString locked = folder + "/locked.ini";
    Make(locked, "locked", 0444, kvtest::UnprivilegedUid(), kvtest::UnprivilegedGid());
    EXPECT_TRUE(kvtest::RunUnprivileged([&] { return !rt::SaveWholeFile(locked, "x").ok; }));
    EXPECT_EQ(ReadAll(locked), "locked");
    ASSERT_TRUE(QFile::remove(locked));

    // The child's own folder and file, so that nothing but the size limit stops it.
    const QString file = folder + "/Kalvendo.ini";
    const QByteArray old = "[S]\r\nK=the old content\r\n";
    Make(file, old, 0644, kvtest::UnprivilegedUid(), kvtest::UnprivilegedGid());
    // The file-size limit makes the write fail half-way, as a full disk would.
    EXPECT_TRUE(kvtest::RunUnprivileged([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        const auto r = rt::SaveWholeFile(file, QByteArray(4096, 'x'));
        return !r.ok && !r.error.isEmpty();
    }));
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_EQ(Names(folder), QStringList{"Kalvendo.ini"});

    // Not a file, no folder, no name: refused with a reason.
    for (const QString& path : {dir.path(), Path("no-such-folder/x.ini"), QString()}) {
        const auto r = rt::SaveWholeFile(path, "x");
        EXPECT_FALSE(r.ok) << path.toStdString();
        EXPECT_FALSE(r.error.isEmpty()) << path.toStdString();
    }
}

} // namespace

namespace {

// Saves killed part-way leave their temporary files; the next save, or a start's clean-up, takes
// away those of the same file that no running save holds, and nothing else.
TEST_F(FileSaveTest, StaleTemporaryFilesOfTheSameFileGoAndThoseInUseStay) {
    const QString target = Path("Kalvendo.ini");
    Make(target, "old", 0644);
    const QStringList stale = {".Kalvendo.ini.tmp1a2b3c4d", ".Kalvendo.ini.tmp0"};
    const QStringList others = {".Kalvendo.ini.tmpnotmine", ".Other.ini.tmp1a2b", "Kalvendo.ini.tmp1a2b",
                                ".Kalvendo.ini.tmp"};
    const QString busy = ".Kalvendo.ini.tmpbeef";
    for (int round = 0; round < 2; ++round) {
        for (const QString& name : stale + others + QStringList{busy})
            Make(Path(name), QByteArray(1024, 'x'), 0600);
        // A save running in another program holds its temporary file locked.
        const int held = ::open(Native(Path(busy)).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        if (round == 0)
            ASSERT_TRUE(rt::SaveWholeFile(target, "new"));
        else
            rt::RemoveStaleTempFiles(target);
        ::close(held);
        QStringList expected = others + QStringList{busy, "Kalvendo.ini"};
        expected.sort();
        EXPECT_EQ(Names(dir.path()), expected) << "round " << round;
        EXPECT_EQ(ReadAll(target), "new");
        for (const QString& name : others + QStringList{busy})
            QFile::remove(Path(name));
    }
}

// Another program's clean-up at the worst moment, the new content written and flushed but not
// yet in place, leaves the running save's temporary file alone.
TEST_F(FileSaveTest, ACleanUpDuringASaveLeavesItsTemporaryFile) {
    int hooked = 0;
    QString target;
    rt::SetBeforeRenameHookForTesting([&](const QString& temp) {
        ++hooked;
        EXPECT_TRUE(QFile::exists(temp));
        rt::RemoveStaleTempFiles(target);
        EXPECT_TRUE(QFile::exists(temp)) << "removed while the save ran";
    });
    kvtest::AtScopeEnd noHook([] { rt::SetBeforeRenameHookForTesting({}); });
    for (const bool existing : {true, false}) {
        target = Path(existing ? "Kalvendo.ini" : "New.ini");
        if (existing) Make(target, "old", 0644);
        const rt::FileSaveResult saved = rt::SaveWholeFile(target, "new");
        EXPECT_TRUE(saved) << saved.error.toStdString();
        EXPECT_EQ(ReadAll(target), "new");
    }
    EXPECT_EQ(hooked, 2);
    EXPECT_EQ(Names(dir.path()), (QStringList{"Kalvendo.ini", "New.ini"}));
}

} // namespace

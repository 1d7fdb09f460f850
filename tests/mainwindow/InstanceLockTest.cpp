// One Kalvendo per user (per registry store), and a crashed one never keeps the next one out.
#include "mainwindow/InstanceLock.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(InstanceLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    kvtest::TempEnv env;
    InstanceLock first;
    ASSERT_TRUE(first.Acquire());
    EXPECT_TRUE(first.Held());
    InstanceLock second;
    EXPECT_FALSE(second.Acquire());
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_TRUE(second.Acquire());
}

TEST(InstanceLockTest, AnotherRegistryStoreIsAnotherUser) {
    InstanceLock a;
    {
        kvtest::TempEnv env;
        ASSERT_TRUE(a.Acquire());
    }
    kvtest::TempEnv other;
    InstanceLock b;
    EXPECT_TRUE(b.Acquire());
    EXPECT_NE(InstanceLock::LockPath(), QString());
}

// Starts whose environments differ in anything but the store find the same lock.
TEST(InstanceLockTest, AStartWithoutTheRuntimeFolderFindsTheLockOfOneWithIt) {
    kvtest::TempEnv env;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    struct Restore {
        QByteArray runtime, tmp;
        ~Restore() {
            qputenv("XDG_RUNTIME_DIR", runtime);
            tmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmp);
        }
    } restore{saved, savedTmp};
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(env.Path("run")));
    QDir().mkpath(env.Path("run"));
    InstanceLock first;
    ASSERT_TRUE(first.Acquire());
    const QString path = InstanceLock::LockPath();
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(env.Path("tmp")));
    EXPECT_EQ(InstanceLock::LockPath(), path);
    InstanceLock second;
    EXPECT_FALSE(second.Acquire());
}

// A holder that dies without a word (SIGKILL) must not leave the lock behind.
TEST(InstanceLockTest, LockOfAKilledProcessIsFree) {
    kvtest::TempEnv env;
    const QByteArray path = QFile::encodeName(InstanceLock::LockPath());
    {
        // Make sure the folder exists before the child uses plain system calls only.
        InstanceLock probe;
        ASSERT_TRUE(probe.Acquire());
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
        const char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        for (;;)
            ::pause();
    }
    // The child ends with the test on every path, also when an assertion ends it early.
    struct Holder {
        pid_t pid;
        void Kill() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
        ~Holder() { Kill(); }
    } holder{child};
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, '1');

    InstanceLock mine;
    EXPECT_FALSE(mine.Acquire()) << "the running child holds it";
    holder.Kill();
    EXPECT_TRUE(mine.Acquire()) << "the killed child's lock is gone";
}

} // namespace

// The folder of the documents the program makes for the user, and why a folder cannot take one.
#include "platform/runtime/DocumentsFolder.h"
#include "platform/runtime/Shell.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets its own TempEnv and a fresh home folder with HOME pointed at it, so the lookup
// sees only what the test makes; TearDown gives the owner read, write and search rights on home
// again, clears the program-folder override and restores HOME.
class DocumentsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = env.Path("home");
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(QDir().mkpath(env.Path("config")));
        qputenv("HOME", QFile::encodeName(home));
    }
    void TearDown() override {
        QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        rt::SetProgramFolderForTesting({});
        qputenv("HOME", oldHome_);
    }
    // Every entry of the folder, hidden ones included.
    static QStringList Entries(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    kvtest::TempEnv env; // XDG_CONFIG_HOME is its "config"
    QString home;

private:
    // Captured when the fixture is built, before SetUp changes HOME, so TearDown can put it back.
    const QByteArray oldHome_ = qgetenv("HOME");
};

// A documents folder is chosen only when it exists as a folder, either the default one under home
// or one named in user-dirs.dirs; a file in its place or a named folder that is missing falls back
// to home with home true.
TEST_F(DocumentsFolderTest, TheHomeFolderOnlyWhenThereIsNoDocumentsFolder) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QString path;
        bool home;
    };
    const QString docs = home + "/Documents", elsewhere = env.Path("papers");
    for (const Case& c : {
             Case{"no documents folder", [] {}, home, true},
             Case{"the default one", [&] { QDir().mkpath(docs); }, docs, false},
             Case{"a file where it would be", [&] { QFile(docs).open(QIODevice::WriteOnly); }, home, true},
             Case{"named in user-dirs.dirs",
                  [&] {
                      QDir().mkpath(elsewhere);
                      kvtest::SetDocumentsFolder(env.Path("config"), elsewhere);
                  },
                  elsewhere, false},
             Case{"named but missing",
                  [&] { kvtest::SetDocumentsFolder(env.Path("config"), elsewhere + "/gone"); }, home, true},
         }) {
        SCOPED_TRACE(c.name);
        // Each case starts clean: the default folder or a file of that name and any user-dirs.dirs
        // are removed before its setUp runs.
        QDir(docs).removeRecursively();
        QFile::remove(docs);
        QFile::remove(env.Path("config/user-dirs.dirs"));
        c.setUp();
        const rt::DocumentsFolderChoice chosen = rt::DocumentsFolder();
        EXPECT_EQ(chosen.path, c.path);
        EXPECT_EQ(chosen.home, c.home);
        EXPECT_EQ(chosen.Described(),
                  QStringLiteral("the %1 folder \"%2\"").arg(c.home ? "home" : "documents", c.path));
    }
}

// WhyNoNewFile is empty for a folder that can take a new file and otherwise gives the reason; for
// the unwritable folder the expected text comes from a real failed create, and the last checks
// show the probing leaves nothing in "out" or the program folder.
TEST_F(DocumentsFolderTest, WhyAFolderCannotTakeANewFileAndTheCheckLeavesNothingBehind) {
    QFile(env.Path("a file")).open(QIODevice::WriteOnly);
    const QString program = env.Path("program");
    QDir().mkpath(program);
    rt::SetProgramFolderForTesting(program);
    const QString readOnly = kvtest::UnwritableFolder(home);
    QFile probe(readOnly + "/made-by-the-test");
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    struct Case {
        QString folder, why;
    };
    for (const Case& c : {Case{env.Path("out"), ""}, Case{env.Path("missing"), "No such file or directory"},
                          Case{env.Path("a file"), "Not a directory"},
                          Case{program, "it is the program folder, which is only read"},
                          Case{readOnly, probe.errorString()}}) {
        SCOPED_TRACE(c.folder.toStdString());
        QDir().mkpath(env.Path("out"));
        EXPECT_EQ(rt::WhyNoNewFile(c.folder), c.why);
    }
    EXPECT_TRUE(Entries(env.Path("out")).isEmpty());
    EXPECT_TRUE(Entries(program).isEmpty());
}

} // namespace

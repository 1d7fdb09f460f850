// The stand-in's own window over a database file that is deleted, moved away or replaced while it
// is open: its next read says so and lists nothing of the file that went.
#include "platform/act/app/ActBus.h"
#include "platform/actsim/ActSimSession.h"
#include "platform/actsim/ActSimWindow.h"
#include "platform/actsim/ActivityValues.h"
#include "platform/actsim/CommandDialogs.h"
#include "platform/actsim/DemoMaker.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

using kvtest::ScriptedMsgBoxes;

// Each case names one way the open file stops being the file that was opened, and a function that
// does it to the path and returns whether the file operations succeeded.
struct FileChange {
    const char* what;
    std::function<bool(const QString& path)> change;
};

// All tests run every case; the third leaves a file with the same content at the same path, so a
// check on the path or the contents alone would not tell it from the file that was opened.
const FileChange kChanges[] = {
    {"deleted", [](const QString& p) { return QFile::remove(p); }},
    {"moved away", [](const QString& p) { return QFile::rename(p, p + ".moved"); }},
    {"replaced by a copy",
     [](const QString& p) {
         // The copy is made under another name and then moved over the original with std::rename,
         // which replaces an existing target where QFile::rename would refuse; the case reports
         // true only when both steps succeed.
         return QFile::copy(p, p + ".copy") && std::rename(QFile::encodeName(p + ".copy").constData(),
                                                           QFile::encodeName(p).constData()) == 0;
     }},
};

// The window's list whose first column has this title.
QTreeWidget* List(actsim::MainWindow& window, const QString& firstColumn) {
    // Takes the first QTreeWidget child whose header has that title, and returns null when none
    // has it.
    for (auto* list : window.findChildren<QTreeWidget*>())
        if (list->headerItem()->text(0) == firstColumn) return list;
    return nullptr;
}

class ActSimFileGone : public testing::Test {
protected:
    // The demo database is built once per suite in a folder that lives until TearDownTestSuite;
    // each test opens a copy, so every case starts from the same file however the one before
    // changed its own.
    static void SetUpTestSuite() {
        demoDir_ = new QTemporaryDir;
        act::MakeDemoDatabase(demoDir_->filePath("demo.dbf"), 7, 1, rt::DateSerial(2024, 6, 12));
    }
    static void TearDownTestSuite() {
        delete demoDir_;
        demoDir_ = nullptr;
    }

    // A copy of the demo database open in the window, on a contact whose Activities tab lists
    // something, its first row selected.
    void OpenCopy(const QString& name) {
        path_ = dir_.filePath(name);
        ASSERT_TRUE(QFile::copy(demoDir_->filePath("demo.dbf"), path_));
        // The session is opened before the window and the dialogs are built on it; TearDown resets
        // them in the opposite order.
        session_ = std::make_unique<actsim::Session>();
        session_->Open(path_);
        window_ = std::make_unique<actsim::MainWindow>(*session_, nullptr);
        dialogs_ = std::make_unique<actsim::CommandDialogs>(*session_, window_.get());
        session_->SetActiveTab("Activities");
        session_->SetFilter(0xFE, "1", "");
        // Steps through the contacts by index and stops at the first one whose Activities tab has
        // rows under the filter; the assertion after the loop fails the test when no contact has
        // any.
        for (int i = 0; i < session_->Count() && session_->Rows().empty(); ++i)
            session_->GotoIndex(i);
        ASSERT_FALSE(session_->Rows().empty());
        // A selected row gives the reads something to lose, so a later SelectedRow of -1 shows
        // that the selection was cleared.
        session_->SelectRow(0, true);
        ASSERT_GT(List(*window_, "Type")->topLevelItemCount(), 0);
    }

    QString Gone() const {
        // Refusals, the status bar and message boxes are compared with startsWith against this
        // text, so whatever follows it may vary.
        return "The ACT! database '" + path_ + "' has been deleted, moved or replaced since it was opened";
    }

    // The tests also call this between their cases so that each OpenCopy gets new objects; the
    // final call from gtest then resets pointers that are already empty.
    void TearDown() override {
        dialogs_.reset();
        window_.reset();
        session_.reset();
    }

    static QTemporaryDir* demoDir_;
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<actsim::Session> session_;
    std::unique_ptr<actsim::MainWindow> window_;
    std::unique_ptr<actsim::CommandDialogs> dialogs_;
};

QTemporaryDir* ActSimFileGone::demoDir_ = nullptr;

// What raises a refusal from the stand-in.
QString RefusalOf(const std::function<void()>& f) {
    // An actsim::Refusal gives back its text. If f returns normally, "no refusal" comes back and
    // fails any startsWith(Gone()) check; other exception types pass through.
    try {
        f();
    } catch (const actsim::Refusal& r) {
        return r.Text();
    }
    return QStringLiteral("no refusal");
}

TEST_F(ActSimFileGone, EachReadOfTheWindowSaysSoAndListsNothingOfTheFileThatWent) {
    struct Read {
        const char* what;
        std::function<void()> run; // must be refused
        bool listsNothing;         // the Activities tab is emptied and the window says why
    };
    // The first three reads change what the Activities tab lists, so they must also empty it; the
    // dialogs and the preference read are refused without that check.
    const Read reads[] = {
        {"lookup reset (actCmdResetLookup)", [this] { session_->ResetLookup(); }, true},
        {"filter set", [this] { session_->SetFilter(0xFE, "1", ""); }, true},
        {"goto a contact",
         [this] { session_->Goto(session_->Lookup()[session_->CurrentIndex() == 0 ? 1 : 0].id); }, true},
        {"edit dialog", [this] { dialogs_->Open(act::actCmdEdit, {}); }, false},
        {"schedule dialog", [this] { dialogs_->Open(act::actCmdSchedule, {}); }, false},
        {"remove-cleared preference",
         [this] { actsim::RemovesClearedActivities(session_->Data().Database()); }, false},
    };
    int n = 0;
    for (const FileChange& c : kChanges) {
        for (const Read& r : reads) {
            SCOPED_TRACE(std::string(c.what) + ", " + r.what);
            // Every case gets its own file name, db0.dbf to db17.dbf for three changes by six
            // reads, so the .moved and .copy files left by earlier cases never meet a later copy,
            // which QFile::copy would refuse.
            OpenCopy(QStringLiteral("db%1.dbf").arg(n++));
            ASSERT_TRUE(c.change(path_));
            EXPECT_TRUE(RefusalOf(r.run).startsWith(Gone()));
            // A refused dialog command must leave no dialog open.
            EXPECT_EQ(dialogs_->Current(), nullptr);
            if (r.listsNothing) {
                EXPECT_TRUE(session_->Rows().empty());
                EXPECT_EQ(session_->SelectedRow(), -1);
                EXPECT_EQ(List(*window_, "Type")->topLevelItemCount(), 0);
                EXPECT_TRUE(window_->statusBar()->currentMessage().startsWith(Gone()))
                    << window_->statusBar()->currentMessage().toStdString();
            }
            TearDown();
        }
    }
}

TEST_F(ActSimFileGone, AContactPickedInTheWindowOrAReloadAfterAWriteSaysSo) {
    // One counter serves both blocks, so the names alternate pick0, reload1, pick2 and so on, and
    // no two cases share a file.
    int n = 0;
    for (const FileChange& c : kChanges) {
        SCOPED_TRACE(c.what);
        {
            OpenCopy(QStringLiteral("pick%1.dbf").arg(n++));
            ASSERT_TRUE(c.change(path_));
            ScriptedMsgBoxes boxes;
            // Making another row current in the window's Contact list is what triggers the read
            // here; the failure must then appear as exactly one message box.
            QTreeWidget* contacts = List(*window_, "Contact");
            const int other = session_->CurrentIndex() == 0 ? 1 : 0;
            contacts->setCurrentItem(contacts->topLevelItem(other));
            ASSERT_EQ(boxes.Count(), 1);
            EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith(Gone())) << boxes.Calls()[0].prompt.toStdString();
            EXPECT_TRUE(session_->Rows().empty());
            EXPECT_EQ(List(*window_, "Type")->topLevelItemCount(), 0);
            TearDown();
        }
        {
            // After a dialog's OK the tab is listed again; nobody waits for an answer then.
            OpenCopy(QStringLiteral("reload%1.dbf").arg(n++));
            ASSERT_TRUE(c.change(path_));
            // The reload has no caller waiting for its answer, so the failure has to show in the
            // emptied list and the status bar instead.
            session_->ReloadActivities();
            EXPECT_TRUE(session_->Rows().empty());
            EXPECT_TRUE(window_->statusBar()->currentMessage().startsWith(Gone()));
            TearDown();
        }
    }
}

} // namespace

#include "tests/platform/act/DemoFixture.h"
#include <QProcess>
#include <QSet>

using namespace act;

namespace {

class ConcurrencyTest : public kvtest::DemoDb {};

QStringList WriteInThisProcess(ActDatabase& db, int n, const QString& tag) {
    QStringList ids;
    auto t = db.Activity();
    for (int i = 0; i < n; ++i) {
        t->Add();
        t->SetData(fldActyRegarding, QStringLiteral("%1 %2").arg(tag).arg(i));
        ids << t->Update();
        if (i % 3 == 0) t->ExceptionInfo()->Add(rt::DateSerial(2024, 1, 1) + i);
    }
    return ids;
}

// Two programs add records to the same file at the same time; neither loses a record, every ID
// is unique, and each sees the other's records after a Rebuild.
TEST_F(ConcurrencyTest, TwoProcessesWriteTheSameFileAtOnce) {
    constexpr int kEach = 300;
    auto before = db_.Activity();
    const int start = static_cast<int>(kvtest::Walk(*before).size());

    QProcess other;
    other.start(kvtest::BuildProgramFolder() + QStringLiteral("/act_test_writer"),
                {path_, QString::number(kEach), QStringLiteral("from the other process")});
    ASSERT_TRUE(other.waitForStarted(10000)) << other.errorString().toStdString();
    const QStringList mine = WriteInThisProcess(db_, kEach, QStringLiteral("from this process"));
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    const QStringList theirs =
        QString::fromUtf8(other.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(theirs.size(), kEach);

    QSet<QString> all(mine.begin(), mine.end());
    all.unite(QSet<QString>(theirs.begin(), theirs.end()));
    EXPECT_EQ(all.size(), 2 * kEach);

    before->Rebuild();
    EXPECT_EQ(static_cast<int>(kvtest::Walk(*before).size()), start + 2 * kEach);
    auto t = db_.Activity();
    for (int i = 0; i < kEach; i += 37) {
        ASSERT_TRUE(t->Goto(theirs[i]));
        EXPECT_EQ(t->Data(fldActyRegarding).toString(), QStringLiteral("from the other process %1").arg(i));
        EXPECT_EQ(t->Data(fldActyContactCount).toInt(), i % 2);
    }
}

// Two connections in one process: what one writes, the other reads at its next Goto or Rebuild,
// and an edit of a record the other deleted meanwhile fails instead of writing nothing.
TEST_F(ConcurrencyTest, ASecondConnectionSeesWritesAtGotoAndRebuild) {
    ActDatabase second;
    second.OpenEx(path_);
    auto mine = db_.Activity();
    auto theirs = second.Activity();
    const QString id = mine->Data(fldActyID).toString();
    ASSERT_EQ(theirs->Data(fldActyID).toString(), id);

    mine->Edit();
    mine->SetData(fldActyRegarding, QStringLiteral("changed"));
    mine->Update();
    ASSERT_TRUE(theirs->Goto(id));
    EXPECT_EQ(theirs->Data(fldActyRegarding).toString(), QStringLiteral("changed"));

    // Added by one, listed by the other after Rebuild.
    mine->Add();
    const QString added = mine->Update();
    theirs->Rebuild();
    EXPECT_EQ(kvtest::Walk(*theirs).back().id, added);

    // A record deleted by the other connection: Edit on the stale copy, then Update, fails.
    ASSERT_TRUE(theirs->Goto(id));
    theirs->Edit();
    theirs->SetData(fldActyPriority, priLow);
    ASSERT_TRUE(mine->Goto(id));
    mine->Delete();
    EXPECT_EQ(kvtest::ErrorOf([&] { theirs->Update(); }), 3167);
    EXPECT_FALSE(theirs->Goto(id));
}

} // namespace

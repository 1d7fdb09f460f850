/*
 * Builds one demo database per test program, on first use, in a temporary folder kept for the
 * whole run. Each test's SetUp copies it to its own file and opens that copy, so tests may change
 * their data freely. Walk records what an activity table shows.
 */
#include "tests/platform/act/DemoFixture.h"
#include <QFile>
#include <QTemporaryDir>

namespace kvtest {

namespace {
struct Template {
    QTemporaryDir dir;
    QString file;
    act::DemoSummary summary;
};
Template& Made() {
    // The lambda runs once, on the first call; the folder lives in the same static, so the
    // template file outlives every test.
    static Template t = [] {
        Template m;
        m.file = m.dir.filePath(QStringLiteral("demo-template.kdb"));
        m.summary = act::MakeDemoDatabase(m.file, DemoDb::kSeed, 1, DemoDb::Today());
        return m;
    }();
    return t;
}
} // namespace

const act::DemoSummary& DemoDb::Summary() {
    return Made().summary;
}
QString DemoDb::TemplateFile() {
    return Made().file;
}

void DemoDb::SetUp() {
    path_ = env_.Path(QStringLiteral("act.kdb"));
    ASSERT_TRUE(QFile::copy(TemplateFile(), path_));
    // Owner read and write, so the copy can be changed whatever permissions it took from the
    // template.
    QFile(path_).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db_.OpenEx(path_);
}

std::vector<Seen> Walk(act::ActivityTable& t) {
    std::vector<Seen> seen;
    // Starts where the table stands and leaves it at the end.
    while (!t.isEOF()) {
        seen.push_back(Seen{t.Data(act::fldActyID).toString(), t.Data(act::fldActyType).toInt(),
                            t.Data(act::fldActyPriority).toInt(), t.Data(act::fldActyCleared).toInt(),
                            t.Data(act::fldActyStart).value<rt::DateTime>(), t.isRecurring(),
                            t.GetRecurringUntilDate()});
        t.MoveNext();
    }
    return seen;
}

} // namespace kvtest

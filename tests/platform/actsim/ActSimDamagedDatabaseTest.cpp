// The stand-in ACT! started on a database it cannot use: it says which file and why, stays up
// without a database, and opens another one when asked.
#include "platform/act/app/ActEvent.h"
#include "platform/act/app/AppObject.h"
#include "platform/act/detail/Sqlite.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/ActSimFixture.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using kvtest::ActSim;

struct Damage {
    const char* name;
    const char* sql;     // done to a copy of the demo database; none: the file is overwritten
    const char* problem; // what actsim must say about it
};

class ActSimDamagedDatabase : public ::testing::TestWithParam<Damage> {};

TEST_P(ActSimDamagedDatabase, SaysWhichFileAndWhyAndStaysUpForAnother) {
    ActSim sim;
    const QString broken = sim.Dir() + "/broken.dbf";
    ASSERT_TRUE(QFile::copy(sim.DatabasePath(), broken));
    if (GetParam().sql) {
        auto conn = act::detail::Connection::Open(broken, false);
        conn->Exec(GetParam().sql);
        conn->Close();
    } else {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("SQLite format 3");
    }

    ASSERT_TRUE(sim.Start({broken})) << sim.Output().toStdString();
    act::ActEvent events;
    EXPECT_EQ(events.evtCheckConnection(0), 0);
    const QString said = sim.Output();
    EXPECT_TRUE(said.contains(broken)) << said.toStdString();
    EXPECT_TRUE(said.contains(GetParam().problem)) << said.toStdString();

    // Another database opens in the same stand-in.
    act::AppObject app;
    app.OpenFile(sim.DatabasePath());
    EXPECT_EQ(events.evtCheckConnection(0), 1);
    EXPECT_EQ(app.GetOpenDBName(), sim.DatabasePath());
    EXPECT_EQ(sim.Process().state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActSimDamagedDatabase,
    ::testing::Values(
        Damage{"NoActivityTable", "DROP TABLE activity", "it has no activity table"},
        Damage{"NoUsersTable", "DROP TABLE users", "it has no users table"},
        Damage{"NoContactTable", "PRAGMA foreign_keys = OFF; DROP TABLE contact", "it has no contact table"},
        Damage{"NoExceptionTable", "DROP TABLE activity_exception", "it has no activity_exception table"},
        Damage{"NoScheduledWithTable", "DROP TABLE activity_contact", "it has no activity_contact table"},
        Damage{"NoContactValues", "PRAGMA foreign_keys = OFF; DROP TABLE contact_value", "no such table"},
        Damage{"NotADatabase", nullptr, "file is not a database"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

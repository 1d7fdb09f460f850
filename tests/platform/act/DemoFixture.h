#pragma once
// A demo database for each test: made once per test program with a small fixed seed and a
// pinned reference day, then copied, so that every test may change its own copy.
#include "platform/act/ActDatabase.h"
#include "platform/actsim/DemoMaker.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/TestSupport.h"
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace kvtest {

class DemoDb : public ::testing::Test {
public:
    static constexpr std::uint64_t kSeed = 3;
    // Wednesday 13 March 2024
    static rt::DateTime Today() { return rt::DateSerial(2024, 3, 13); }
    static const act::DemoSummary& Summary();
    static QString TemplateFile();

protected:
    void SetUp() override;

    TempEnv env_;
    QString path_;
    act::ActDatabase db_;
};

// What a walk over an activity table saw of each record.
struct Seen {
    QString id;
    int type, priority, cleared;
    rt::DateTime start;
    bool recurring;
    rt::DateTime until;
};
std::vector<Seen> Walk(act::ActivityTable& t);

} // namespace kvtest

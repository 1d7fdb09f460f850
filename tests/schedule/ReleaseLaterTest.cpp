#include "schedule/ReleaseLater.h"
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Notes the thread it was destroyed on.
struct Probe {
    std::atomic<int>* destroyed;
    std::thread::id* on;
    ~Probe() {
        *on = std::this_thread::get_id();
        destroyed->fetch_add(1);
    }
};

} // namespace

TEST(ReleaseLater, FreesOffTheCallersThreadAndOnlyWhatNobodyElseHolds) {
    std::atomic<int> destroyed{0};
    std::thread::id on;
    ReleaseLater(std::make_shared<Probe>(&destroyed, &on));
    WaitForReleases();
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_NE(on, std::this_thread::get_id());

    // Still held here: handing it over frees nothing, and it goes when its last holder lets go.
    auto kept = std::make_shared<Probe>(&destroyed, &on);
    auto second = kept;
    ReleaseLater(std::move(second));
    WaitForReleases();
    EXPECT_EQ(destroyed.load(), 1);
    kept.reset();
    EXPECT_EQ(destroyed.load(), 2);
    EXPECT_EQ(on, std::this_thread::get_id());
}

TEST(ReleaseLater, WaitingReturnsOnceEverythingHandedOverIsGone) {
    std::atomic<int> destroyed{0};
    std::vector<std::thread::id> on(200);
    for (auto& id : on)
        ReleaseLater(std::make_shared<Probe>(&destroyed, &id));
    WaitForReleases();
    EXPECT_EQ(destroyed.load(), 200);
}

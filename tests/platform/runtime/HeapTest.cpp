/*
 * Checks that after rt::PrepareHeap the process allocator serves many small touched blocks with
 * few page faults, and that it places a 4 MB block inside the [heap] region instead of a separate
 * mapping. Faults sums the minor and major faults from getrusage, and InHeap scans /proc/self/maps
 * for the [heap] line's address range. The test skips under an address sanitizer and where
 * transparent huge pages are set to never. PrepareHeap has to run before the allocations it is
 * meant to shape.
 */
#include "platform/runtime/Heap.h"
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

namespace {

// The count covers the whole process since it started, so only the difference between two calls
// means anything.
long Faults() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

bool InHeap(const void* p) {
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly)) return false;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (!line.contains("[heap]")) continue;
        // A maps line starts with "start-end" in hex, so the first blank-separated field, split at
        // '-', gives the bounds; a missing part reads as 0.
        const QList<QByteArray> range = line.split(' ').value(0).split('-');
        const auto from = range.value(0).toULongLong(nullptr, 16),
                   to = range.value(1).toULongLong(nullptr, 16);
        if (at >= from && at < to) return true;
    }
    return false;
}

} // namespace

TEST(Heap, FreshMemoryComesInHugePagesAndLargeBlocksFromTheHeap) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer's allocator takes no heap settings";
#endif
    QFile mode("/sys/kernel/mm/transparent_hugepage/enabled");
    if (!mode.open(QIODevice::ReadOnly) || mode.readAll().contains("[never]"))
        GTEST_SKIP() << "the system gives no huge pages";
    ASSERT_TRUE(rt::PrepareHeap());

    // 32 MB in the small blocks a load allocates, each touched: 8,192 faults with small pages.
    const long before = Faults();
    std::vector<char*> blocks;
    for (int i = 0; i < 8192; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(4000)));
        std::memset(blocks.back(), 1, 4000);
    }
    // At one fault per 4 KB page, 32 MB would take about 8,192 faults; staying under 1024 holds
    // only if each fault brings in many pages at once.
    EXPECT_LT(Faults() - before, 1024);

    // A large block (a load's list of records) is no mapping of its own, faulted in afresh each time.
    char* large = static_cast<char*>(std::malloc(std::size_t{4} << 20));
    std::memset(large, 1, std::size_t{4} << 20);
    EXPECT_TRUE(InHeap(large));
    std::free(large);
    for (char* b : blocks)
        std::free(b);
}

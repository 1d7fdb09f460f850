#include "Heap.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace rt {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Reserved at a time: address space only, until touched. Beyond it the heap goes on growing with
// small pages.
constexpr std::size_t kGrowth = std::size_t{512} << 20;

// The heap's address range, as /proc/self/maps shows it.
bool HeapRange(std::uintptr_t& from, std::uintptr_t& to) {
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return false;
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps)) {
        unsigned long a = 0, b = 0;
        found = std::strstr(line, "[heap]") && std::sscanf(line, "%lx-%lx", &a, &b) == 2;
        if (found) {
            from = a;
            to = b;
        }
    }
    std::fclose(maps);
    return found;
}

} // namespace

bool PrepareHeap() {
#if defined(__GLIBC__)
    // Large blocks from the heap too, not each from a fresh mapping of its own (faulted in page by
    // page every time, and handed back when freed). 32 MB is the most glibc allows.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Grown a large step at once and never trimmed: the range made huge below stays the heap.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kGrowth));
    mallopt(M_TOP_PAD, static_cast<int>(kGrowth));
    // A block larger than what is free at the heap's top makes it grow by that step now.
    // (Through a volatile pointer: a block nobody uses may be left out by the compiler.)
    void* volatile step = std::malloc(std::size_t{1} << 20);
    std::free(step);
    std::uintptr_t from = 0, to = 0;
    if (!HeapRange(from, to)) return false;
    from = (from + kHugePage - 1) & ~(kHugePage - 1);
    if (to <= from + kHugePage) return false;
    return madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
#else
    return false;
#endif
}

} // namespace rt

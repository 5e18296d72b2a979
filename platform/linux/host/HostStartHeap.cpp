#include "HostStartHeap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace host {

namespace {

// The start grows the main heap by some 20 MB; the margin keeps the first growth the only one.
constexpr size_t kStartHeapMargin = 64u << 20;
// Blocks up to this size come from the heap, where freed space is reused, instead of from a
// mapping of their own that is faulted in anew each time (textures, pixel buffers, file reads).
constexpr size_t kMappedBlockFrom = 32u << 20;
// Free space at the top of the heap is kept up to this much.
constexpr size_t kKeptFreeTop = 256u << 20;
// A huge page: the heap grows by at least one more than the free space at its top, and the span
// advised for huge pages is whole ones.
constexpr uintptr_t kHugePage = 2u << 20;

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

constexpr uintptr_t kPage = 4096;
// The heap was prepared; how far past its frontier it is backed.
std::atomic<bool> gPrepared{false};
std::atomic<uintptr_t> gBackedTo{0};

} // namespace

StartHeapReport PrepareStartHeap() {
    StartHeapReport report;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlockFrom));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeTop));
    mallopt(M_TOP_PAD, static_cast<int>(kStartHeapMargin));
    mallopt(M_ARENA_MAX, 1);
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    // Larger than the free space at the heap's top: the heap grows by it and the margin. Kept in a
    // volatile, so that the compiler cannot drop the pair of calls as having no effect.
    void* volatile probe = malloc(mallinfo2().keepcost + kHugePage);
    free(probe);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    if (before == static_cast<uintptr_t>(-1) || after <= before) {
        return report;
    }
    report.reserved = after - before;
    gPrepared = true;
    const uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = after & ~(kHugePage - 1);
    if (to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) {
        report.hugeSpan = to - from;
        report.hugeStart = reinterpret_cast<void*>(from);
    }
    return report;
}

bool BackHeapAhead(size_t ahead) {
    if (!gPrepared) {
        return false;
    }
    // The top chunk, the heap's free end, begins keepcost bytes below the break.
    const auto brk = reinterpret_cast<uintptr_t>(sbrk(0));
    const size_t top = mallinfo2().keepcost;
    if (brk == static_cast<uintptr_t>(-1) || top > brk) {
        return false;
    }
    const uintptr_t frontier = (brk - top) & ~(kPage - 1);
    const uintptr_t from = std::max(frontier, gBackedTo.load());
    // One huge page a call: up to the end of the one the range begins in.
    const uintptr_t to = std::min({(from & ~(kHugePage - 1)) + kHugePage, frontier + ahead, brk});
    if (from >= to) {
        return false;
    }
    // Present pages are left as they are: nothing in the heap is written.
    if (madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0) {
        // A kernel without the advice: there is nothing to gain from trying again.
        gPrepared = false;
        return false;
    }
    // Two threads may back the same page at once: harmless, and the furthest end is kept.
    uintptr_t backed = gBackedTo.load();
    while (backed < to && !gBackedTo.compare_exchange_weak(backed, to)) {
    }
    return true;
}

} // namespace host

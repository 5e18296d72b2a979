#include "HostStartHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace HostStartHeapTestCases {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_START_HEAP_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HOST_START_HEAP_SANITIZED 1
#endif

// Freed memory is reused: the second touch of a block as large as a texture faults no page in again.
TEST(StartHeap, FreedBlocksAreReusedWithoutFaults) {
#if defined(HOST_START_HEAP_SANITIZED)
    GTEST_SKIP()
        << "the address sanitizer's own allocator keeps neither the C library's heap nor its settings";
#endif
    EXPECT_EXIT(
        {
            const host::StartHeapReport report = host::PrepareStartHeap();
            bool ok = report.reserved >= (64u << 20) && report.hugeSpan % (2u << 20) == 0 &&
                      report.hugeSpan <= report.reserved;
            const size_t size = 8u << 20;
            char* block = static_cast<char*>(malloc(size));
            memset(block, 1, size);
            free(block);
            rusage before{};
            getrusage(RUSAGE_SELF, &before);
            block = static_cast<char*>(malloc(size));
            memset(block, 2, size);
            rusage after{};
            getrusage(RUSAGE_SELF, &after);
            ok = ok && after.ru_minflt - before.ru_minflt < 16;
            free(block);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// How many of the pages from start on are backed by memory.
size_t ResidentPages(const char* start, size_t bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(bytes / page);
    if (mincore(const_cast<char*>(start), bytes, resident.data()) != 0) {
        return 0;
    }
    size_t count = 0;
    for (unsigned char flags : resident) {
        count += flags & 1u;
    }
    return count;
}

// The prefault backs exactly the first huge pages asked for, and nothing past them; with no huge
// span there is nothing to back.
TEST(StartHeap, PrefaultBacksTheFirstHugePagesOnly) {
#if defined(HOST_START_HEAP_SANITIZED)
    GTEST_SKIP()
        << "the address sanitizer's own allocator keeps neither the C library's heap nor its settings";
#endif
    EXPECT_EQ(host::PrefaultStartHeap(host::StartHeapReport{}, 4u << 20), 0u);
    EXPECT_EXIT(
        {
            const host::StartHeapReport report = host::PrepareStartHeap();
            const size_t huge = 2u << 20;
            const auto* start = static_cast<const char*>(report.hugeStart);
            bool ok = start != nullptr && report.hugeSpan >= 3 * huge;
            // Asked for a page and a half: one whole huge page is backed.
            ok = ok && host::PrefaultStartHeap(report, huge + huge / 2) == huge;
            const size_t pagesPerHuge = huge / static_cast<size_t>(sysconf(_SC_PAGESIZE));
            ok = ok && ResidentPages(start, huge) == pagesPerHuge;
            ok = ok && ResidentPages(start + huge, 2 * huge) == 0;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

} // namespace HostStartHeapTestCases

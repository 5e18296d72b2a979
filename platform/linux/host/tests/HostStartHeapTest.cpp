#include "HostStartHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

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

// Each case prepares the heap in a process of its own, started afresh (the "threadsafe" style runs
// the test binary again for the one case): a forked child would inherit this process's heap, which
// earlier cases may have grown or left with free memory at its top, and a thread of this one may
// already have a heap of its own.

// Freed memory is reused: the second touch of a block as large as a texture faults no page in again.
TEST(StartHeap, FreedBlocksAreReusedWithoutFaults) {
#if defined(HOST_START_HEAP_SANITIZED)
    GTEST_SKIP()
        << "the address sanitizer's own allocator keeps neither the C library's heap nor its settings";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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

// A thread started after it allocates from the same heap, not from a heap of its own elsewhere.
TEST(StartHeap, AThreadStartedAfterItAllocatesFromTheSameHeap) {
#if defined(HOST_START_HEAP_SANITIZED)
    GTEST_SKIP()
        << "the address sanitizer's own allocator keeps neither the C library's heap nor its settings";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            host::PrepareStartHeap();
            const auto top = reinterpret_cast<uintptr_t>(sbrk(0));
            uintptr_t block = 0;
            std::thread helper([&block] {
                void* volatile p = malloc(64u << 10);
                block = reinterpret_cast<uintptr_t>(p);
                free(p);
            });
            helper.join();
            // The main heap ends below its break; a thread's own heap is mapped far above it.
            std::exit(block != 0 && block < top ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Backing ahead makes the heap's next huge pages present, one a call, up to the distance asked for,
// and changes nothing an allocation holds: a block allocated after it, as large as a texture,
// faults in next to nothing.
TEST(StartHeap, BackingAheadMakesTheNextAllocationsPresent) {
#if defined(HOST_START_HEAP_SANITIZED)
    GTEST_SKIP()
        << "the address sanitizer's own allocator keeps neither the C library's heap nor its settings";
#endif
    void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    const bool populates = madvise(probe, 4096, 23 /* MADV_POPULATE_WRITE */) == 0;
    munmap(probe, 4096);
    if (!populates) {
        GTEST_SKIP() << "the kernel cannot back pages ahead";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Nothing to back before the heap is prepared.
            bool ok = !host::BackHeapAhead(8u << 20);
            const host::StartHeapReport report = host::PrepareStartHeap();
            char* held = static_cast<char*>(malloc(4096));
            memset(held, 7, 4096);
            int calls = 0;
            while (host::BackHeapAhead(8u << 20) && calls < 100) {
                ++calls;
            }
            // Eight megabytes past the frontier, a huge page (or the rest of one) a call: four or five.
            ok = ok && calls >= 4 && calls <= 5;
            ok = ok && !host::BackHeapAhead(8u << 20);
            rusage before{};
            getrusage(RUSAGE_SELF, &before);
            const size_t size = 6u << 20;
            char* block = static_cast<char*>(malloc(size));
            memset(block, 1, size);
            rusage after{};
            getrusage(RUSAGE_SELF, &after);
            ok = ok && (report.hugeSpan == 0 || after.ru_minflt - before.ru_minflt < 16);
            for (int i = 0; i < 4096; ++i) {
                ok = ok && held[i] == 7;
            }
            free(block);
            free(held);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

} // namespace HostStartHeapTestCases

#include "HostStartHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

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

// A thread started after it allocates from the same heap, not from a heap of its own elsewhere.
TEST(StartHeap, AThreadStartedAfterItAllocatesFromTheSameHeap) {
#if defined(HOST_START_HEAP_SANITIZED)
    GTEST_SKIP()
        << "the address sanitizer's own allocator keeps neither the C library's heap nor its settings";
#endif
    // In a process of its own: a thread of this one may already have a heap.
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

} // namespace

} // namespace HostStartHeapTestCases

#include "AllocationCounter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <unistd.h>

namespace {

std::atomic<uint64_t> gAllocations{0};
std::atomic<uint64_t> gAllocatedBytes{0};
// The calling thread's own, so that a frame's count leaves out what other threads (a loopback
// peer serving the game, say) allocate meanwhile.
thread_local uint64_t tThreadAllocations = 0;
// Whether the calling thread writes the call stack of each of its allocations to stderr, and
// whether it is writing one now (the stack walk may allocate itself on its first use).
thread_local bool tTraceAllocations = false;
thread_local bool tTracing = false;

void TraceAllocation(std::size_t size) {
    if (!tTraceAllocations || tTracing) {
        return;
    }
    tTracing = true;
    void* frames[32];
    const int count = backtrace(frames, 32);
    char line[64];
    const int length = snprintf(line, sizeof(line), "allocation of %zu bytes:\n", size);
    if (write(STDERR_FILENO, line, static_cast<size_t>(length)) < 0) {
        // Nothing to be done about a closed stderr.
    }
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    tTracing = false;
}

} // namespace

uint64_t testsupport::AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

uint64_t testsupport::ThreadAllocationCount() {
    return tThreadAllocations;
}

void testsupport::TraceThreadAllocations(bool on) {
    tTraceAllocations = on;
}

uint64_t testsupport::AllocatedBytes() {
    return gAllocatedBytes.load(std::memory_order_relaxed);
}

// Every heap allocation of the process passes here. The matching deletes are replaced too: a
// sanitizer's own delete would not take malloc's blocks. None of them is inlined, so the compiler
// does not pair malloc with a library delete.
__attribute__((noinline)) void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tThreadAllocations;
    gAllocatedBytes.fetch_add(size, std::memory_order_relaxed);
    TraceAllocation(size);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

__attribute__((noinline)) void* operator new[](std::size_t size) {
    return operator new(size);
}

__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tThreadAllocations;
    gAllocatedBytes.fetch_add(size, std::memory_order_relaxed);
    TraceAllocation(size);
    return std::malloc(size == 0 ? 1 : size);
}

__attribute__((noinline)) void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}

__attribute__((noinline)) void operator delete[](void* p) noexcept {
    std::free(p);
}

__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

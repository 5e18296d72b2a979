#pragma once

#include <cstdint>

namespace testsupport {

// Heap allocations made through operator new since the program started. An executable that links
// halvorn_alloc_testsupport has its global operator new replaced by a counting one; it only
// counts, so nothing else changes for the code under test.
uint64_t AllocationCount();
// Those made by the calling thread.
uint64_t ThreadAllocationCount();
// Whether the calling thread writes the call stack of each of its allocations to stderr, to find
// where a frame that should not allocate does.
void TraceThreadAllocations(bool on);
// Bytes asked for by those allocations, freed ones included.
uint64_t AllocatedBytes();

} // namespace testsupport

#pragma once

#include <cstdint>

namespace testsupport {

// Heap allocations made through operator new since the program started. An executable that links
// halvorn_alloc_testsupport has its global operator new replaced by a counting one; it only
// counts, so nothing else changes for the code under test.
uint64_t AllocationCount();
// Those made by the calling thread.
uint64_t ThreadAllocationCount();
// Bytes asked for by those allocations, freed ones included.
uint64_t AllocatedBytes();

} // namespace testsupport

#pragma once

#include <cstddef>

// The main heap for a quick start. A fresh page costs a fault the first time it is touched, and on
// a virtual machine a fault costs tens of microseconds: the start touches thousands of heap pages
// (shader compilation, textures, parsed content). The heap is grown once, by a margin the start
// fits in, and is never handed back, so that freed memory is reused rather than faulted in again.
// It is not asked for huge pages: each would be zeroed whole at its first touch, and where the
// kernel has none free it compacts memory first, which stalled starts by milliseconds at a time.
namespace host {

struct StartHeapReport {
    size_t reserved = 0; // bytes the heap grew by
};

// Main thread, first thing in main, before any other thread exists. Returns what it did.
StartHeapReport PrepareStartHeap();

} // namespace host

#pragma once

#include <cstddef>

// The main heap for a quick start. A fresh page costs a fault the first time it is touched, and on
// a virtual machine whose page tables the host shadows a fault costs ten microseconds and more: the
// start touches thousands of heap pages (shader compilation, textures, parsed content), tens of
// milliseconds in faults. The heap is grown once, by a margin the start fits in, over huge pages
// where the kernel lends them (one fault for 512 pages; each is zeroed whole, well under a
// millisecond), and is never handed back, so that freed memory is reused rather than faulted in
// again. Every thread allocates from it: a thread's own heap would lie on ordinary pages, and the GL
// driver's thread compiles the start's shaders in fresh memory (small blocks still come from each
// thread's own cache, without the heap's lock).
namespace host {

struct StartHeapReport {
    size_t reserved = 0;       // bytes the heap grew by
    size_t hugeSpan = 0;       // bytes of it advised to be backed by huge pages
    void* hugeStart = nullptr; // where that span begins
};

// Main thread, first thing in main, before any other thread exists. Returns what it did.
StartHeapReport PrepareStartHeap();

// Backs the memory past the heap's frontier (its free top) now, so that the allocations that come
// next find it there. A huge page the host has taken back since the last process used it costs
// milliseconds to back: spent where the start only waits (for its first frame), that time leaves
// the frame's own work. Each call backs up to
// the end of one huge page, until `ahead` bytes past the frontier are backed; false when nothing
// was left to back, or the heap was not prepared. The memory stays free: only its pages are made
// present, and nothing it holds is written. Any thread may call it, two at once included.
bool BackHeapAhead(size_t ahead);

} // namespace host

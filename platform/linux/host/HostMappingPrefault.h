#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Backing of the writable pages of libraries while they are being loaded. A library opened late
// (the GL driver and its code generator, some hundred megabytes) is relocated by the thread that
// opens it, and each page of its writable segment costs that thread a fault the first time the
// loader writes it: on a virtual machine some tens of microseconds, thousands of times. A helper on
// another processor that sees the segment mapped has the kernel copy it in ahead of the loader.
namespace host {

// One line of /proc/self/maps.
struct MappedRange {
    uintptr_t start = 0;
    uintptr_t end = 0;
    bool writable = false;
    bool privateCopy = false; // 'p': copy on write, not shared
    uint64_t inode = 0;
    std::string_view path; // empty for an anonymous mapping
};

// Reads one line of /proc/self/maps (without its line end). False when the line is not one.
bool ParseMappedRange(std::string_view line, MappedRange* range);
// The mappings the prefault backs: private, writable and backed by a file. Shared ones would be
// written back to their file; anonymous ones (heaps, stacks) are nobody's relocations.
bool IsPrivateWritableFileRange(const MappedRange& range);

// Backs the private writable file mappings that appear after it was made, up to a cap in bytes,
// either a look at a time (Scan) or on a helper thread of its own (Start, Stop). What the
// kernel backs keeps its contents: a mapping that changes between a look and its backing is at
// worst backed for nothing.
class MappingPrefault {
public:
    // Notes the mappings there are now: they are left alone.
    explicit MappingPrefault(size_t capBytes);
    ~MappingPrefault();
    MappingPrefault(const MappingPrefault&) = delete;
    MappingPrefault& operator=(const MappingPrefault&) = delete;

    // One look at the process's mappings, backing each new one within the cap. Returns the bytes
    // backed by this look.
    size_t Scan();
    // Looks again and again on a helper thread until Stop.
    void Start();
    // Ends and joins the helper; returns the bytes backed in all. Safe to call more than once.
    size_t Stop();

    size_t BackedBytes() const { return mBacked.load(std::memory_order_relaxed); }
    // The mappings backed, whole or in part.
    size_t BackedMappings() const { return mMappingsBacked.load(std::memory_order_relaxed); }
    // False once the kernel turned the backing down (older than Linux 5.14) or the cap is spent.
    bool Active() const { return !mSpent.load(std::memory_order_relaxed); }

private:
    // Reads /proc/self/maps into mMaps; false when it cannot be read.
    bool ReadMaps();
    bool Known(uintptr_t start, uintptr_t end) const;
    void Remember(uintptr_t start, uintptr_t end);
    size_t Back(uintptr_t start, uintptr_t end);

    const size_t mCap;
    std::string mMaps;
    // (start, end) of every mapping seen, sorted.
    std::vector<std::pair<uintptr_t, uintptr_t>> mKnown;
    std::atomic<size_t> mBacked{0};
    std::atomic<size_t> mMappingsBacked{0};
    std::atomic<bool> mSpent{false};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace host

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "NPBase.h"

/// A store of recycled objects that grows in fixed blocks and frees nothing before it is
/// destroyed. Free objects form a stack: the object returned last is handed out first, so a
/// steady workload reuses warm memory and allocates nothing after its first frames.
template <class T> class NPObjectPool : public NPBase {
public:
    /// Allocates the first block at once; `capacity` sizes the reference array up front.
    NPObjectPool(uint32_t blockSize, uint32_t capacity) : mBlockSize(blockSize == 0 ? 1 : blockSize) {
        mRefs.reserve(capacity);
        allocateObjects();
    }
    NPObjectPool(const NPObjectPool&) = delete;
    NPObjectPool& operator=(const NPObjectPool&) = delete;

    /// An object whose contents are whatever its previous user left; callers overwrite it.
    T* Take() {
        if (mNextFree == mRefs.size()) {
            allocateObjects();
        }
        return mRefs[mNextFree++];
    }

    /// Gives an object back. Only objects taken from this store may be returned, each once.
    void Return(T* object) {
        if (object == nullptr || mNextFree == 0) {
            return;
        }
        mRefs[--mNextFree] = object;
    }

    /// Adds one block of free objects.
    void allocateObjects() {
        if (mRefs.capacity() - mRefs.size() < mBlockSize) {
            // Doubling keeps the copies of the reference array rare as the store grows.
            size_t wanted = mRefs.capacity() == 0 ? mBlockSize : mRefs.capacity() * 2;
            while (wanted - mRefs.size() < mBlockSize) {
                wanted *= 2;
            }
            mRefs.reserve(wanted);
        }
        mBlocks.emplace_back(new T[mBlockSize]());
        T* block = mBlocks.back().get();
        for (uint32_t i = 0; i < mBlockSize; ++i) {
            mRefs.push_back(block + i);
        }
    }

    /// Objects created so far (free and handed out).
    uint32_t GetAllocatedCount() const { return static_cast<uint32_t>(mRefs.size()); }
    /// Objects handed out and not yet returned.
    uint32_t GetUsedCount() const { return mNextFree; }
    uint32_t GetBlockCount() const { return static_cast<uint32_t>(mBlocks.size()); }
    uint32_t GetBlockSize() const { return mBlockSize; }

private:
    uint32_t mBlockSize;
    uint32_t mNextFree = 0;
    // Entries from mNextFree to the end are the free objects.
    std::vector<T*> mRefs;
    std::vector<std::unique_ptr<T[]>> mBlocks;
};

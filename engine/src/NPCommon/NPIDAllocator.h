#pragma once

#include <cstdint>
#include <memory>

#include "NPObjectRef.h"

/// A fixed table of small integer ids 0..count-1 that hands out the lowest free one.
class NPIDAllocator : public NPObjectRef {
public:
    NP_DECLARE_RTTI

    explicit NPIDAllocator(uint32_t count);
    ~NPIDAllocator() override;
    NPIDAllocator(const NPIDAllocator&) = delete;
    NPIDAllocator& operator=(const NPIDAllocator&) = delete;

    /// The lowest free id, now taken; -1 when every id is taken.
    int32_t AllocID();
    /// Gives an id back. Freeing a free id or an id outside the table changes nothing.
    void FreeID(int32_t id);
    /// Marks a given id taken (an id read from a file); an id outside the table changes nothing.
    void TakeID(int32_t id);
    bool IsTaken(int32_t id) const;
    uint32_t GetCount() const { return mCount; }

private:
    std::unique_ptr<uint8_t[]> mFlags; // one byte per id: 0 free, 1 taken
    uint32_t mCount;
};

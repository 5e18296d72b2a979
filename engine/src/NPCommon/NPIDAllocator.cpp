#include "NPIDAllocator.h"

NP_IMPLEMENT_RTTI(NPIDAllocator, NPObjectRef)

namespace {
// Ids are handed out as signed 32-bit numbers (-1 meaning none), so larger tables are cut here.
constexpr uint32_t kMaxCount = 0x7FFFFFFFu;
} // namespace

NPIDAllocator::NPIDAllocator(uint32_t count) : mCount(count > kMaxCount ? kMaxCount : count) {
    mFlags.reset(new uint8_t[mCount]()); // all free
}

NPIDAllocator::~NPIDAllocator() = default;

int32_t NPIDAllocator::AllocID() {
    for (uint32_t i = 0; i < mCount; ++i) {
        if (mFlags[i] == 0) {
            mFlags[i] = 1;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void NPIDAllocator::FreeID(int32_t id) {
    // An unchecked -1 from a full table must not write outside the flags.
    if (id >= 0 && static_cast<uint32_t>(id) < mCount) {
        mFlags[id] = 0;
    }
}

void NPIDAllocator::TakeID(int32_t id) {
    if (id >= 0 && static_cast<uint32_t>(id) < mCount) {
        mFlags[id] = 1;
    }
}

bool NPIDAllocator::IsTaken(int32_t id) const {
    return id >= 0 && static_cast<uint32_t>(id) < mCount && mFlags[id] != 0;
}

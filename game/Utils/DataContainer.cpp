/*
 * Keeps a byte buffer whose used length, capacity and last requested size are tracked apart. Reset
 * fixes the capacity and empties it, Append fills it and grows it by copying into a larger block,
 * so pointers obtained earlier may dangle after either call.
 */
#include "DataContainer.h"

#include <cstring>

#include "r3aLog.h"

namespace HalvornGame {

DataContainer::DataContainer(int size, int step) : mStep(step) {
    Reset(size);
}

unsigned char* DataContainer::Reset(int size) {
    mLength = 0;
    if (size < 0 || size > kMaxCapacity) {
        r3aLog("DataContainer: refused a buffer of %d bytes", size);
        size = 0;
    }
    mSize = size;
    // Only an exact match is reused: Reset(50) on a capacity of 100 allocates anew. Bytes in a
    // kept or new buffer are not cleared.
    if (mData != nullptr && mCapacity == size) {
        return mData.get();
    }
    mData.reset(size > 0 ? new unsigned char[static_cast<size_t>(size)] : nullptr);
    mCapacity = size;
    return mData.get();
}

int DataContainer::Append(const unsigned char* bytes, int n) {
    if (n <= 0 || bytes == nullptr) {
        if (n < 0) {
            r3aLog("DataContainer: refused to append %d bytes", n);
        }
        return mLength;
    }
    // 64 bits: a length near the cap plus a large count must not wrap.
    const int64_t needed = static_cast<int64_t>(mLength) + n;
    if (needed > kMaxCapacity) {
        r3aLog("DataContainer: refused to grow %d bytes by %d beyond %d", mLength, n, kMaxCapacity);
        return mLength;
    }
    if (static_cast<int64_t>(mCapacity) - mLength < n) {
        const int64_t stepped = static_cast<int64_t>(mCapacity) + mStep;
        // With capacity 100, length 90 and step 50, appending 20 needs 110 and gives 150;
        // appending 100 needs 190 and gives exactly 190.
        const int32_t capacity =
            static_cast<int32_t>(stepped >= needed && stepped <= kMaxCapacity ? stepped : needed);
        std::unique_ptr<unsigned char[]> grown(new unsigned char[static_cast<size_t>(capacity)]);
        if (mLength > 0) {
            std::memcpy(grown.get(), mData.get(), static_cast<size_t>(mLength));
        }
        mData = std::move(grown);
        mCapacity = capacity;
    }
    std::memcpy(mData.get() + mLength, bytes, static_cast<size_t>(n));
    mLength += n;
    return mLength;
}

void DataContainer::Truncate(int length) {
    if (length >= 0 && length < mLength) {
        mLength = length;
    }
}

void DataContainer::FreeAll() {
    mData.reset();
    mLength = 0;
    mCapacity = 0;
}

} // namespace HalvornGame

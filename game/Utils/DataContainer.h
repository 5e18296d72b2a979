#pragma once

#include <cstdint>
#include <memory>

namespace HalvornGame {

/// A growable byte buffer for encoded image data: the used length within a capacity that grows
/// by a fixed step, or exactly as far as an append needs when the step is not enough.
class DataContainer {
public:
    /// No buffer ever grows beyond this: sizes come from image dimensions and peers.
    static constexpr int32_t kMaxCapacity = 256 * 1024 * 1024;

    /// A buffer of size bytes (none for 0 or less), empty, growing by step.
    DataContainer(int size, int step);
    ~DataContainer() = default;
    DataContainer(const DataContainer&) = delete;
    DataContainer& operator=(const DataContainer&) = delete;

    /// Empties the buffer and makes it size bytes, keeping it when it already is; returns it
    /// (null for 0). A negative or oversized size is refused with a log line and leaves no buffer.
    unsigned char* Reset(int size);
    /// Appends n bytes after the used part, growing when needed; returns the new length. A
    /// negative count, a null source or a length beyond kMaxCapacity appends nothing.
    int Append(const unsigned char* bytes, int n);
    /// Drops the bytes after the first length (nothing when length is not below the used length,
    /// or negative); the buffer stays.
    void Truncate(int length);
    /// Frees the buffer: length and capacity 0.
    void FreeAll();

    const unsigned char* GetData() const { return mData.get(); }
    unsigned char* GetData() { return mData.get(); }
    int GetLength() const { return mLength; }
    int GetCapacity() const { return mCapacity; }
    /// The size last asked of Reset (or the constructor).
    int GetSize() const { return mSize; }
    int GetStep() const { return mStep; }

private:
    std::unique_ptr<unsigned char[]> mData;
    int32_t mLength = 0;
    int32_t mSize = 0;
    int32_t mCapacity = 0;
    int32_t mStep = 0;
};

} // namespace HalvornGame

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace HalvornGame {

// A growable byte stream in blocks of kChunkSize bytes: byte k lives in block k / kChunkSize.
// Received bytes wait here until whole frames can be cut from them; blocks already read are
// released from the front (UselessClean), so the stream does not grow while frames are cut.
class NPBufferStream {
public:
    static constexpr uint32_t kChunkSize = 4096;

    NPBufferStream();
    virtual ~NPBufferStream();
    NPBufferStream(const NPBufferStream&) = delete;
    NPBufferStream& operator=(const NPBufferStream&) = delete;

    // Moves the position; a position beyond the size is ignored.
    void setPosition(uint32_t position);
    // Copies up to n bytes from the position to destination + destinationOffset and advances the
    // position past them; returns the bytes remaining after the position.
    uint32_t ReadBytes(uint8_t* destination, uint32_t destinationOffset, uint32_t n);
    // Writes n bytes of source + sourceOffset at the position, growing the stream as needed, and
    // advances the position past them. A write that would take the stream past 4 GiB writes nothing.
    void WriteBytes(const uint8_t* source, uint32_t sourceOffset, uint32_t n);
    // Back to one empty block.
    void Clear();
    // Releases every whole block before the position; position and size drop by what went, the
    // remaining bytes stay.
    void UselessClean();

    uint32_t getPosition() const { return mPosition; }
    uint32_t getSize() const { return mSize; }
    uint32_t getRemaining() const { return mSize - mPosition; }
    uint32_t getCapacity() const { return static_cast<uint32_t>(mChunks.size()) * kChunkSize; }

private:
    std::vector<std::unique_ptr<uint8_t[]>> mChunks;
    uint32_t mPosition = 0;
    uint32_t mSize = 0;
};

} // namespace HalvornGame

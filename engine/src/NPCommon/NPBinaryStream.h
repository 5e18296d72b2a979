#pragma once

#include <cstdint>

#include "NPStream.h"

/// A stream over a fixed block of memory. Reads and writes stop at the end of the block and
/// report how much they moved; the block never grows.
class NPBinaryStream : public NPStream {
public:
    /// Wraps memory the caller owns and keeps alive for the stream's life; it is never freed here.
    NPBinaryStream(uint32_t size, void* data);
    /// Allocates a zero-filled block of size bytes that the stream owns.
    explicit NPBinaryStream(uint32_t size);
    ~NPBinaryStream() override;

    // The string and line operations of the base stay visible beside the overrides.
    using NPStream::Read;
    using NPStream::Write;

    uint32_t Read(void* buffer, uint32_t length) override;
    uint32_t Write(const void* data, uint32_t length) override;
    void Skip(uint32_t length) override;
    uint64_t Remaining() override;
    /// As the base reads a line, scanning the data in place rather than a byte a call.
    char ReadLine(std::string& line) override;

    uint8_t* GetData() const { return mData; }
    uint32_t GetSize() const { return mSize; }
    uint32_t GetPosition() const { return mPosition; }

private:
    uint8_t* mData;
    uint32_t mSize;
    uint32_t mPosition = 0;
    bool mCallerOwned;
};

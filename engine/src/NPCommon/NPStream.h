#pragma once

#include <cstdint>
#include <string>

#include "NPBase.h"

/// A byte stream: the one interface through which engine binary files and memory buffers are
/// read and written. Callers of the value encodings do not care which implementation they hold.
class NPStream : public NPBase {
public:
    NPStream() = default;
    NPStream(const NPStream&) = delete;
    NPStream& operator=(const NPStream&) = delete;

    /// Copies up to length bytes into buffer; returns how many were read (fewer at the end).
    virtual uint32_t Read(void* buffer, uint32_t length) = 0;
    /// Writes up to length bytes; returns how many were written.
    virtual uint32_t Write(const void* data, uint32_t length) = 0;
    /// Moves forward by length bytes (a memory stream stops at its end).
    virtual void Skip(uint32_t length) = 0;
    virtual ~NPStream() = default;

    /// How many bytes a reader can still get from the current position. Readers of counts taken
    /// from the data bound them by this before they allocate or loop.
    virtual uint64_t Remaining() = 0;

    /// Reads one line into line (emptied first), byte by byte with no look-ahead, up to a line
    /// feed or a zero byte, neither of which is stored. The end of the data counts as a zero
    /// byte. A carriage return stays in the line. Returns the terminating byte ('\n' or 0).
    virtual char ReadLine(std::string& line);
    /// Writes line and one line feed in a single Write; true when all of it was written.
    bool WriteLine(const std::string& line);

    /// A string as a little-endian unsigned 32-bit byte count followed by that many bytes.
    /// The target is cleared, then filled with the bytes that are there; false when the count or
    /// any of its bytes was missing (a count larger than what is left reads up to the end).
    bool Read(std::string& text);
    /// Writes the count and the bytes; false when not all of them could be written (or the
    /// string is too long for its 32-bit count, in which case nothing is written).
    bool Write(const std::string& text);
};

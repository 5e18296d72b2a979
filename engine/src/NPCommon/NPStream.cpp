/*
 * Builds line and counted-string encodings on the virtual raw Read and Write, so they work over
 * whichever stream implements those two. Nothing here rewinds after a failure: a string cut short
 * leaves its count and partial bytes consumed or written.
 */
#include "NPStream.h"

#include <algorithm>
#include <limits>

namespace {

// Strings are read in pieces so that a count taken from the data grows the target only as far
// as bytes actually arrive.
constexpr uint32_t kStringChunk = 4096;

} // namespace

char NPStream::ReadLine(std::string& line) {
    line.clear();
    for (;;) {
        char byte = 0;
        // A last line without a feed also ends here, so a return of 0 can come with text in line.
        if (Read(&byte, 1) != 1 || byte == 0) {
            return 0;
        }
        if (byte == '\n') {
            return '\n';
        }
        line.push_back(byte);
    }
}

bool NPStream::WriteLine(const std::string& line) {
    // The feed adds one byte, so a size of 4294967295 would wrap the 32-bit length to 0.
    if (line.size() >= std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    std::string withFeed = line;
    withFeed.push_back('\n');
    auto length = static_cast<uint32_t>(withFeed.size());
    return Write(withFeed.data(), length) == length;
}

bool NPStream::Read(std::string& text) {
    text.clear();
    uint8_t countBytes[4];
    if (Read(countBytes, 4) != 4) {
        return false;
    }
    // Bytes 02 01 00 00 give 2 + 256 = 258 on a host of either byte order.
    uint32_t count = static_cast<uint32_t>(countBytes[0]) | static_cast<uint32_t>(countBytes[1]) << 8 |
                     static_cast<uint32_t>(countBytes[2]) << 16 | static_cast<uint32_t>(countBytes[3]) << 24;
    // A count of 4294967295 with 10 bytes remaining reserves 10.
    text.reserve(static_cast<size_t>(std::min<uint64_t>(count, Remaining())));
    char chunk[kStringChunk];
    uint32_t left = count;
    while (left > 0) {
        // A count of 5000 is read as 4096, then 904.
        uint32_t want = std::min(left, kStringChunk);
        uint32_t got = Read(chunk, want);
        text.append(chunk, got);
        left -= got;
        if (got < want) {
            return false;
        }
    }
    return true;
}

bool NPStream::Write(const std::string& text) {
    if (text.size() > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    auto count = static_cast<uint32_t>(text.size());
    const uint8_t countBytes[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                                   static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
    if (Write(countBytes, 4) != 4) {
        return false;
    }
    return count == 0 || Write(text.data(), count) == count;
}

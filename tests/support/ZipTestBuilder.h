#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Builds zip archives byte by byte from the format's description (local headers, data, central
// directory, end record; no zip64), so that tests can hand readers every field they want,
// inconsistent ones included.
class ZipTestBuilder {
public:
    struct Entry {
        std::string name;         // raw bytes, NULs and backslashes allowed
        std::string data;         // the bytes as stored: deflated ones for method 8
        uint16_t method = 0;      // 0 stored, 8 deflated
        uint16_t flags = 0;       // general purpose flags: bit 0 encrypted
        uint32_t crc = 0;         // CRC-32 of the unpacked bytes
        uint32_t size = 0;        // declared unpacked size
        uint32_t external = 0;    // external attributes; a Unix mode sits in the high half
        uint16_t madeBy = 0x031e; // Unix, version 3.0
    };

    // An entry stored as it is, with its true CRC and size.
    ZipTestBuilder& Stored(const std::string& name, const std::string& bytes);
    // An entry deflated, with its true CRC and size.
    ZipTestBuilder& Deflated(const std::string& name, const std::string& bytes);
    // An entry exactly as given.
    ZipTestBuilder& Add(const Entry& entry);
    // The last entry added, to change a field before Build.
    Entry& Last() { return mEntries.back(); }

    std::string Build() const;

    static uint32_t Crc(const std::string& bytes);
    // Raw deflate (no zlib header), as zip entries hold it.
    static std::string Deflate(const std::string& bytes);
    // Raw deflate of count zero bytes (count a multiple of 1 MiB), made without ever holding them:
    // one flushed piece of 1 MiB of zeros repeated, then the closing block. crc gets their CRC-32.
    static std::string DeflatedZeros(uint64_t count, uint32_t& crc);

private:
    std::vector<Entry> mEntries;
};

} // namespace testsupport

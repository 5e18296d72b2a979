#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Writes a font's tables as a stand-alone sfnt file (big-endian): version ("OTTO" when there is
/// a "CFF " table, else 0x00010000), table count, searchRange, entrySelector, rangeShift, one
/// 16-byte record per table (tag, checksum, offset, unpadded length), then the tables, each
/// zero-padded to a multiple of 4 bytes.
class NPSfnt {
public:
    struct Table {
        uint32_t mTag = 0; // four characters, first in the high byte
        std::vector<uint8_t> mData;
    };

    struct Directory {
        uint16_t mSearchRange = 0;
        uint16_t mEntrySelector = 0;
        uint16_t mRangeShift = 0;
    };

    /// Largest file BuildFontFile builds: a system font far larger is not one we can use.
    static constexpr uint64_t kMaxFileSize = 256u * 1024u * 1024u;

    static constexpr uint32_t MakeTag(char a, char b, char c, char d) {
        return (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(d));
    }

    /// searchRange = 16 x the largest power of two not above n, entrySelector its base-2
    /// logarithm, rangeShift = 16n - searchRange (all 0 for n = 0).
    static Directory GetDirectory(uint16_t tableCount);
    /// Wrap-around sum of the bytes as big-endian 32-bit words, the last word zero-padded.
    static uint32_t GetChecksum(const uint8_t* data, size_t length);
    /// The file bytes; empty when there are more than 65,535 tables or the file would exceed
    /// kMaxFileSize.
    static std::vector<uint8_t> BuildFontFile(const std::vector<Table>& tables);

    /// The tables of face faceIndex of a font file, in the order FreeType lists them; false (with
    /// a log line) when the file cannot be opened as an sfnt font. A table that cannot be read
    /// counts as empty.
    static bool ReadFontTables(const std::string& path, int32_t faceIndex, std::vector<Table>& tables);
    /// The file BuildFontFile would build from ReadFontTables, streamed to outPath table by table
    /// through one small buffer, the directory written last; an atomic write (temporary file,
    /// fsync, rename). False with a log line on any failure; outPath is then untouched.
    static bool ExportFontFile(const std::string& path, int32_t faceIndex, const std::string& outPath);
};

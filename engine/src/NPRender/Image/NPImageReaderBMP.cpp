/*
 * Turns an uncompressed BMP stream into an RGB or RGBA pixel buffer with the top row first.
 * ReadFile and ReadHead both go through ReadHeader, which parses the 54 fixed bytes, refuses what
 * the row loop cannot handle and boils the rest down to a Layout. ReadFile then walks the stream
 * strictly forward: rest of the information header, colour table, gap, pixel rows. Nothing
 * rewinds, so both calls expect the stream at the start of the file.
 */
#include "NPImageReaderBMP.h"

#include <cstring>
#include <vector>

#include "NPImageBytes.h"
#include "NPPixelBuffer.h"
#include "NPStream.h"
#include "r3aLog.h"

namespace {

constexpr const char* kWho = "NPImageReaderBMP";
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3; // channel masks after the header; pixels as stored

// What ReadHeader hands on when it returns true; after a refusal some fields may be unset.
struct Layout {
    uint32_t width;
    uint32_t height;
    bool bottomUp;
    uint32_t colors; // colour table entries (indexed images) or entries to skip (others)
    NPPixelFormat format;
};

// Reads and checks both headers; the stream then stands behind the 54 header bytes.
bool ReadHeader(NPStream* stream, NPImageHeaderBMP& header, Layout& layout) {
    uint8_t bytes[NPImageHeaderBMP::kSize];
    if (!npimage::ReadExact(stream, bytes, sizeof(bytes))) {
        r3aLog("%s: header truncated", kWho);
        return false;
    }
    header = NPImageHeaderBMP::Parse(bytes);
    if (header.magic[0] != 'B' || header.magic[1] != 'M') {
        r3aLog("%s: not a BMP file", kWho);
        return false;
    }
    // Shorter information headers lay their fields out differently.
    if (header.headerSize < kInfoHeaderSize) {
        r3aLog("%s: information header of %u bytes not supported", kWho, header.headerSize);
        return false;
    }
    // Run-length and embedded JPEG or PNG data would be read as raw rows.
    if (header.compression != kCompressionNone && header.compression != kCompressionBitFields) {
        r3aLog("%s: compression %u not supported", kWho, header.compression);
        return false;
    }
    // The row loop knows two indexed forms and direct pixels of three or four whole bytes; 1-bit
    // and 16-bit images match neither and stop here.
    const uint16_t bits = header.bitCount;
    if (bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        r3aLog("%s: %u bits per pixel not supported", kWho, bits);
        return false;
    }
    // Widened to 64 bits before the sign is dropped: -2147483648 has no positive int32_t
    // counterpart, so negating it in 32 bits would overflow.
    const int64_t height = header.height;
    layout.bottomUp = height > 0;
    if (!npimage::CheckSize(kWho, header.width < 0 ? 0 : header.width, height < 0 ? -height : height)) {
        return false;
    }
    layout.width = static_cast<uint32_t>(header.width);
    layout.height = static_cast<uint32_t>(height < 0 ? -height : height);
    layout.colors = header.colorsUsed;
    if (bits <= 8) {
        // An unset count means the full table: 16 entries at 4 bits, 256 at 8.
        if (layout.colors == 0) {
            layout.colors = 1u << bits;
        }
        // ReadFile reads this many four-byte entries into a fixed array of kMaxColors entries; a
        // larger count would write past it.
        if (layout.colors > NPImageReaderBMP::kMaxColors) {
            r3aLog("%s: colour table of %u entries refused", kWho, layout.colors);
            return false;
        }
    }
    layout.format = bits == 32 ? NPPixelFormat::RGBA8888 : NPPixelFormat::RGB888;
    return true;
}

} // namespace

// Fields are picked by byte offset because the file packs them: dataOffset starts at byte 10,
// while the struct is normally padded after the two magic bytes. The caller supplies at least
// kSize bytes.
NPImageHeaderBMP NPImageHeaderBMP::Parse(const uint8_t* bytes) {
    using npimage::Le16;
    using npimage::Le32;
    NPImageHeaderBMP header;
    header.magic[0] = bytes[0];
    header.magic[1] = bytes[1];
    header.fileSize = Le32(bytes + 2);
    header.reserved = Le32(bytes + 6);
    header.dataOffset = Le32(bytes + 10);
    header.headerSize = Le32(bytes + 14);
    header.width = static_cast<int32_t>(Le32(bytes + 18));
    header.height = static_cast<int32_t>(Le32(bytes + 22));
    header.planes = Le16(bytes + 26);
    header.bitCount = Le16(bytes + 28);
    header.compression = Le32(bytes + 30);
    header.imageSize = Le32(bytes + 34);
    header.xResolution = static_cast<int32_t>(Le32(bytes + 38));
    header.yResolution = static_cast<int32_t>(Le32(bytes + 42));
    header.colorsUsed = Le32(bytes + 46);
    header.colorsImportant = Le32(bytes + 50);
    return header;
}

bool NPImageReaderBMP::ReadFileSupport(const std::string& suffix) const {
    return suffix == ".bmp" || suffix == ".BMP";
}

// Relies on ReadHeader having refused information headers under 40 bytes: the length of the first
// skip is an unsigned difference and would wrap. A 124-byte header gives 84 bytes to skip.
std::unique_ptr<NPPixelBuffer> NPImageReaderBMP::ReadFile(NPStream* stream) const {
    NPImageHeaderBMP header;
    Layout layout;
    if (!ReadHeader(stream, header, layout)) {
        return nullptr;
    }
    const uint32_t bits = header.bitCount;
    // A longer information header (with colour masks and the like) comes before the table.
    if (!npimage::SkipExact(stream, header.headerSize - kInfoHeaderSize)) {
        r3aLog("%s: information header truncated", kWho);
        return nullptr;
    }
    // Blue, green, red, reserved; indices past the table give black.
    uint8_t table[NPImageReaderBMP::kMaxColors][4];
    memset(table, 0, sizeof(table));
    // Computed in 64 bits, since outside the indexed formats the entry count comes straight from
    // the file and four times it may pass 32 bits. For indexed images it is at most 1024 and fits
    // the cast below.
    const uint64_t tableBytes = static_cast<uint64_t>(layout.colors) * 4;
    const bool ok = bits <= 8 ? npimage::ReadExact(stream, table, static_cast<uint32_t>(tableBytes))
                              : npimage::SkipExact(stream, tableBytes);
    if (!ok) {
        r3aLog("%s: colour table truncated", kWho);
        return nullptr;
    }
    // A 32-bit file with a 40-byte header, no table and dataOffset 66 leaves 66 - 14 - 40 - 0 = 12
    // bytes, the three channel masks, to be skipped. Signed, because an offset before the current
    // position gives a negative gap; reading then goes on from where the stream stands.
    const int64_t gap = static_cast<int64_t>(header.dataOffset) - kFileHeaderSize - header.headerSize -
                        static_cast<int64_t>(tableBytes);
    if (gap > 0 && !npimage::SkipExact(stream, static_cast<uint64_t>(gap))) {
        r3aLog("%s: pixel data missing", kWho);
        return nullptr;
    }

    // Rows are padded to whole 32-bit words; an odd 4-bit width still takes its last half byte.
    const uint64_t stride = (static_cast<uint64_t>(layout.width) * bits + 31) / 32 * 4;
    // Checked before the buffer is allocated, so a tiny file announcing a huge image costs no
    // memory. A 24-bit image 5 pixels wide has a stride of (120 + 31) / 32 * 4 = 16: 15 bytes of
    // pixels and one of padding.
    if (stream->Remaining() < stride * layout.height) {
        r3aLog("%s: %llu pixel bytes expected, %llu left", kWho,
               static_cast<unsigned long long>(stride * layout.height),
               static_cast<unsigned long long>(stream->Remaining()));
        return nullptr;
    }
    std::unique_ptr<NPPixelBuffer> image =
        npimage::MakeBuffer(kWho, layout.width, layout.height, layout.format);
    if (!image) {
        return nullptr;
    }
    std::vector<uint8_t> row(stride);
    const uint32_t pixelSize = image->GetPixelSize();
    for (uint32_t fileRow = 0; fileRow < layout.height; ++fileRow) {
        if (!npimage::ReadExact(stream, row.data(), static_cast<uint32_t>(stride))) {
            r3aLog("%s: pixel rows truncated", kWho);
            return nullptr;
        }
        // In a bottom-up file of 4 rows, file row 0 lands in y 3 and file row 3 in y 0.
        const uint32_t y = layout.bottomUp ? layout.height - 1 - fileRow : fileRow;
        uint8_t* out = image->GetData() + static_cast<size_t>(y) * layout.width * pixelSize;
        for (uint32_t x = 0; x < layout.width; ++x, out += pixelSize) {
            const uint8_t* in;
            // Table entries and direct pixels both start blue, green, red, so one swap below
            // serves all depths. At 4 bits the left pixel of a pair is the high half: x 5 takes
            // the low half of row[2].
            switch (bits) {
                case 4:
                    in = table[(x & 1) ? (row[x / 2] & 0x0F) : (row[x / 2] >> 4)];
                    break;
                case 8:
                    in = table[row[x]];
                    break;
                default:
                    in = &row[static_cast<size_t>(x) * (bits / 8)];
                    break;
            }
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (pixelSize == 4) {
                out[3] = 255;
            }
        }
    }
    return image;
}

// Consumes the 54 header bytes; decoding the same stream afterwards needs it back at the start.
// The outputs are written only on success.
bool NPImageReaderBMP::ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                                uint32_t& faceCount, bool& hasMipmaps) const {
    NPImageHeaderBMP header;
    Layout layout;
    if (!ReadHeader(stream, header, layout)) {
        return false;
    }
    width = layout.width;
    height = layout.height;
    format = layout.format;
    faceCount = 1;
    hasMipmaps = false;
    return true;
}

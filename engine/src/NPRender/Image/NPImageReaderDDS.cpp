/*
 * Loads uncompressed DDS textures, mipmap chains and cube maps included, straight into a pixel
 * buffer. ReadHeader does the deciding for both ReadFile and ReadHead: it reads the first 128
 * bytes, refuses unsupported kinds and reduces the rest to a format, a face count and a level
 * count. ReadFile works out the byte total from these and fills the buffer with a single read,
 * without converting pixels. Both calls need the stream to stand at the file's first byte.
 */
#include "NPImageReaderDDS.h"

#include <cstring>

#include "NPImageBytes.h"
#include "NPPixelBuffer.h"
#include "NPStream.h"
#include "r3aLog.h"

namespace {

constexpr const char* kWhoDDS = "NPImageReaderDDS";
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kRequiredFlags = 0x1007; // caps, height, width, pixel format
constexpr uint32_t kFlagDepth = 0x800000;
constexpr uint32_t kFormatFourCC = 0x4;
constexpr uint32_t kFormatRGB = 0x40;
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsTexture = 0x1000;
constexpr uint32_t kCapsMipmap = 0x400000;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2AllFaces = 0xFC00;
constexpr uint32_t kCaps2Volume = 0x200000;

// Width and height are not repeated here: callers take them from the header, after ReadHeader has
// put them through CheckSize.
struct DdsLayout {
    NPPixelFormat format;
    uint32_t faces;
    uint32_t levels;
};

// Packs four characters the way Parse reads the field, the first one lowest: "DXT1" becomes
// 0x31545844. The argument must hold at least four characters.
uint32_t FourCC(const char* code) {
    return npimage::Le32(reinterpret_cast<const uint8_t*>(code));
}

// All checks run before any pixel memory is allocated. The header is filled once 128 bytes were
// read, even if a later check refuses the file; the layout is complete only when the result is
// true.
bool ReadHeader(NPStream* stream, NPImageHeaderDDS& header, DdsLayout& layout) {
    uint8_t bytes[NPImageHeaderDDS::kSize];
    if (!npimage::ReadExact(stream, bytes, sizeof(bytes))) {
        r3aLog("%s: header truncated", kWhoDDS);
        return false;
    }
    header = NPImageHeaderDDS::Parse(bytes);
    if (memcmp(header.magic, "DDS ", 4) != 0 || header.size != kHeaderSize) {
        r3aLog("%s: not a DDS file", kWhoDDS);
        return false;
    }
    if ((header.flags & kRequiredFlags) != kRequiredFlags) {
        r3aLog("%s: header flags 0x%x incomplete", kWhoDDS, header.flags);
        return false;
    }
    // A set depth flag with a depth of 0 still passes as a flat texture.
    if ((header.flags & kFlagDepth) != 0 && header.depth != 0) {
        r3aLog("%s: textures with depth not supported", kWhoDDS);
        return false;
    }
    if ((header.formatFlags & kFormatFourCC) != 0) {
        // Both outcomes refuse the file; the comparison only picks the wording of the log line.
        const bool dxt = header.fourCC == FourCC("DXT1") || header.fourCC == FourCC("DXT3") ||
                         header.fourCC == FourCC("DXT5");
        r3aLog("%s: %s pixel format not supported", kWhoDDS, dxt ? "DXT" : "four-character-code");
        return false;
    }
    if ((header.formatFlags & kFormatRGB) == 0) {
        r3aLog("%s: pixel format flags 0x%x not supported", kWhoDDS, header.formatFlags);
        return false;
    }
    // The bit count alone selects the format.
    switch (header.bitCount) {
        case 8:
            layout.format = NPPixelFormat::L8;
            break;
        case 16:
            layout.format = NPPixelFormat::RGBA4444;
            break;
        case 24:
            layout.format = NPPixelFormat::RGB888;
            break;
        case 32:
            layout.format = NPPixelFormat::RGBA8888;
            break;
        default:
            r3aLog("%s: %u bits per pixel not supported", kWhoDDS, header.bitCount);
            return false;
    }
    // Any one of the three bits is enough to pass.
    if ((header.caps1 & (kCapsComplex | kCapsTexture | kCapsMipmap)) == 0) {
        r3aLog("%s: caps 0x%x describe no texture", kWhoDDS, header.caps1);
        return false;
    }
    if ((header.caps2 & kCaps2Volume) != 0) {
        r3aLog("%s: volume textures not supported", kWhoDDS);
        return false;
    }
    const bool cube = (header.caps2 & kCaps2CubeMap) != 0;
    // The layout carries only a number of faces, not which ones are present, so a partial cube map
    // could not be described to the caller.
    if (cube && (header.caps2 & kCaps2AllFaces) != kCaps2AllFaces) {
        r3aLog("%s: cube map without all six faces", kWhoDDS);
        return false;
    }
    if (!npimage::CheckSize(kWhoDDS, header.width, header.height)) {
        return false;
    }
    layout.faces = cube ? 6 : 1;
    const uint32_t chain = NPPixelBuffer::ComputeMipmapLevels(header.width, header.height);
    // A count of 0 is read as the full chain, and ReadFile then expects the bytes of all its
    // levels. An 8 x 8 image has the chain 8, 4, 2, 1, so a count of 5 is refused below.
    layout.levels = header.mipmapCount == 0 ? chain : header.mipmapCount;
    if (layout.levels > chain) {
        r3aLog("%s: %u mipmap levels for a %u x %u image", kWhoDDS, header.mipmapCount, header.width,
               header.height);
        return false;
    }
    return true;
}

} // namespace

// Offsets count from the magic, so each is 4 more than within the header proper. The jump from 28
// to 76 passes over the reserved words.
NPImageHeaderDDS NPImageHeaderDDS::Parse(const uint8_t* bytes) {
    using npimage::Le32;
    NPImageHeaderDDS header;
    memcpy(header.magic, bytes, 4);
    header.size = Le32(bytes + 4);
    header.flags = Le32(bytes + 8);
    header.height = Le32(bytes + 12);
    header.width = Le32(bytes + 16);
    header.pitch = Le32(bytes + 20);
    header.depth = Le32(bytes + 24);
    header.mipmapCount = Le32(bytes + 28);
    header.formatSize = Le32(bytes + 76);
    header.formatFlags = Le32(bytes + 80);
    header.fourCC = Le32(bytes + 84);
    header.bitCount = Le32(bytes + 88);
    header.redMask = Le32(bytes + 92);
    header.greenMask = Le32(bytes + 96);
    header.blueMask = Le32(bytes + 100);
    header.alphaMask = Le32(bytes + 104);
    header.caps1 = Le32(bytes + 108);
    header.caps2 = Le32(bytes + 112);
    return header;
}

bool NPImageReaderDDS::ReadFileSupport(const std::string& suffix) const {
    return suffix == ".dds" || suffix == ".DDS";
}

std::unique_ptr<NPPixelBuffer> NPImageReaderDDS::ReadFile(NPStream* stream) const {
    NPImageHeaderDDS header;
    DdsLayout layout;
    if (!ReadHeader(stream, header, layout)) {
        return nullptr;
    }
    // Each face's levels in order, faces one after the other: the buffer's own layout.
    const uint64_t bytes =
        npimage::FaceBytes(header.width, header.height, layout.format, layout.levels) * layout.faces;
    // Refuses a short file before memory is taken for it. For a 32-bit 4 x 4 cube map with 3
    // levels the total is (64 + 16 + 4) * 6 = 504 bytes.
    if (stream->Remaining() < bytes) {
        r3aLog("%s: %llu pixel bytes expected, %llu left", kWhoDDS, static_cast<unsigned long long>(bytes),
               static_cast<unsigned long long>(stream->Remaining()));
        return nullptr;
    }
    std::unique_ptr<NPPixelBuffer> image =
        npimage::MakeBuffer(kWhoDDS, header.width, header.height, layout.format, layout.levels, layout.faces);
    // The size comparison guards the single read: a smaller buffer would be overrun, a larger one
    // left partly unfilled. Even 8192 x 8192 at 32 bits with a full chain and six faces comes to
    // about 2.15 billion bytes, so the cast to 32 bits loses nothing.
    if (!image || image->GetDataSize() != bytes ||
        !npimage::ReadExact(stream, image->GetData(), static_cast<uint32_t>(bytes))) {
        return nullptr;
    }
    return image;
}

bool NPImageReaderDDS::ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                                uint32_t& faceCount, bool& hasMipmaps) const {
    NPImageHeaderDDS header;
    DdsLayout layout;
    if (!ReadHeader(stream, header, layout)) {
        return false;
    }
    width = header.width;
    height = header.height;
    format = layout.format;
    faceCount = layout.faces;
    // A count of 0 passes this test because ReadHeader takes it for the full chain; 1 means the
    // base level alone.
    hasMipmaps =
        (header.caps1 & kCapsComplex) != 0 && (header.caps1 & kCapsMipmap) != 0 && header.mipmapCount != 1;
    return true;
}

/*
 * Turns a PVR stream into a pixel buffer in three stages: the fixed header is parsed and checked,
 * the file's size is compared with what the header implies, then the levels are read one after
 * another. ReadFile and ReadHead both go through ReadHeader, so they accept and refuse the same
 * headers and agree on the format to be delivered. A process-wide atomic switch decides whether
 * PVRTC leaves here compressed or as RGBA 8-8-8-8. PVRTC goes through the software decoder or is
 * copied as it stands, while other formats are flipped row by row.
 */
#include "NPImageReaderPVR.h"

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "NPImageBytes.h"
#include "NPPVRTCDecoder.h"
#include "NPPixelBuffer.h"
#include "NPStream.h"
#include "r3aLog.h"

namespace {

constexpr const char* kWhoPVR = "NPImageReaderPVR";

// Atomic because decodes may load it while another thread stores. ReadHeader loads it once per
// file and keeps the outcome in PvrLayout, so a change during a decode cannot mix the two modes.
std::atomic<bool> gDecodePVRTC{true};

struct PvrLayout {
    NPPixelFormat stored;    // as in the file
    NPPixelFormat delivered; // as in the buffer: RGBA 8-8-8-8 for PVRTC decoded in software
    // Already resolved: a header count of 0 has been replaced by the length of the full chain.
    uint32_t levels;
};

bool IsPowerOfTwo(uint32_t v) {
    // Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 96 & 95
    // is 64. Zero would pass that test, hence the separate check.
    return v != 0 && (v & (v - 1)) == 0;
}

// On success the stream stands just past the 52 header bytes, at the first level. On false, header
// and layout may be partly filled and must not be used.
bool ReadHeader(NPStream* stream, NPImageHeaderPVR& header, PvrLayout& layout) {
    uint8_t bytes[NPImageHeaderPVR::kSize];
    if (!npimage::ReadExact(stream, bytes, sizeof(bytes))) {
        r3aLog("%s: header truncated", kWhoPVR);
        return false;
    }
    header = NPImageHeaderPVR::Parse(bytes);
    if (header.magic != NPImageHeaderPVR::kMagic) {
        r3aLog("%s: not a PVR file", kWhoPVR);
        return false;
    }
    layout.stored = NPImageReaderPVR::FormatOfHeader(header);
    if (layout.stored == NPPixelFormat(NPPixelFormat::None)) {
        r3aLog("%s: pixel type %u not supported", kWhoPVR, header.flags & 0xFF);
        return false;
    }
    if (!npimage::CheckSize(kWhoPVR, header.width, header.height)) {
        return false;
    }
    if (layout.stored.IsCompressed() && (!IsPowerOfTwo(header.width) || !IsPowerOfTwo(header.height))) {
        r3aLog("%s: PVRTC image of %u x %u is not a power of two", kWhoPVR, header.width, header.height);
        return false;
    }
    const uint32_t chain = NPPixelBuffer::ComputeMipmapLevels(header.width, header.height);
    // The count includes the full-size level, so 1 means no smaller ones. A count longer than the
    // chain is refused below, since the image has no such levels.
    layout.levels = header.mipmapCount == 0 ? chain : header.mipmapCount;
    if (layout.levels > chain) {
        r3aLog("%s: %u mipmap levels for a %u x %u image", kWhoPVR, header.mipmapCount, header.width,
               header.height);
        return false;
    }
    layout.delivered = layout.stored.IsCompressed() && gDecodePVRTC.load() ? NPPixelFormat::RGBA8888
                                                                           : layout.stored.GetCode();
    return true;
}

} // namespace

// Needs kSize readable bytes and checks nothing; ReadHeader tests the magic. Height comes before
// width in the file.
NPImageHeaderPVR NPImageHeaderPVR::Parse(const uint8_t* bytes) {
    using npimage::Le32;
    NPImageHeaderPVR header;
    header.headerSize = Le32(bytes);
    header.height = Le32(bytes + 4);
    header.width = Le32(bytes + 8);
    header.mipmapCount = Le32(bytes + 12);
    header.flags = Le32(bytes + 16);
    header.dataSize = Le32(bytes + 20);
    header.bitsPerPixel = Le32(bytes + 24);
    header.redMask = Le32(bytes + 28);
    header.greenMask = Le32(bytes + 32);
    header.blueMask = Le32(bytes + 36);
    header.alphaMask = Le32(bytes + 40);
    header.magic = Le32(bytes + 44);
    header.surfaceCount = Le32(bytes + 48);
    return header;
}

NPPixelFormat NPImageReaderPVR::FormatOfHeader(const NPImageHeaderPVR& header) {
    const bool alpha = header.alphaMask != 0;
    // Only the low byte selects the type, so flags of 0x8019 give 0x19, which is 25: PVRTC at 4
    // bits. The alpha mask matters for the two PVRTC types alone.
    switch (header.flags & 0xFF) {
        case 16:
            return NPPixelFormat::RGBA4444;
        case 17:
            return NPPixelFormat::RGBA5551;
        case 18:
            return NPPixelFormat::RGBA8888;
        case 19:
            return NPPixelFormat::RGB565;
        case 21:
            return NPPixelFormat::RGB888;
        case 24:
            return alpha ? NPPixelFormat::PVRTC_RGBA2 : NPPixelFormat::PVRTC_RGB2;
        case 25:
            return alpha ? NPPixelFormat::PVRTC_RGBA4 : NPPixelFormat::PVRTC_RGB4;
        default:
            return NPPixelFormat::None;
    }
}

void NPImageReaderPVR::SetDecodePVRTC(bool decode) {
    gDecodePVRTC.store(decode);
}

bool NPImageReaderPVR::GetDecodePVRTC() {
    return gDecodePVRTC.load();
}

bool NPImageReaderPVR::ReadFileSupport(const std::string& suffix) const {
    return suffix == ".pvr" || suffix == ".PVR";
}

std::unique_ptr<NPPixelBuffer> NPImageReaderPVR::ReadFile(NPStream* stream) const {
    NPImageHeaderPVR header;
    PvrLayout layout;
    if (!ReadHeader(stream, header, layout)) {
        return nullptr;
    }
    // Counted in the stored format, because the delivered one can be far larger: a 256 x 256 level
    // at 4 bits per pixel takes 32768 bytes in the file and 262144 as RGBA. Checking before
    // MakeBuffer means a short file with a large header size costs no pixel allocation.
    const uint64_t bytes = npimage::FaceBytes(header.width, header.height, layout.stored, layout.levels);
    if (stream->Remaining() < bytes) {
        r3aLog("%s: %llu pixel bytes expected, %llu left", kWhoPVR, static_cast<unsigned long long>(bytes),
               static_cast<unsigned long long>(stream->Remaining()));
        return nullptr;
    }
    std::unique_ptr<NPPixelBuffer> image =
        npimage::MakeBuffer(kWhoPVR, header.width, header.height, layout.delivered, layout.levels);
    if (!image) {
        return nullptr;
    }

    if (layout.stored.IsCompressed()) {
        const bool twoBit = layout.stored == NPPixelFormat(NPPixelFormat::PVRTC_RGB2) ||
                            layout.stored == NPPixelFormat(NPPixelFormat::PVRTC_RGBA2);
        if (!layout.delivered.IsCompressed()) {
            const bool opaque = layout.stored == NPPixelFormat(NPPixelFormat::PVRTC_RGB2) ||
                                layout.stored == NPPixelFormat(NPPixelFormat::PVRTC_RGB4);
            // Holds one compressed level at a time and is reused, so its capacity carries over to
            // the smaller levels.
            std::vector<uint8_t> level;
            for (uint32_t i = 0; i < layout.levels; ++i) {
                const uint32_t w = image->GetWidth(i);
                const uint32_t h = image->GetHeight(i);
                try {
                    level.resize(NPPVRTCDecoder::LevelBytes(w, h, twoBit));
                } catch (const std::bad_alloc&) {
                    r3aLog("%s: no memory for PVRTC level %u", kWhoPVR, i);
                    return nullptr;
                }
                if (!npimage::ReadExact(stream, level.data(), static_cast<uint32_t>(level.size())) ||
                    !NPPVRTCDecoder::DecodeLevel(level.data(), w, h, twoBit, opaque,
                                                 image->GetLevelData(i))) {
                    r3aLog("%s: PVRTC level %u unreadable", kWhoPVR, i);
                    return nullptr;
                }
            }
        } else if (image->GetFaceSize() != bytes ||
                   !npimage::ReadExact(stream, image->GetData(), image->GetFaceSize())) {
            // Also reached when the buffer's size differs from the size computed for the file. The
            // single read fills the whole buffer, so the two must match exactly.
            r3aLog("%s: pixel data truncated", kWhoPVR);
            return nullptr;
        }
        return image;
    }

    // Uncompressed levels are stored bottom row first. 16-bit pixels stay in the file's
    // little-endian order, which is the order GL reads them in on the hosts we run on.
    const uint32_t pixelSize = image->GetPixelSize();
    for (uint32_t i = 0; i < layout.levels; ++i) {
        const uint32_t w = image->GetWidth(i);
        const uint32_t h = image->GetHeight(i);
        const uint32_t stride = w * pixelSize;
        uint8_t* level = image->GetLevelData(i);
        for (uint32_t row = 0; row < h; ++row) {
            // Row 0 of the file lands in the last row of the level: with h = 4 the offsets run 3,
            // 2, 1, 0 times the stride. Rows are packed without padding, so a 3-pixel RGB 5-6-5
            // row is 6 bytes.
            if (!npimage::ReadExact(stream, level + static_cast<size_t>(h - 1 - row) * stride, stride)) {
                r3aLog("%s: pixel data truncated", kWhoPVR);
                return nullptr;
            }
        }
    }
    return image;
}

// Consumes the header from the stream, and leaves the outputs untouched when it is refused. The
// format reported is the delivered one, so it depends on the PVRTC switch at the time of the call.
bool NPImageReaderPVR::ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                                uint32_t& faceCount, bool& hasMipmaps) const {
    NPImageHeaderPVR header;
    PvrLayout layout;
    if (!ReadHeader(stream, header, layout)) {
        return false;
    }
    width = header.width;
    height = header.height;
    format = layout.delivered;
    faceCount = 1;
    hasMipmaps = header.mipmapCount > 1;
    return true;
}

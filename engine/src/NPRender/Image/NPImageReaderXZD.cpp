/*
 * Loads uncompressed images whose header gives the size and pixel layout and whose pixels follow
 * unconverted. ReadFile and ReadHead both start with ReadHeader, which consumes the header and
 * checks magic, version, pixel code and size in that order. ReadFile then fills a new buffer
 * straight from the stream, while ReadHead only passes on the header's values. Either call needs
 * the stream to stand at the header's first byte.
 */
#include "NPImageReaderXZD.h"

#include <cstring>

#include "NPImageBytes.h"
#include "NPPixelBuffer.h"
#include "NPStream.h"
#include "r3aLog.h"

namespace {

constexpr const char* kWhoXZD = "NPImageReaderXZD";

// Reads and checks the header; the format is known and the size allowed when it answers true.
bool ReadHeader(NPStream* stream, NPImageHeaderXZD& header, NPPixelFormat& format) {
    uint8_t bytes[NPImageHeaderXZD::kSize];
    if (!npimage::ReadExact(stream, bytes, sizeof(bytes))) {
        r3aLog("%s: header truncated", kWhoXZD);
        return false;
    }
    header = NPImageHeaderXZD::Parse(bytes);
    if (memcmp(header.magic, "DDS ", 4) != 0 || header.version != NPImageHeaderXZD::kVersion) {
        r3aLog("%s: not a texture container (version 0x%08x)", kWhoXZD, header.version);
        return false;
    }
    format = NPImageReaderXZD::FormatOfCode(header.pixelCode);
    // An unknown code would make an image with a size and no pixels, which every user of the
    // buffer would take for a real one.
    if (format == NPPixelFormat(NPPixelFormat::None)) {
        r3aLog("%s: pixel code %u not supported", kWhoXZD, header.pixelCode);
        return false;
    }
    return npimage::CheckSize(kWhoXZD, header.width, header.height);
}

} // namespace

NPImageHeaderXZD NPImageHeaderXZD::Parse(const uint8_t* bytes) {
    NPImageHeaderXZD header;
    // The four magic bytes carry no terminating zero, so ReadHeader compares them with memcmp and
    // a length.
    memcpy(header.magic, bytes, 4);
    // Le32 takes the lowest byte first: 01 00 01 00 gives 0x00010001, the version ReadHeader
    // accepts.
    header.version = npimage::Le32(bytes + 4);
    header.pixelCode = npimage::Le32(bytes + 12);
    header.width = npimage::Le32(bytes + 16);
    header.height = npimage::Le32(bytes + 20);
    return header;
}

NPPixelFormat NPImageReaderXZD::FormatOfCode(uint32_t pixelCode) {
    switch (pixelCode) {
        case 1:
            return NPPixelFormat::L8;
        case 2:
            return NPPixelFormat::RGBA5551;
        case 3:
            return NPPixelFormat::RGB888;
        case 4:
            return NPPixelFormat::RGBA8888;
        default:
            return NPPixelFormat::None;
    }
}

bool NPImageReaderXZD::ReadFileSupport(const std::string& suffix) const {
    return suffix == ".xzd" || suffix == ".XZD";
}

std::unique_ptr<NPPixelBuffer> NPImageReaderXZD::ReadFile(NPStream* stream) const {
    NPImageHeaderXZD header;
    NPPixelFormat format;
    if (!ReadHeader(stream, header, format)) {
        return nullptr;
    }
    const uint64_t bytes = npimage::FaceBytes(header.width, header.height, format, 1);
    // ReadHeader has already consumed the header, so what remains should be pixels. Comparing
    // before MakeBuffer refuses a short file before a buffer is made for the size its header
    // claims.
    if (stream->Remaining() < bytes) {
        r3aLog("%s: %llu pixel bytes expected, %llu left", kWhoXZD, static_cast<unsigned long long>(bytes),
               static_cast<unsigned long long>(stream->Remaining()));
        return nullptr;
    }
    std::unique_ptr<NPPixelBuffer> image = npimage::MakeBuffer(kWhoXZD, header.width, header.height, format);
    // The null test comes first, so GetData is not called when MakeBuffer gave no image.
    if (!image || !npimage::ReadExact(stream, image->GetData(), image->GetLevelSize(0))) {
        return nullptr;
    }
    return image;
}

bool NPImageReaderXZD::ReadHead(NPStream* stream, uint32_t& width, uint32_t& height, NPPixelFormat& format,
                                uint32_t& faceCount, bool& hasMipmaps) const {
    NPImageHeaderXZD header;
    NPPixelFormat headerFormat;
    // The header is read into locals, so a failure leaves the caller's arguments unchanged.
    if (!ReadHeader(stream, header, headerFormat)) {
        return false;
    }
    format = headerFormat;
    width = header.width;
    height = header.height;
    faceCount = 1;
    hasMipmaps = false;
    return true;
}

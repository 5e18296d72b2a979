// Feeds arbitrary bytes to the image readers. The first byte picks the file suffix, and so the
// reader, and whether PVRTC is decoded in software; the rest is the file. Whatever a reader
// accepts must be a consistent buffer within the size limit, and ReadHead must agree with it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NPBinaryStream.h"
#include "NPImageLoader.h"
#include "NPImageReader.h"
#include "NPImageReaderPVR.h"
#include "NPPixelBuffer.h"
#include "r3aLog.h"

namespace {

void Quiet(const char*, void*) {}

const char* const kSuffixes[] = {".xzd", ".pzd", ".png", ".bmp", ".dds", ".pvr", ".jpg", ".gif"};

const NPImageLoader& Loader() {
    static const bool ready = [] {
        r3a::LogSetSink(&Quiet, nullptr);
        NPImageLoader::Init();
        return true;
    }();
    (void)ready;
    return *NPImageLoader::sInstance;
}

void Check(const NPPixelBuffer& image) {
    const uint32_t w = image.GetWidth();
    const uint32_t h = image.GetHeight();
    if (w == 0 || h == 0 || w > NPImageReader::kMaxDimension || h > NPImageReader::kMaxDimension ||
        image.GetData() == nullptr || image.GetLevelCount() == 0 || image.GetFaceCount() == 0 ||
        image.GetDataSize() == 0) {
        abort();
    }
    // Touch both ends of the data: a short allocation shows under the address sanitizer.
    volatile uint8_t first = image.GetData()[0];
    volatile uint8_t last = image.GetData()[image.GetDataSize() - 1];
    (void)first;
    (void)last;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const NPImageLoader& loader = Loader();
    const std::string name = std::string("fuzz") + kSuffixes[data[0] % 8];
    NPImageReaderPVR::SetDecodePVRTC((data[0] & 0x08) == 0);
    const NPImageReader* reader = loader.GetReader(name);
    if (reader == nullptr) {
        abort();
    }
    // An exact-size copy, so that a read past the end is caught.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size - 1]);
    memcpy(bytes.get(), data + 1, size - 1);

    NPBinaryStream stream(static_cast<uint32_t>(size - 1), bytes.get());
    std::unique_ptr<NPPixelBuffer> image = reader->ReadFile(&stream);
    if (image) {
        Check(*image);
    }

    NPBinaryStream head(static_cast<uint32_t>(size - 1), bytes.get());
    uint32_t width = 0, height = 0, faces = 0;
    NPPixelFormat format;
    bool mipmaps = false;
    if (reader->ReadHead(&head, width, height, format, faces, mipmaps) && image &&
        (width != image->GetWidth() || height != image->GetHeight() || format != image->GetFormat() ||
         faces != image->GetFaceCount())) {
        abort();
    }
    return 0;
}

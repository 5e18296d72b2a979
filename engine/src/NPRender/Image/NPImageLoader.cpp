#include "NPImageLoader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "NPFile.h"
#include "NPFileNameHelper.h"
#include "NPImageBytes.h"
#include "NPImageReaderBMP.h"
#include "NPImageReaderDDS.h"
#include "NPImageReaderGIF.h"
#include "NPImageReaderJPG.h"
#include "NPImageReaderPNG.h"
#include "NPImageReaderPVR.h"
#include "NPImageReaderPZD.h"
#include "NPImageReaderXZD.h"
#include "NPPixelBuffer.h"
#include "r3aFile.h"
#include "r3aLog.h"

NPImageLoader* NPImageLoader::sInstance = nullptr;

void NPImageLoader::Init() {
    if (sInstance != nullptr) {
        return;
    }
    sInstance = new NPImageLoader();
    sInstance->AddReader(new NPImageReaderXZD());
    sInstance->AddReader(new NPImageReaderPZD());
    sInstance->AddReader(new NPImageReaderPNG());
    sInstance->AddReader(new NPImageReaderBMP());
    sInstance->AddReader(new NPImageReaderDDS());
    sInstance->AddReader(new NPImageReaderPVR());
    sInstance->AddReader(new NPImageReaderJPG());
    sInstance->AddReader(new NPImageReaderGIF());
}

void NPImageLoader::ShutDown() {
    delete sInstance;
    sInstance = nullptr;
}

NPImageLoader::NPImageLoader() = default;

NPImageLoader::~NPImageLoader() {
    DropPreparedImages();
}

void NPImageLoader::AddReader(NPImageReader* reader) {
    if (reader == nullptr) {
        return;
    }
    for (const auto& existing : mReaders) {
        if (existing.get() == reader) {
            return;
        }
    }
    mReaders.emplace_back(reader);
}

bool NPImageLoader::ReadImageFileSupport(const std::string& fileName) const {
    return GetReader(fileName) != nullptr;
}

const NPImageReader* NPImageLoader::GetReader(const std::string& fileName) const {
    const std::string suffix = NPFileNameHelper::SuffName(fileName);
    for (const auto& reader : mReaders) {
        if (reader->ReadFileSupport(suffix)) {
            return reader.get();
        }
    }
    return nullptr;
}

std::unique_ptr<NPPixelBuffer> NPImageLoader::ReadImageFile(const std::string& fileName) const {
    // A decode that failed ahead on the file this read would open said why already.
    if (std::optional<PreparedQueue::Taken> taken = mPrepared.Take(fileName)) {
        return std::move(taken->thing);
    }
    return DecodeImageFile(fileName);
}

NPImageLoader::PreparedQueue::Made NPImageLoader::DecodeToKeep(const std::string& fileName,
                                                               size_t budgetLeft) const {
    if (budgetLeft == 0) {
        return PreparedQueue::Made::Deferred();
    }
    PreparedQueue::Made made;
    made.thing = DecodeImageFile(fileName);
    made.bytes = made.thing ? made.thing->GetDataSize() : 0;
    return made;
}

bool NPImageLoader::PrepareImageFile(const std::string& fileName) {
    return mPrepared.Has(fileName) ||
           mPrepared.MakeNow(fileName, [this](const std::string& name, size_t budgetLeft) {
               return DecodeToKeep(name, budgetLeft);
           });
}

bool NPImageLoader::PrepareImageFilesAhead(std::vector<std::string> fileNames) {
    return mPrepared.Start(std::move(fileNames), [this](const std::string& fileName, size_t budgetLeft) {
        return DecodeToKeep(fileName, budgetLeft);
    });
}

size_t NPImageLoader::FinishPreparingAhead() {
    return mPrepared.Finish();
}

size_t NPImageLoader::DropPreparedImages() {
    return mPrepared.Drop();
}

namespace {

bool OverUpdateBound(uint32_t width, uint32_t height) {
    return width > r3a::kMaxUpdateTextureSide || height > r3a::kMaxUpdateTextureSide;
}

std::string OverUpdateBoundReason(uint32_t width, uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels, over the " +
           std::to_string(r3a::kMaxUpdateTextureSide) + " x " + std::to_string(r3a::kMaxUpdateTextureSide) +
           " bound of downloaded textures";
}

// The size an image file announces before it is decoded: from its first bytes where the format
// puts it there, else from the reader's own header read. False when neither gives one. The file
// is left at its start.
bool AnnouncedImageSize(const NPImageReader& reader, NPFile& file, uint32_t& width, uint32_t& height) {
    std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(npimage::kMaxHeadBytes, file.Size())));
    const uint32_t got = head.empty() ? 0 : file.Read(head.data(), static_cast<uint32_t>(head.size()));
    file.Seek(0, NPFile::SeekStart);
    bool known = npimage::AnnouncedSize(head.data(), got, width, height);
    if (!known) {
        NPPixelFormat format{};
        uint32_t faces = 0;
        bool mipmaps = false;
        known = reader.ReadHead(&file, width, height, format, faces, mipmaps);
        file.Seek(0, NPFile::SeekStart);
    }
    return known;
}

// One decode through the update folder. A downloaded image larger than any texture the game ships
// is refused before it is decoded where its header tells its size, after it otherwise, and the
// shipped one is read in its place.
std::unique_ptr<NPPixelBuffer> DecodeOnce(const NPImageReader& reader, const std::string& fileName) {
    NPFile file;
    if (!file.Open(fileName, NPFile::OpenRead | NPFile::OpenBinary, R3A_UPDATE_FOLDER)) {
        r3aLog("NPImageLoader: cannot open %s", fileName.c_str());
        return nullptr;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    if (r3a::IsUpdateCopy(file.GetHandle()) && AnnouncedImageSize(reader, file, width, height) &&
        OverUpdateBound(width, height)) {
        file.Close();
        if (!r3a::RefuseUpdateCopy(fileName, OverUpdateBoundReason(width, height)) ||
            !file.Open(fileName, NPFile::OpenRead | NPFile::OpenBinary, R3A_UPDATE_FOLDER)) {
            return nullptr;
        }
    }
    const bool updateCopy = r3a::IsUpdateCopy(file.GetHandle());
    std::unique_ptr<NPPixelBuffer> image = reader.ReadFile(&file);
    file.Close();
    if (!image) {
        r3aLog("NPImageLoader: cannot decode %s", fileName.c_str());
        return nullptr;
    }
    if (updateCopy && OverUpdateBound(image->GetWidth(), image->GetHeight())) {
        const std::string reason = OverUpdateBoundReason(image->GetWidth(), image->GetHeight());
        image.reset();
        return r3a::RefuseUpdateCopy(fileName, reason) ? DecodeOnce(reader, fileName) : nullptr;
    }
    return image;
}

} // namespace

std::unique_ptr<NPPixelBuffer> NPImageLoader::DecodeImageFile(const std::string& fileName) const {
    const NPImageReader* reader = GetReader(fileName);
    if (reader == nullptr) {
        r3aLog("NPImageLoader: no reader for %s", fileName.c_str());
        return nullptr;
    }
    // A downloaded image that does not decode gives way to the shipped one.
    return r3a::ReadWithShippedFallback(fileName, "not a readable image",
                                        [&] { return DecodeOnce(*reader, fileName); });
}

std::unique_ptr<NPPixelBuffer> NPImageLoader::ReadImageStream(const std::string& fileName,
                                                              NPStream* stream) const {
    const NPImageReader* reader = GetReader(fileName);
    if (reader == nullptr) {
        r3aLog("NPImageLoader: no reader for %s", fileName.c_str());
        return nullptr;
    }
    if (stream == nullptr) {
        return nullptr;
    }
    std::unique_ptr<NPPixelBuffer> image = reader->ReadFile(stream);
    if (!image) {
        r3aLog("NPImageLoader: cannot decode %s", fileName.c_str());
    }
    return image;
}

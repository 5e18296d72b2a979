#include "NPImageLoader.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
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

namespace {

// What the update folder's images decoded while a bound is set may still take (SIZE_MAX: no bound).
std::atomic<uint64_t> gUpdatePixelBytesLeft{UINT64_MAX};

// Takes bytes off what the update folder's images may still take; false, taking nothing, when they
// pass it.
bool TakeUpdatePixelBytes(uint64_t bytes) {
    uint64_t left = gUpdatePixelBytesLeft.load();
    do {
        if (left == UINT64_MAX) {
            return true;
        }
        if (bytes > left) {
            return false;
        }
    } while (!gUpdatePixelBytesLeft.compare_exchange_weak(left, left - bytes));
    return true;
}

bool UpdatePixelBytesFit(uint64_t bytes) {
    const uint64_t left = gUpdatePixelBytesLeft.load();
    return left == UINT64_MAX || bytes <= left;
}

std::string OverUpdatePixelsReason(uint32_t width, uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than is left of what the update folder's images may take while the game starts";
}

// The most bytes an image of that size decodes to: four a pixel.
uint64_t DecodedBytesAtMost(uint32_t width, uint32_t height) {
    return static_cast<uint64_t>(width) * height * 4u;
}

} // namespace

std::unique_ptr<NPPixelBuffer> NPImageLoader::ReadImageFile(const std::string& fileName) const {
    // A decode that failed ahead on the file this read would open said why already.
    if (std::optional<PreparedQueue::Taken> taken = mPrepared.Take(fileName)) {
        // What the update folder's images take is counted as their reads take them.
        if (taken->thing && taken->read.kind == r3a::FileStamp::Opened && taken->read.updateCopy &&
            !TakeUpdatePixelBytes(DecodedBytesAtMost(taken->thing->GetWidth(), taken->thing->GetHeight()))) {
            const std::string reason =
                OverUpdatePixelsReason(taken->thing->GetWidth(), taken->thing->GetHeight());
            taken->thing.reset();
            return r3a::RefuseUpdateCopy(fileName, reason) ? DecodeImageFile(fileName) : nullptr;
        }
        return std::move(taken->thing);
    }
    return DecodeImageFile(fileName);
}

NPImageLoader::PreparedQueue::Made NPImageLoader::DecodeToKeep(const std::string& fileName,
                                                               size_t budgetLeft) const {
    // Sized from its header: an image that cannot be kept is not decoded only to be dropped.
    uint64_t announced = 0;
    bool updateCopy = false;
    const bool known = budgetLeft != 0 && AnnouncedBytes(fileName, announced, updateCopy);
    if (budgetLeft == 0 || (known && announced > budgetLeft)) {
        return PreparedQueue::Made::OverBudget();
    }
    // An update copy past what the update folder's images may still take is its read's to refuse.
    if (known && updateCopy && !UpdatePixelBytesFit(announced)) {
        return PreparedQueue::Made::Deferred();
    }
    PreparedQueue::Made made;
    made.thing = DecodeImageFile(fileName, false);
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
std::unique_ptr<NPPixelBuffer> DecodeOnce(const NPImageReader& reader, const std::string& fileName,
                                          bool takeUpdatePixels) {
    NPFile file;
    if (!file.Open(fileName, NPFile::OpenRead | NPFile::OpenBinary, R3A_UPDATE_FOLDER)) {
        r3aLog("NPImageLoader: cannot open %s", fileName.c_str());
        return nullptr;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    const bool announced =
        r3a::IsUpdateCopy(file.GetHandle()) && AnnouncedImageSize(reader, file, width, height);
    if (announced && (OverUpdateBound(width, height) ||
                      (takeUpdatePixels && !TakeUpdatePixelBytes(DecodedBytesAtMost(width, height))))) {
        file.Close();
        const std::string reason = OverUpdateBound(width, height) ? OverUpdateBoundReason(width, height)
                                                                  : OverUpdatePixelsReason(width, height);
        if (!r3a::RefuseUpdateCopy(fileName, reason) ||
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
    if (updateCopy && (OverUpdateBound(image->GetWidth(), image->GetHeight()) ||
                       (takeUpdatePixels && !announced &&
                        !TakeUpdatePixelBytes(DecodedBytesAtMost(image->GetWidth(), image->GetHeight()))))) {
        const std::string reason = OverUpdateBound(image->GetWidth(), image->GetHeight())
                                       ? OverUpdateBoundReason(image->GetWidth(), image->GetHeight())
                                       : OverUpdatePixelsReason(image->GetWidth(), image->GetHeight());
        image.reset();
        return r3a::RefuseUpdateCopy(fileName, reason) ? DecodeOnce(reader, fileName, takeUpdatePixels)
                                                       : nullptr;
    }
    return image;
}

} // namespace

void NPImageLoader::BoundUpdatePixels(size_t bytes) {
    gUpdatePixelBytesLeft.store(bytes == SIZE_MAX ? UINT64_MAX : static_cast<uint64_t>(bytes));
}

bool NPImageLoader::AnnouncedBytes(const std::string& fileName, uint64_t& bytes, bool& updateCopy) const {
    const NPImageReader* reader = GetReader(fileName);
    NPFile file;
    if (reader == nullptr || !file.Open(fileName, NPFile::OpenRead | NPFile::OpenBinary, R3A_UPDATE_FOLDER)) {
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    if (!AnnouncedImageSize(*reader, file, width, height)) {
        return false;
    }
    bytes = DecodedBytesAtMost(width, height);
    updateCopy = r3a::IsUpdateCopy(file.GetHandle());
    return true;
}

std::unique_ptr<NPPixelBuffer> NPImageLoader::DecodeImageFile(const std::string& fileName,
                                                              bool takeUpdatePixels) const {
    const NPImageReader* reader = GetReader(fileName);
    if (reader == nullptr) {
        r3aLog("NPImageLoader: no reader for %s", fileName.c_str());
        return nullptr;
    }
    // A downloaded image that does not decode gives way to the shipped one.
    return r3a::ReadWithShippedFallback(fileName, "not a readable image",
                                        [&] { return DecodeOnce(*reader, fileName, takeUpdatePixels); });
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

#include "NPImageLoader.h"

#include "NPFile.h"
#include "NPFileNameHelper.h"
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

NPImageLoader::~NPImageLoader() = default;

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
    {
        std::lock_guard<std::mutex> lock(mPreparedMutex);
        auto it = mPrepared.find(fileName);
        if (it != mPrepared.end()) {
            std::unique_ptr<NPPixelBuffer> image = std::move(it->second);
            mPreparedBytes -= image->GetDataSize();
            mPrepared.erase(it);
            return image;
        }
    }
    return DecodeImageFile(fileName);
}

bool NPImageLoader::PrepareImageFile(const std::string& fileName) {
    {
        std::lock_guard<std::mutex> lock(mPreparedMutex);
        if (mPrepared.count(fileName) != 0) {
            return true;
        }
        if (mPreparedBytes >= kMaxPreparedBytes) {
            return false;
        }
    }
    std::unique_ptr<NPPixelBuffer> image = DecodeImageFile(fileName);
    if (!image) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mPreparedMutex);
    mPreparedBytes += image->GetDataSize();
    mPrepared[fileName] = std::move(image);
    return true;
}

size_t NPImageLoader::DropPreparedImages() {
    std::lock_guard<std::mutex> lock(mPreparedMutex);
    const size_t count = mPrepared.size();
    mPrepared.clear();
    mPreparedBytes = 0;
    return count;
}

std::unique_ptr<NPPixelBuffer> NPImageLoader::DecodeImageFile(const std::string& fileName) const {
    const NPImageReader* reader = GetReader(fileName);
    if (reader == nullptr) {
        r3aLog("NPImageLoader: no reader for %s", fileName.c_str());
        return nullptr;
    }
    NPFile file;
    if (!file.Open(fileName, NPFile::OpenRead | NPFile::OpenBinary, R3A_UPDATE_FOLDER)) {
        r3aLog("NPImageLoader: cannot open %s", fileName.c_str());
        return nullptr;
    }
    std::unique_ptr<NPPixelBuffer> image = reader->ReadFile(&file);
    file.Close();
    if (!image) {
        r3aLog("NPImageLoader: cannot decode %s", fileName.c_str());
    }
    return image;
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

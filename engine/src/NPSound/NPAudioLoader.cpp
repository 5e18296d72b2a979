/*
 * Chooses a decoder by file suffix and runs it on a freshly opened file. Init registers the WAV
 * and Ogg readers, and Read tries the accepting ones in the order they were added until one
 * succeeds. The whole attempt is a callback given to the shipped-file fallback, so its false
 * result is what reports an unreadable copy. sInstance is null before Init and after ShutDown, and
 * callers have to check for that.
 */
#include "NPAudioLoader.h"

#include "NPAudioReaderOGG.h"
#include "NPAudioReaderWAV.h"
#include "NPFileNameHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

NPAudioLoader* NPAudioLoader::sInstance = nullptr;

void NPAudioLoader::Init() {
    if (sInstance != nullptr) {
        return;
    }
    sInstance = new NPAudioLoader();
    sInstance->AddReader(new NPAudioReaderWAV());
    sInstance->AddReader(new NPAudioReaderOGG());
}

void NPAudioLoader::ShutDown() {
    delete sInstance;
    // Cleared so that a later Init builds a new instance instead of returning early.
    sInstance = nullptr;
}

NPAudioLoader::NPAudioLoader() = default;

NPAudioLoader::~NPAudioLoader() = default;

void NPAudioLoader::AddReader(NPAudioReader* reader) {
    if (reader == nullptr) {
        return;
    }
    for (const auto& existing : mReaders) {
        // Compares pointers, not types: the same object listed twice would be deleted twice.
        if (existing.get() == reader) {
            return;
        }
    }
    mReaders.emplace_back(reader);
}

bool NPAudioLoader::ReadAudioFileSupport(const std::string& path) const {
    const std::string suffix = NPFileNameHelper::SuffName(path);
    for (const auto& reader : mReaders) {
        if (reader->ReadFileSupport(suffix)) {
            return true;
        }
    }
    return false;
}

bool NPAudioLoader::Read(const std::string& path, uint32_t& offset, uint32_t& size, uint32_t& frequency,
                         uint32_t& format, uint32_t& byteRate, uint32_t& channels, uint32_t& codec,
                         uint32_t& bits, std::unique_ptr<char[]>& data, bool load,
                         uint32_t maxSampleBytes) const {
    const std::string suffix = NPFileNameHelper::SuffName(path);
    // A downloaded sound that cannot be read gives way to the shipped one.
    return r3a::ReadWithShippedFallback(path, "not a readable sound", [&] {
        bool accepted = false;
        for (const auto& reader : mReaders) {
            if (!reader->ReadFileSupport(suffix)) {
                continue;
            }
            accepted = true;
            // Opened again for each accepting reader, because Read closes the file it is given
            // even when it fails.
            r3aFile* file = r3aFileOpen(path.c_str(), "rb", R3A_UPDATE_FOLDER);
            if (file == nullptr) {
                r3aLog("NPAudioLoader: cannot open %s", path.c_str());
                return false;
            }
            if (reader->Read(file, offset, size, frequency, format, byteRate, channels, codec, bits, data,
                             load, maxSampleBytes)) {
                return true;
            }
        }
        if (accepted) {
            r3aLog("NPAudioLoader: cannot read %s", path.c_str());
        } else {
            r3aLog("NPAudioLoader: no reader for %s", path.c_str());
        }
        return false;
    });
}

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NPAudioReader.h"
#include "NPObjectRef.h"

/// Hands a sound file to the reader that accepts its suffix. A singleton (sInstance) made by
/// Init and ended by ShutDown.
class NPAudioLoader : public NPObjectRef {
public:
    static NPAudioLoader* sInstance;

    /// Creates the singleton when absent, with the WAV and then the Ogg Vorbis reader.
    static void Init();
    static void ShutDown();

    NPAudioLoader();
    ~NPAudioLoader() override;
    NPAudioLoader(const NPAudioLoader&) = delete;
    NPAudioLoader& operator=(const NPAudioLoader&) = delete;

    /// Appends a reader (taking it over) unless it is in the list already.
    void AddReader(NPAudioReader* reader);
    /// True when some reader accepts the path's suffix.
    bool ReadAudioFileSupport(const std::string& path) const;
    /// Opens path through the update folder and decodes it with the first accepting reader that
    /// succeeds. False (with a log line) for an unsupported suffix, a missing or a bad file, and one
    /// whose samples would take more than maxSampleBytes.
    bool Read(const std::string& path, uint32_t& offset, uint32_t& size, uint32_t& frequency,
              uint32_t& format, uint32_t& byteRate, uint32_t& channels, uint32_t& codec, uint32_t& bits,
              std::unique_ptr<char[]>& data, bool load,
              uint32_t maxSampleBytes = NPAudioReader::kMaxSampleBytes) const;

private:
    std::vector<std::unique_ptr<NPAudioReader>> mReaders;
};

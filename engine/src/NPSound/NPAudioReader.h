#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "NPBase.h"

struct r3aFile;

/// Decodes one kind of sound file into PCM in memory. The outputs are the fields of
/// _r3aSoundInfo; every reader takes over the file it is given and closes it.
class NPAudioReader : public NPBase {
public:
    virtual ~NPAudioReader() = default;

    /// True when the reader accepts files with this suffix (dot included, case as written).
    virtual bool ReadFileSupport(const std::string& suffix) = 0;
    /// Decodes file. With load false only the description is filled. False for a file the reader
    /// cannot read or the sound layer cannot play; data is then left empty.
    virtual bool Read(r3aFile* file, uint32_t& offset, uint32_t& size, uint32_t& frequency, uint32_t& format,
                      uint32_t& byteRate, uint32_t& channels, uint32_t& codec, uint32_t& bits,
                      std::unique_ptr<char[]>& data, bool load) = 0;

    /// Upper bound for the decoded samples of one sound (a few minutes of 44.1 kHz stereo);
    /// sizes come from the file, and a larger one is refused rather than allocated.
    static constexpr uint32_t kMaxSampleBytes = 64u * 1024u * 1024u;
};

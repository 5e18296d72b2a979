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
    /// cannot read or the sound layer cannot play, or whose samples would take more than
    /// maxSampleBytes (at most kMaxSampleBytes); data is then left empty.
    virtual bool Read(r3aFile* file, uint32_t& offset, uint32_t& size, uint32_t& frequency, uint32_t& format,
                      uint32_t& byteRate, uint32_t& channels, uint32_t& codec, uint32_t& bits,
                      std::unique_ptr<char[]>& data, bool load, uint32_t maxSampleBytes) = 0;

    /// Upper bound for the decoded samples of one sound: ten minutes of 48 kHz 16-bit stereo, longer
    /// than any music loop or effect the game plays. Sizes come from the file, and a larger one is
    /// refused rather than allocated.
    static constexpr uint32_t kMaxSampleBytes = 10u * 60u * 48000u * 2u * 2u;
    /// Upper bound for the decoded samples of a sound effect, which stay in memory while it is
    /// registered: thirty seconds of 48 kHz 16-bit stereo, far longer than any effect the game plays.
    static constexpr uint32_t kMaxEffectSampleBytes = 30u * 48000u * 2u * 2u;

    /// Reads up to bytes from file; every reader and the Vorbis hooks read through here, so that
    /// what a sound file costs to read can be counted.
    static size_t ReadFile(r3aFile* file, void* buffer, size_t bytes);
    /// Bytes read from sound files by this process so far.
    static uint64_t BytesRead();
};

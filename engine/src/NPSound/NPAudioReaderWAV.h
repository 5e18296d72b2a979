#pragma once

#include "NPAudioReader.h"

/// RIFF WAVE files with 8- or 16-bit PCM samples, mono or stereo.
class NPAudioReaderWAV : public NPAudioReader {
public:
    bool ReadFileSupport(const std::string& suffix) override;
    bool Read(r3aFile* file, uint32_t& offset, uint32_t& size, uint32_t& frequency, uint32_t& format,
              uint32_t& byteRate, uint32_t& channels, uint32_t& codec, uint32_t& bits,
              std::unique_ptr<char[]>& data, bool load, uint32_t maxSampleBytes) override;
};

#include "NPAudioReaderWAV.h"

#include <algorithm>
#include <cstring>

#include "r3aFile.h"
#include "r3aLog.h"
#include "r3aSound.h"

namespace {

constexpr uint16_t kTagPCM = 0x0001;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr uint32_t kFmtBlockSize = 40;
// Real files carry a handful of chunks (format, facts, text, cue points, samples). A file that
// needs more to reach its samples is padding or hostile, and walking it 8 bytes at a time could
// take minutes.
constexpr int kMaxChunks = 1024;
// The sub-format of an extensible "fmt " chunk that holds integer PCM.
constexpr uint8_t kSubFormatPCM[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct FileCloser {
    r3aFile* file;
    ~FileCloser() { r3aFileClose(file); }
};

bool ReadExactly(r3aFile* file, void* buffer, size_t bytes) {
    return NPAudioReader::ReadFile(file, buffer, bytes) == bytes;
}

struct Fmt {
    uint32_t format = 0;
    uint32_t channels = 0;
    uint32_t frequency = 0;
    uint32_t byteRate = 0;
    uint32_t bits = 0;
};

// The sound layer plays 8- and 16-bit integer samples in one or two channels; anything else would
// come out as noise, so it gets no format (and the file is refused).
Fmt ParseFmt(const uint8_t* block) {
    Fmt fmt;
    const uint16_t tag = U16(block);
    const uint16_t channels = U16(block + 2);
    const uint16_t bits = U16(block + 14);
    fmt.channels = channels;
    fmt.frequency = U32(block + 4);
    fmt.byteRate = U32(block + 8);
    fmt.bits = bits;
    if (tag == kTagExtensible) {
        const uint32_t mask = U32(block + 20);
        if (memcmp(block + 24, kSubFormatPCM, sizeof(kSubFormatPCM)) != 0) {
            r3aLog("NPAudioReaderWAV: extensible sub-format is not integer PCM");
            return fmt;
        }
        if (!((channels == 1 && mask == 4) || (channels == 2 && mask == 3))) {
            r3aLog("NPAudioReaderWAV: %u channels with speaker mask 0x%x are not supported", channels, mask);
            return fmt;
        }
    } else if (tag != kTagPCM) {
        r3aLog("NPAudioReaderWAV: format tag 0x%x is not supported", tag);
        return fmt;
    }
    if (channels != 1 && channels != 2) {
        r3aLog("NPAudioReaderWAV: %u channels are not supported", channels);
        return fmt;
    }
    if (bits != 8 && bits != 16) {
        r3aLog("NPAudioReaderWAV: %u-bit samples are not supported", bits);
        return fmt;
    }
    if (channels == 1) {
        fmt.format = bits == 16 ? R3A_SOUND_FORMAT_MONO16 : R3A_SOUND_FORMAT_MONO8;
    } else {
        fmt.format = bits == 16 ? R3A_SOUND_FORMAT_STEREO16 : R3A_SOUND_FORMAT_STEREO8;
    }
    return fmt;
}

} // namespace

bool NPAudioReaderWAV::ReadFileSupport(const std::string& suffix) {
    return suffix == ".wav" || suffix == ".WAV";
}

bool NPAudioReaderWAV::Read(r3aFile* file, uint32_t& offset, uint32_t& size, uint32_t& frequency,
                            uint32_t& format, uint32_t& byteRate, uint32_t& channels, uint32_t& codec,
                            uint32_t& bits, std::unique_ptr<char[]>& data, bool load,
                            uint32_t maxSampleBytes) {
    FileCloser closer{file};
    offset = size = frequency = format = byteRate = channels = bits = 0;
    codec = R3A_SOUND_CODEC_WAV;
    data.reset();
    if (file == nullptr) {
        return false;
    }
    const int64_t fileSize = r3aFileGetSize(file);
    uint8_t header[12];
    if (fileSize < 12 || !ReadExactly(file, header, sizeof(header)) || memcmp(header, "RIFF", 4) != 0 ||
        memcmp(header + 8, "WAVE", 4) != 0) {
        r3aLog("NPAudioReaderWAV: not a RIFF WAVE file");
        return false;
    }

    // Chunk lengths come from the file: every one is checked against the bytes left, and the walk
    // only ever moves forward, so a hostile length can neither loop nor read past the end.
    Fmt fmt;
    bool fmtSeen = false;
    int64_t dataOffset = 0;
    int64_t dataSize = 0;
    int64_t pos = 12;
    int chunks = 0;
    // The walk ends once the format and the samples are known: what follows them (tags, padding)
    // is not needed, however long it is.
    while (fileSize - pos >= 8 && !(fmtSeen && dataOffset != 0)) {
        if (++chunks > kMaxChunks) {
            r3aLog("NPAudioReaderWAV: more than %d chunks before the samples", kMaxChunks);
            return false;
        }
        uint8_t chunk[8];
        if (r3aFileSeek(file, pos, 0) != 0 || !ReadExactly(file, chunk, sizeof(chunk))) {
            break;
        }
        pos += 8;
        const int64_t length = U32(chunk + 4);
        const int64_t left = fileSize - pos;
        if (memcmp(chunk, "fmt ", 4) == 0) {
            fmtSeen = true;
            if (length <= kFmtBlockSize && length <= left) {
                uint8_t block[kFmtBlockSize] = {};
                if (!ReadExactly(file, block, static_cast<size_t>(length))) {
                    break;
                }
                fmt = ParseFmt(block);
            } else {
                fmt = Fmt{};
                r3aLog("NPAudioReaderWAV: \"fmt \" chunk of %lld bytes is not supported",
                       static_cast<long long>(length));
            }
        } else if (memcmp(chunk, "data", 4) == 0) {
            dataOffset = pos;
            dataSize = length < left ? length : left;
            // A download cut short would play a shortened sound for good; the shipped one serves.
            if (length > left && r3a::IsUpdateCopy(file)) {
                r3aLog("NPAudioReaderWAV: the samples are cut short (%lld of %lld bytes)",
                       static_cast<long long>(left), static_cast<long long>(length));
                return false;
            }
        }
        // A chunk of odd length is followed by one pad byte.
        pos += length + (length & 1);
    }

    frequency = fmt.frequency;
    format = fmt.format;
    byteRate = fmt.byteRate;
    channels = fmt.channels;
    bits = fmt.bits;
    if (format != 0 && dataSize > 0) {
        // The sound layer takes whole frames only.
        const int64_t frameBytes = static_cast<int64_t>(fmt.channels) * (fmt.bits / 8);
        dataSize -= dataSize % frameBytes;
    }
    if (format == 0 || frequency == 0 || dataOffset == 0 || dataSize <= 0) {
        r3aLog("NPAudioReaderWAV: no playable format or no samples");
        return false;
    }
    const uint32_t bound = std::min(maxSampleBytes, NPAudioReader::kMaxSampleBytes);
    if (dataSize > bound || dataOffset > static_cast<int64_t>(UINT32_MAX)) {
        r3aLog("NPAudioReaderWAV: %lld bytes of samples is more than allowed (%u)",
               static_cast<long long>(dataSize), bound);
        return false;
    }
    offset = static_cast<uint32_t>(dataOffset);
    size = static_cast<uint32_t>(dataSize);
    if (!load) {
        return true;
    }
    std::unique_ptr<char[]> samples(new char[size]);
    if (r3aFileSeek(file, dataOffset, 0) != 0 || !ReadExactly(file, samples.get(), size)) {
        r3aLog("NPAudioReaderWAV: cannot read the samples");
        offset = size = 0;
        return false;
    }
    data = std::move(samples);
    return true;
}

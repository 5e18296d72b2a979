/*
 * Decodes an Ogg Vorbis file into a single buffer of 16-bit PCM. Read opens the stream through the
 * r3aFile hooks, then checks layout, rate and length before it allocates anything. The description
 * is filled next, and the samples are decoded only when load is set.
 */
#include "NPAudioReaderOGG.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>

#include "NPAudioVorbisHooks.h"
#include "r3aFile.h"
#include "r3aLog.h"
#include "r3aSound.h"

namespace {

struct StreamCloser {
    OggVorbis_File* vf;
    ~StreamCloser() { ov_clear(vf); }
};

} // namespace

bool NPAudioReaderOGG::ReadFileSupport(const std::string& suffix) {
    return suffix == ".ogg" || suffix == ".OGG";
}

bool NPAudioReaderOGG::Read(r3aFile* file, uint32_t& offset, uint32_t& size, uint32_t& frequency,
                            uint32_t& format, uint32_t& byteRate, uint32_t& channels, uint32_t& codec,
                            uint32_t& bits, std::unique_ptr<char[]>& data, bool load,
                            uint32_t maxSampleBytes) {
    offset = size = frequency = format = byteRate = channels = bits = 0;
    codec = R3A_SOUND_CODEC_OGG;
    data.reset();
    if (file == nullptr) {
        return false;
    }
    OggVorbis_File vf;
    if (ov_open_r3a(file, &vf, nullptr, 0) != 0) {
        // A failed open leaves the file with the caller, and the closer does not exist yet, so it
        // is closed here by hand.
        r3aFileClose(file);
        r3aLog("NPAudioReaderOGG: not an Ogg Vorbis stream");
        return false;
    }
    StreamCloser closer{&vf}; // closes the file too

    // Every link of a chained stream must match the first: the samples go into one buffer played
    // at one rate and layout.
    const vorbis_info* first = ov_info(&vf, 0);
    if (first == nullptr) {
        return false;
    }
    const long links = ov_streams(&vf);
    for (long i = 1; i < links; ++i) {
        const vorbis_info* link = ov_info(&vf, static_cast<int>(i));
        if (link == nullptr || link->channels != first->channels || link->rate != first->rate) {
            r3aLog("NPAudioReaderOGG: chained streams of different layouts are not supported");
            return false;
        }
    }
    if (first->channels != 1 && first->channels != 2) {
        r3aLog("NPAudioReaderOGG: %d channels are not supported", first->channels);
        return false;
    }
    // The limit is 536,870,911, so the byte rate of 16-bit stereo, four times the rate, still fits
    // a signed 32-bit number.
    if (first->rate <= 0 || first->rate > 0x7FFFFFFF / 4) {
        r3aLog("NPAudioReaderOGG: sample rate %ld is not supported", first->rate);
        return false;
    }
    const int64_t frames = ov_pcm_total(&vf, -1);
    const int64_t frameBytes = 2 * static_cast<int64_t>(first->channels);
    // ov_pcm_total gives a negative code on failure, so this catches errors as well as empty
    // streams.
    if (frames <= 0) {
        r3aLog("NPAudioReaderOGG: a length of %lld frames is not supported", static_cast<long long>(frames));
        return false;
    }
    const uint32_t bound = std::min(maxSampleBytes, NPAudioReader::kMaxSampleBytes);
    // Dividing the bound avoids overflow in the product. For an effect in stereo, 5,760,000 / 4
    // allows 1,440,000 frames, and one more is refused. Past this test the size computed below
    // fits 32 bits.
    if (frames > static_cast<int64_t>(bound) / frameBytes) {
        r3aLog("NPAudioReaderOGG: %lld frames decode to more bytes than allowed (%u)",
               static_cast<long long>(frames), bound);
        return false;
    }

    frequency = static_cast<uint32_t>(first->rate);
    channels = static_cast<uint32_t>(first->channels);
    bits = 16;
    format = channels == 1 ? R3A_SOUND_FORMAT_MONO16 : R3A_SOUND_FORMAT_STEREO16;
    byteRate = channels * frequency * 2;
    size = static_cast<uint32_t>(frames * frameBytes);
    if (!load) {
        return true;
    }

    // Zeroed, so a stream that ends early leaves silence rather than old heap contents.
    std::unique_ptr<char[]> samples(new char[size]());
    uint32_t filled = 0;
    int bitstream = 0;
    // One ov_read call usually returns far less than asked, hence the loop. Zero means the end and
    // a negative value an error; both stop it and keep what was decoded so far.
    while (filled < size) {
        const long got =
            ov_read(&vf, samples.get() + filled, static_cast<int>(size - filled), 0, 2, 1, &bitstream);
        if (got <= 0) {
            break;
        }
        filled += static_cast<uint32_t>(got);
    }
    // Cuts a partial frame: in stereo, 10 bytes become 8.
    filled -= filled % static_cast<uint32_t>(frameBytes);
    if (filled == 0) {
        r3aLog("NPAudioReaderOGG: the stream decodes to nothing");
        size = 0;
        return false;
    }
    // Can be smaller than the size a call with load false reports for the same file.
    size = filled;
    data = std::move(samples);
    return true;
}

#pragma once

// Helpers of the sound tests: WAV files built byte by byte from the format's description, PCM
// tones, and the sound device the tests play on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "r3aSound.h"

namespace soundtest {

// Every test process plays on the null output (no sound card, nothing audible), whatever the
// caller's environment asks for; a test that wants another output sets it in a child process.
inline const bool kNullOutput = (setenv("ALSOFT_DRIVERS", "null", 1), true);

inline std::string LE16(uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline std::string LE32(uint32_t v) {
    return LE16(static_cast<uint16_t>(v & 0xFFFF)) + LE16(static_cast<uint16_t>(v >> 16));
}

/// A chunk: four-character id, little-endian length, body, and a pad byte after an odd body.
inline std::string Chunk(const std::string& id, const std::string& body) {
    std::string out = id + LE32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() % 2 == 1) {
        out.push_back('\0');
    }
    return out;
}

/// The 16-byte "fmt " body: tag, channels, rate, byte rate, block align, bits.
inline std::string FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return LE16(tag) + LE16(channels) + LE32(rate) + LE32(rate * align) + LE16(align) + LE16(bits);
}

/// The 40-byte extensible "fmt " body; subFormat 1 is integer PCM, 3 is float.
inline std::string FmtExtensibleBody(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t mask,
                                     uint16_t subFormat) {
    const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return FmtBody(0xFFFE, channels, rate, bits) + LE16(22) + LE16(bits) + LE32(mask) + LE16(subFormat) +
           guidTail;
}

inline std::string Riff(const std::string& chunks) {
    return "RIFF" + LE32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

/// A mono 16-bit sine at 50% level.
inline std::string Tone16(uint32_t rate, double hz, uint32_t frames) {
    std::string pcm;
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = std::sin(2.0 * 3.14159265358979323846 * hz * i / rate) * 16000.0;
        pcm += LE16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v))));
    }
    return pcm;
}

/// A playable mono 16-bit PCM WAV file.
inline std::string ToneWav(uint32_t rate, double hz, uint32_t frames) {
    return Riff(Chunk("fmt ", FmtBody(1, 1, rate, 16)) + Chunk("data", Tone16(rate, hz, frames)));
}

/// A description of in-memory samples (the samples must outlive it).
inline _r3aSoundInfo InfoFor(std::string& pcm, uint32_t rate, int32_t entry) {
    _r3aSoundInfo info{};
    info.data = &pcm[0];
    info.size = static_cast<uint32_t>(pcm.size());
    info.frequency = rate;
    info.format = R3A_SOUND_FORMAT_MONO16;
    info.bits = 16;
    info.channels = 1;
    info.byteRate = rate * 2;
    info.entry = entry;
    info.name = "tone";
    return info;
}

/// The folder of the generated test fixtures (made from data/fixtures.csv by the build).
inline std::string DataDir() {
    return HALVORN_SOUND_FIXTURES;
}

/// Opens the sound layer on the silent null output, which plays in real time without a sound
/// card; skips the test when even that is missing.
#define SOUNDTEST_REQUIRE_DEVICE()                                                                           \
    do {                                                                                                     \
        r3a::SoundSetNoDevice(false);                                                                        \
        if (r3aSoundInitialize() != 0) {                                                                     \
            GTEST_SKIP() << "no sound output device";                                                        \
        }                                                                                                    \
    } while (0)

} // namespace soundtest

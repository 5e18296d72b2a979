/*
 * Plays a short generated tone through the sound layer into a WAV file, then reads that file back
 * and measures the tone's length and pitch. The parent writes the configuration file, a child
 * process plays the tone and reports through its exit code, and the parent parses the result once
 * the child has ended. The two exchange nothing but the files in one folder and that exit code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "NPAudioChannel.h"
#include "NPSoundTestSupport.h"
#include "TestSupport.h"
#include "r3aSound.h"

namespace NPAudioWaveOutputTestCases {

namespace {

using namespace soundtest;

constexpr uint32_t kRate = 22050;
constexpr double kToneHz = 1000.0;
// Multiplying before dividing keeps this exact: 22050 * 3 / 10 is 6615 frames, 0.3 seconds.
constexpr uint32_t kToneFrames = kRate * 3 / 10;

// Runs in a child process: the audio library reads its backend and configuration once per
// process, and this process plays on the null output.
void PlayToneIntoWaveFile(const std::string& conf) {
    // Must precede r3aSoundInitialize. The last argument allows overwriting, which is needed
    // because the test support header has already put "null" here at startup.
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    if (r3aSoundInitialize() != 0) {
        exit(3);
    }
    {
        // info points into pcm, so pcm is declared before the channel and outlives it. The inner
        // block destroys the channel before r3aSoundTerminate runs.
        std::string pcm = Tone16(kRate, kToneHz, kToneFrames);
        _r3aSoundInfo info = InfoFor(pcm, kRate, 1);
        NPAudioChannel channel;
        if (!channel.PrepareAudio(&info)) {
            exit(4);
        }
        channel.Play(false);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Playback runs alongside this loop. The 20 second limit, far above the tone's 0.3
        // seconds, turns a hang into exit code 5.
        while (channel.GetState() != R3A_SOUND_STATE_STOPPED) {
            if (std::chrono::steady_clock::now() > deadline) {
                exit(5);
            }
        }
    }
    r3aSoundTerminate();
    exit(0);
}

// Reads four little-endian bytes; at + 3 must lie inside s. Going through uint8_t stops a byte of
// 0x80 or more from being sign-extended over the others. Bytes 22 56 00 00 give 0x5622, which is
// 22050.
uint32_t U32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

TEST(SoundWaveOutputDeathTest, PlayedToneReachesTheWaveFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this body again up to EXPECT_EXIT; it finds the parent's folder in its
    // environment instead of making one of its own.
    const testsupport::ChildSharedDir folder("HALVORN_WAVE_TEST_DIR");
    const std::string out = folder.Path() + "/out.wav";
    const std::string conf = folder.Path() + "/alsoft.conf";
    std::ofstream(conf)
        << "[general]\nfrequency = 22050\nchannels = mono\nsample-type = int16\n[wave]\nfile = " << out
        << "\n";
    // Returns only after the child has ended, so the file is no longer being written when it is
    // read below.
    EXPECT_EXIT(PlayToneIntoWaveFile(conf), ::testing::ExitedWithCode(0), "");

    std::ifstream in(out, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string wav = ss.str();
    // 44 bytes is the size of the plainest header: 12 for RIFF, 24 for a 16-byte "fmt " chunk and
    // 8 to open "data". Anything longer can hold samples.
    ASSERT_GT(wav.size(), 44u);
    ASSERT_EQ(wav.compare(0, 4, "RIFF"), 0);
    // Walk the chunks to "fmt " and "data".
    uint32_t channels = 0, rate = 0, bits = 0;
    size_t data = 0, dataSize = 0;
    // Starts behind "RIFF", the size and "WAVE". Walking by length lets chunks of other kinds
    // stand before the samples.
    for (size_t pos = 12; pos + 8 <= wav.size();) {
        const uint32_t length = U32(wav, pos + 4);
        if (wav.compare(pos, 4, "fmt ") == 0 && pos + 24 <= wav.size()) {
            // The channel count is 16 bits wide; the mask drops the low half of the rate, which
            // U32 reads along with it.
            channels = U32(wav, pos + 10) & 0xFFFF;
            rate = U32(wav, pos + 12);
            bits = U32(wav, pos + 22) & 0xFFFF;
        } else if (wav.compare(pos, 4, "data") == 0) {
            data = pos + 8;
            // The header may announce more bytes than the file holds; the smaller number keeps
            // sample() inside the string.
            dataSize = std::min<size_t>(length, wav.size() - data);
            break;
        }
        // Chunk bodies are padded to an even length: a body of 5 bytes puts the next chunk 14
        // bytes on.
        pos += 8 + length + (length & 1);
    }
    ASSERT_EQ(bits, 16u);
    ASSERT_GE(channels, 1u);
    ASSERT_GT(data, 0u);
    ASSERT_GT(rate, 0u);

    // The first channel's samples: find the tone, then count its zero crossings.
    const size_t frames = dataSize / (2 * channels);
    auto sample = [&](size_t i) {
        const size_t at = data + i * 2 * channels;
        return static_cast<int>(static_cast<int16_t>(
            static_cast<uint16_t>(static_cast<uint8_t>(wav[at]) | static_cast<uint8_t>(wav[at + 1]) << 8)));
    };
    // These start values make a file without a loud sample fail the first < last check below. The
    // threshold of 2000 is an eighth of the tone's peak of 16000, so silence before and after the
    // tone is left out.
    size_t first = frames, last = 0, crossings = 0;
    for (size_t i = 0; i < frames; ++i) {
        if (std::abs(sample(i)) > 2000) {
            first = std::min(first, i);
            last = i;
        }
    }
    for (size_t i = first + 1; i <= last && i < frames; ++i) {
        if ((sample(i - 1) < 0) != (sample(i) < 0)) {
            ++crossings;
        }
    }
    ASSERT_LT(first, last) << "no tone in " << frames << " frames";
    const double seconds = static_cast<double>(last - first) / rate;
    EXPECT_NEAR(seconds, static_cast<double>(kToneFrames) / kRate, 0.05);
    // A sine changes sign twice per cycle: about 600 crossings in 0.3 seconds give 600 / 2 / 0.3 =
    // 1000 Hz. The check that first is below last has already ruled out a division by zero.
    EXPECT_NEAR(crossings / 2.0 / seconds, kToneHz, kToneHz * 0.05);
}

} // namespace

} // namespace NPAudioWaveOutputTestCases

/*
 * Writes sound files into a fresh bundle folder, reads them back through the engine's file layer
 * and checks either the decoded result or the refusal. WAV files are assembled in code, while
 * valid Ogg streams come from fixtures in the data folder. The first tests call one reader
 * directly and gather its outputs in a single struct; the later ones go through the loader, which
 * picks a reader by suffix and falls back from a bad update copy to the shipped file. Refusals are
 * recognised by fragments of captured log lines. A running count of bytes read shows that padding
 * and oversized samples stay untouched.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "NPAudioLoader.h"
#include "NPAudioReaderOGG.h"
#include "NPAudioReaderWAV.h"
#include "NPSoundTestSupport.h"
#include "TestSupport.h"
#include "r3aAppPath.h"
#include "r3aFile.h"
#include "r3aSound.h"

namespace NPAudioReaderTestCases {

namespace {

using namespace soundtest;

// Gathers the output parameters of one read. The zero defaults give every read the same starting
// point, and data owns the sample bytes, so a result can be returned by value and outlive the
// reader.
struct Decoded {
    bool ok = false;
    uint32_t offset = 0, size = 0, frequency = 0, format = 0, byteRate = 0, channels = 0, codec = 0, bits = 0;
    std::unique_ptr<char[]> data;
};

// Every file goes through the engine's file layer, relative to a bundle in a fresh folder.
class ReaderTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test reads relative to a wrong
    // folder.
    void SetUp() override { ASSERT_TRUE(r3a::SetAppPath(mDir.Path().c_str())); }

    // Reads one bundle file with the given reader under the general sample ceiling, not the
    // tighter one for effects. The open is checked with EXPECT because gtest's ASSERT macros only
    // work in functions that return void.
    Decoded ReadWith(NPAudioReader& reader, const std::string& name) {
        Decoded d;
        r3aFile* file = r3aFileOpen(name.c_str(), "rb", nullptr);
        EXPECT_NE(file, nullptr) << name;
        d.ok = reader.Read(file, d.offset, d.size, d.frequency, d.format, d.byteRate, d.channels, d.codec,
                           d.bits, d.data, true, NPAudioReader::kMaxSampleBytes);
        return d;
    }

    testsupport::TempDir mDir;
    // Being a member, the capture starts before SetUp and collects lines for the whole test.
    testsupport::LogCapture mLog;
};

// ---- WAV -------------------------------------------------------------------------------------

struct WavCase {
    // Becomes the last part of the gtest name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::string bytes;
    bool ok;
    uint32_t format;
    uint32_t frequency;
    // Position in the file of the first sample byte, counted from the start of the RIFF header.
    uint32_t offset;
    std::string samples; // expected sample bytes when ok
    const char* log;     // a fragment of the refusal's log line
};

// Holds no zero byte, since a string built from a literal would end there. Eight bytes are whole
// frames in every accepted format of the table: 8 of mono 8-bit, 4 of stereo 8-bit or mono 16-bit,
// 2 of stereo 16-bit.
const std::string kPcm8 = "\x01\x02\x03\x04\x05\x06\x07\x08";
// Takes 24 bytes, an 8-byte chunk header and a 16-byte body, so samples that directly follow it
// start at 12 + 24 + 8 = 44.
const std::string kFmtMono16 = Chunk("fmt ", FmtBody(1, 1, 22050, 16));

// Offsets without a note follow the same sum: data placed first starts at 12 + 8 = 20, and an
// extensible format with its 40-byte body gives 12 + 48 + 8 = 68. Refused formats still carry
// sample bytes, so that they fail for the format and not for missing samples. In HugeChunkLength
// the junk chunk starts at 36, and 36 + 8 + 0xFFFFFFF8 wraps in 32 bits to 36 again, which would
// make a careless walk revisit the same chunk forever.
std::vector<WavCase> WavCases() {
    return {
        // 12 (RIFF) + 24 (fmt) + 12 (LIST) + 8 (data header) = 56.
        {"ChunkBeforeData", Riff(kFmtMono16 + Chunk("LIST", "INFO") + Chunk("data", kPcm8)), true,
         R3A_SOUND_FORMAT_MONO16, 22050, 56, kPcm8, ""},
        // A 3-byte chunk is followed by a pad byte: 12 + 24 + 8 + 3 + 1 + 8 = 56.
        {"OddChunkPadded", Riff(kFmtMono16 + Chunk("junk", "abc") + Chunk("data", kPcm8)), true,
         R3A_SOUND_FORMAT_MONO16, 22050, 56, kPcm8, ""},
        {"DataBeforeFmt", Riff(Chunk("data", kPcm8) + kFmtMono16), true, R3A_SOUND_FORMAT_MONO16, 22050, 20,
         kPcm8, ""},
        {"Stereo8", Riff(Chunk("fmt ", FmtBody(1, 2, 11025, 8)) + Chunk("data", kPcm8)), true,
         R3A_SOUND_FORMAT_STEREO8, 11025, 44, kPcm8, ""},
        {"ExtensibleStereo16",
         Riff(Chunk("fmt ", FmtExtensibleBody(2, 44100, 16, 3, 1)) + Chunk("data", kPcm8)), true,
         R3A_SOUND_FORMAT_STEREO16, 44100, 68, kPcm8, ""},
        {"ExtensibleMono8", Riff(Chunk("fmt ", FmtExtensibleBody(1, 8000, 8, 4, 1)) + Chunk("data", kPcm8)),
         true, R3A_SOUND_FORMAT_MONO8, 8000, 68, kPcm8, ""},
        // Odd sample bytes of 16-bit audio: only whole frames are kept.
        {"PartialFrameDropped", Riff(kFmtMono16 + Chunk("data", "\x01\x02\x03")), true,
         R3A_SOUND_FORMAT_MONO16, 22050, 44, "\x01\x02", ""},
        // A data chunk that claims more than the file holds is cut at the end of the file.
        {"DataLongerThanFile", Riff(kFmtMono16) + "data" + LE32(1000) + kPcm8, true, R3A_SOUND_FORMAT_MONO16,
         22050, 44, kPcm8, ""},
        {"FmtChunkOf50Bytes",
         Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16) + std::string(34, '\0')) + Chunk("data", kPcm8)), false,
         0, 0, 0, "", "50 bytes"},
        {"SixChannels", Riff(Chunk("fmt ", FmtBody(1, 6, 22050, 16)) + Chunk("data", std::string(24, 'x'))),
         false, 0, 0, 0, "", "6 channels"},
        {"ThreeChannels", Riff(Chunk("fmt ", FmtBody(1, 3, 22050, 16)) + Chunk("data", std::string(12, 'x'))),
         false, 0, 0, 0, "", "3 channels"},
        {"TwentyFourBit", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 24)) + Chunk("data", std::string(6, 'x'))),
         false, 0, 0, 0, "", "24-bit"},
        {"FloatTag", Riff(Chunk("fmt ", FmtBody(3, 1, 22050, 32)) + Chunk("data", kPcm8)), false, 0, 0, 0, "",
         "tag 0x3"},
        {"ExtensibleFloat", Riff(Chunk("fmt ", FmtExtensibleBody(2, 44100, 16, 3, 3)) + Chunk("data", kPcm8)),
         false, 0, 0, 0, "", "sub-format"},
        {"ExtensibleMonoWrongMask",
         Riff(Chunk("fmt ", FmtExtensibleBody(1, 8000, 16, 3, 1)) + Chunk("data", kPcm8)), false, 0, 0, 0, "",
         "speaker mask"},
        {"NoDataChunk", Riff(kFmtMono16), false, 0, 0, 0, "", "no samples"},
        {"EmptyData", Riff(kFmtMono16 + Chunk("data", "")), false, 0, 0, 0, "", "no samples"},
        {"NoFmtChunk", Riff(Chunk("data", kPcm8)), false, 0, 0, 0, "", "no playable format"},
        // A chunk length that would wrap a 32-bit position must end the walk, not loop or seek back.
        {"HugeChunkLength", Riff(kFmtMono16 + "junk" + LE32(0xFFFFFFF8u) + Chunk("data", kPcm8)), false, 0, 0,
         0, "", "no samples"},
        // Zeros read as empty chunks: a file that needs more than 1024 of them to reach its samples is
        // refused rather than walked 8 bytes at a time.
        {"TooManyChunksBeforeData", Riff(kFmtMono16 + std::string(8 * 1100, '\0') + Chunk("data", kPcm8)),
         false, 0, 0, 0, "", "more than 1024 chunks"},
        {"NotRiff", "RIFX" + Riff(kFmtMono16 + Chunk("data", kPcm8)).substr(4), false, 0, 0, 0, "",
         "not a RIFF"},
        {"NotWave", Riff(kFmtMono16).replace(8, 4, "AVI "), false, 0, 0, 0, "", "not a RIFF"},
        {"Truncated", Riff(kFmtMono16).substr(0, 10), false, 0, 0, 0, "", "not a RIFF"},
    };
}

// ReaderTest supplies the gtest fixture and the second base only GetParam, so each case runs in
// its own folder with its own log.
class WavTable : public ReaderTest, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavTable, ReadsOrRefuses) {
    const WavCase& c = GetParam();
    mDir.Write("case.wav", c.bytes);
    NPAudioReaderWAV reader;
    Decoded d = ReadWith(reader, "case.wav");
    // Fatal, because the checks below choose their branch by the expected outcome and would read a
    // missing buffer if the read had failed.
    ASSERT_EQ(d.ok, c.ok);
    if (!c.ok) {
        // A refused read must hand out no buffer, even when the fault was found late in the file.
        EXPECT_EQ(d.data, nullptr);
        EXPECT_TRUE(mLog.Contains(c.log)) << "expected a log line with: " << c.log;
        return;
    }
    EXPECT_EQ(d.format, c.format);
    EXPECT_EQ(d.frequency, c.frequency);
    EXPECT_EQ(d.offset, c.offset);
    EXPECT_EQ(d.codec, R3A_SOUND_CODEC_WAV);
    // The size must match before the bytes are compared, since the next line reads exactly that
    // many from the buffer.
    ASSERT_EQ(d.size, c.samples.size());
    EXPECT_EQ(std::string(d.data.get(), d.size), c.samples);
}

INSTANTIATE_TEST_SUITE_P(Cases, WavTable, ::testing::ValuesIn(WavCases()),
                         [](const ::testing::TestParamInfo<WavCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Reading no more than the format needs ------------------------------------------------------

// Files padded far beyond what their headers describe; none of the padding may be read.
constexpr size_t kPadding = 8u * 1024u * 1024u;
// Leaves room for headers and buffered reads, yet is 128 times smaller than the padding, so a
// reader that ran through the padding would clearly exceed it.
constexpr uint64_t kReadBudget = 64u * 1024u;

TEST_F(ReaderTest, WavReadsOnlyTheDeclaredChunksOfAPaddedFile) {
    mDir.Write("padded.wav", Riff(kFmtMono16 + Chunk("data", kPcm8)) + std::string(kPadding, '\0'));
    NPAudioReaderWAV reader;
    // The counter is shared by all readers and keeps growing, so only the difference across one
    // read means anything.
    const uint64_t before = NPAudioReader::BytesRead();
    Decoded d = ReadWith(reader, "padded.wav");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.offset, 44u);
    EXPECT_EQ(std::string(d.data.get(), d.size), kPcm8);
    EXPECT_LT(NPAudioReader::BytesRead() - before, kReadBudget);
}

// ---- Ogg Vorbis --------------------------------------------------------------------------------

std::string Slurp(const std::string& path) {
    // Reads with the standard library because the fixtures lie outside the test's bundle. A file
    // that cannot be opened yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct OggCase {
    const char* file;
    bool ok;
    uint32_t frequency;
    uint32_t channels;
    uint32_t format;
    // For example 22050 Hz gives 2205 frames, so 4410 bytes in mono; 44100 Hz gives 4410 frames,
    // so 17640 bytes in stereo.
    uint32_t size; // 100 ms of frames x 2 bytes x channels
};

class OggTable : public ReaderTest, public ::testing::WithParamInterface<OggCase> {};

TEST_P(OggTable, DecodesWholeStream) {
    const OggCase& c = GetParam();
    const std::string bytes = Slurp(DataDir() + c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    // The fixture is copied into the bundle because the reader opens it through the engine's file
    // layer.
    mDir.Write(c.file, bytes);
    NPAudioReaderOGG reader;
    Decoded d = ReadWith(reader, c.file);
    ASSERT_EQ(d.ok, c.ok);
    if (!c.ok) {
        // The three-channel fixture is the table's only refused case, so the expected fragment is
        // fixed here. Another kind of refusal would need a log field, as the WAV table has.
        EXPECT_TRUE(mLog.Contains("3 channels"));
        return;
    }
    EXPECT_EQ(d.frequency, c.frequency);
    EXPECT_EQ(d.channels, c.channels);
    EXPECT_EQ(d.format, c.format);
    EXPECT_EQ(d.bits, 16u);
    EXPECT_EQ(d.codec, R3A_SOUND_CODEC_OGG);
    // The samples are decoded into memory, so unlike a WAV's they have no position in the file.
    EXPECT_EQ(d.offset, 0u);
    EXPECT_EQ(d.byteRate, c.frequency * c.channels * 2);
    ASSERT_EQ(d.size, c.size);
    // A half-level sine decodes to little-endian signed samples near +-16000 in every channel.
    for (uint32_t ch = 0; ch < c.channels; ++ch) {
        int peak = 0;
        // Samples are interleaved, two bytes for each channel in turn. In stereo, channel 1 starts
        // at byte 2 and steps by 4, reading bytes 2-3, 6-7 and so on.
        for (uint32_t i = ch * 2; i + 1 < d.size; i += 2 * c.channels) {
            const auto lo = static_cast<uint8_t>(d.data[i]);
            const auto hi = static_cast<uint8_t>(d.data[i + 1]);
            // The bytes are joined unsigned and only then read as signed: 0x80 and 0xC1 make
            // 0xC180, or 49536, which becomes -16000.
            const int v = static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
            peak = std::max(peak, std::abs(v));
        }
        // The bounds are wide because Vorbis is lossy. A silent channel fails the lower one and a
        // nearly full-scale one the upper.
        EXPECT_GT(peak, 12000) << "channel " << ch;
        EXPECT_LT(peak, 20000) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, OggTable,
    ::testing::Values(OggCase{"mono22050.ogg", true, 22050, 1, R3A_SOUND_FORMAT_MONO16, 4410},
                      OggCase{"stereo44100.ogg", true, 44100, 2, R3A_SOUND_FORMAT_STEREO16, 17640},
                      OggCase{"three22050.ogg", false, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<OggCase>& info) {
        // gtest names may not contain a dot, so mono22050.ogg becomes mono22050.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST_F(ReaderTest, OggRefusesBrokenStreams) {
    const std::string good = Slurp(DataDir() + "mono22050.ogg");
    mDir.Write("garbage.ogg", "OggS but not really a stream");
    // Starts as a genuine stream and then breaks off, so the signature alone must not be enough
    // for success.
    mDir.Write("cut.ogg", good.substr(0, 200));
    mDir.Write("empty.ogg", "");
    NPAudioReaderOGG reader;
    for (const char* name : {"garbage.ogg", "cut.ogg", "empty.ogg"}) {
        Decoded d = ReadWith(reader, name);
        EXPECT_FALSE(d.ok) << name;
        EXPECT_EQ(d.data, nullptr) << name;
    }
}

TEST_F(ReaderTest, OggWithTrailingPaddingDecodesAsWithoutIt) {
    const std::string good = Slurp(DataDir() + "mono22050.ogg");
    ASSERT_FALSE(good.empty());
    mDir.Write("plain.ogg", good);
    mDir.Write("padded.ogg", good + std::string(kPadding, '\0'));
    NPAudioReaderOGG reader;
    Decoded plain = ReadWith(reader, "plain.ogg");
    // Taken after the plain read, so that only the padded file's bytes are counted.
    const uint64_t before = NPAudioReader::BytesRead();
    Decoded padded = ReadWith(reader, "padded.ogg");
    ASSERT_TRUE(plain.ok);
    ASSERT_TRUE(padded.ok);
    ASSERT_EQ(padded.size, plain.size);
    EXPECT_EQ(std::string(padded.data.get(), padded.size), std::string(plain.data.get(), plain.size));
    // The decoder reads the pages it needs (some more than once); the padding is never read.
    EXPECT_LT(NPAudioReader::BytesRead() - before, 4 * good.size() + kReadBudget);
}

// ---- Loader ------------------------------------------------------------------------------------

class LoaderTest : public ReaderTest {
protected:
    // The base sets the app path first; Init then has to run before a test uses sInstance.
    void SetUp() override {
        ReaderTest::SetUp();
        NPAudioLoader::Init();
    }
    void TearDown() override { NPAudioLoader::ShutDown(); }
};

TEST_F(LoaderTest, SuffixDecidesTheReader) {
    // None of these files exists, so the answer can rest on the name alone. The suffix counts from
    // the last dot, past dots in folder names, and is accepted all in lower case or all in upper
    // case but not mixed.
    struct {
        const char* path;
        bool supported;
    } cases[] = {{"a.wav", true},  {"a.WAV", true},  {"a.ogg", true}, {"dir.x/a.OGG", true}, {"a.Ogg", false},
                 {"a.Wav", false}, {"a.mp3", false}, {"wav", false},  {"a.ogg.bak", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(NPAudioLoader::sInstance->ReadAudioFileSupport(c.path), c.supported) << c.path;
    }
}

TEST_F(LoaderTest, ReadsThroughTheUpdateFolderAndReportsFailures) {
    mDir.Write("Sound/tone.wav", ToneWav(22050, 440, 100));
    mDir.Write("Sound/bad.wav", "not a wave file");
    Decoded d;
    EXPECT_TRUE(NPAudioLoader::sInstance->Read("Sound/tone.wav", d.offset, d.size, d.frequency, d.format,
                                               d.byteRate, d.channels, d.codec, d.bits, d.data, true));
    // 100 mono frames of 2 bytes each.
    EXPECT_EQ(d.size, 200u);
    EXPECT_EQ(d.format, R3A_SOUND_FORMAT_MONO16);
    // Three ways to fail: no such file, a file that does not parse, and a suffix without a reader.
    // Each must leave a log line that names its path.
    for (const char* path : {"Sound/missing.wav", "Sound/bad.wav", "Sound/tone.mp3"}) {
        Decoded f;
        EXPECT_FALSE(NPAudioLoader::sInstance->Read(path, f.offset, f.size, f.frequency, f.format, f.byteRate,
                                                    f.channels, f.codec, f.bits, f.data, true))
            << path;
        EXPECT_TRUE(mLog.Contains(path)) << path;
    }
}

// The offset of the last Ogg page of a stream: cutting there leaves whole pages only, a stream
// that still decodes, only shorter.
size_t LastOggPage(const std::string& ogg) {
    // Every Ogg page begins with these four bytes, so the last match marks the start of the last
    // page.
    return ogg.rfind("OggS");
}

// A downloaded sound that does not read (damaged) or was cut short (a WAV's samples, an Ogg stream
// at a page boundary) gives way to the shipped one, with a line naming the file.
TEST_F(LoaderTest, AnUnusableUpdateCopyGivesWayToTheShippedSound) {
    const std::string wav = ToneWav(22050, 440, 100);
    const std::string ogg = Slurp(DataDir() + "mono22050.ogg");
    // A last page at offset 0 would mean a single-page stream, and cutting there would leave an
    // empty file instead of a shorter stream.
    ASSERT_GT(LastOggPage(ogg), 0u);
    struct Case {
        const char* what;
        const char* file;
        std::string updated;
        // Tells which copy was read: the WAV cut by 100 bytes still holds 100 bytes of samples, so
        // a size of 200 can only come from the shipped file.
        uint32_t shippedSize;
    };
    const Case cases[] = {
        {"damaged wav", "Sound/a.wav", "RIFF" + std::string(60, '\x7f'), 200},
        {"wav cut inside its samples", "Sound/a.wav", wav.substr(0, wav.size() - 100), 200},
        {"damaged ogg", "Sound/a.ogg", "OggS" + std::string(200, '\x33'), 4410},
        {"ogg cut at a page boundary", "Sound/a.ogg", ogg.substr(0, LastOggPage(ogg)), 4410},
    };
    for (const Case& c : cases) {
        // A new sandbox for each case keeps one case's update copy and list out of the next.
        testsupport::FileSandbox sandbox(false);
        sandbox.Bundle().Write("Sound/a.wav", wav);
        sandbox.Bundle().Write("Sound/a.ogg", ogg);
        sandbox.Home().Write(std::string("Library/Caches/Upgrade/") + c.file, c.updated);
        sandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", std::string(c.file) + "\n");
        // Started only after both folders and the list are written, and shut down at the end of
        // each round.
        r3aFileInit();
        testsupport::LogCapture log;
        Decoded d;
        EXPECT_TRUE(NPAudioLoader::sInstance->Read(c.file, d.offset, d.size, d.frequency, d.format, d.byteRate,
                                                   d.channels, d.codec, d.bits, d.data, true))
            << c.what;
        EXPECT_EQ(d.size, c.shippedSize) << c.what;
        EXPECT_TRUE(log.Contains(std::string("the update folder's ") + c.file +
                                 " is refused (not a readable sound); the shipped copy is read"))
            << c.what;
        r3a::FileShutdown();
    }
}

// A file really holding more samples than any sound may have: refused from its header, before a
// byte of samples is read or allocated, with a log line naming the file. The file is sparse, so it
// costs no disk.
TEST_F(LoaderTest, SamplesOverTheCeilingAreRefusedUnread) {
    // Just one 16-bit sample over the ceiling, so the test pins the limit itself.
    const uint32_t declared = NPAudioReader::kMaxSampleBytes + 2;
    const std::string head = Riff(kFmtMono16) + "data" + LE32(declared);
    const std::string path = mDir.Write("Sound/huge.wav", head);
    // Extends the file to the full length its header declares. Without this the data chunk would
    // be cut at the end of the file, leaving no samples, and the ceiling would never be tested.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(head.size() + declared)), 0);
    const uint64_t before = NPAudioReader::BytesRead();
    Decoded d;
    EXPECT_FALSE(NPAudioLoader::sInstance->Read("Sound/huge.wav", d.offset, d.size, d.frequency, d.format,
                                                d.byteRate, d.channels, d.codec, d.bits, d.data, true));
    EXPECT_EQ(d.data, nullptr);
    EXPECT_LT(NPAudioReader::BytesRead() - before, kReadBudget);
    EXPECT_TRUE(mLog.Contains("more than allowed"));
    EXPECT_TRUE(mLog.Contains("Sound/huge.wav"));
}

TEST_F(LoaderTest, AddReaderKeepsOneOfEach) {
    // A loader built directly starts without readers, unlike the shared instance, which is why
    // .ogg is still unsupported below.
    NPAudioLoader loader;
    auto* reader = new NPAudioReaderWAV();
    loader.AddReader(reader);
    // The same pointer is added again on purpose. The test never deletes the reader but leaves it
    // to the loader, so a second entry for it could mean destroying it twice.
    loader.AddReader(reader);
    EXPECT_TRUE(loader.ReadAudioFileSupport("x.wav"));
    EXPECT_FALSE(loader.ReadAudioFileSupport("x.ogg"));
}

} // namespace

} // namespace NPAudioReaderTestCases

/*
 * Runs scripted sequences of writes, reads, seeks and cleans on NPBufferStream and on a plain
 * vector that models it. Each Case holds the steps and the position, size and capacity expected
 * after the last one. Reads are compared as they happen, the counts at the end, and then the whole
 * remaining content is read back, so a fault in chunk handling shows even if the counts agree. The
 * model has to follow the stream's rules for ignored seeks and dropped chunks, or the two drift
 * apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "NPBufferStream.h"

namespace NPBufferStreamTestCases {

namespace {

using HalvornGame::NPBufferStream;

enum class Op { Write, Read, Seek, Clean, Clear };

struct Step {
    Op op;
    uint32_t n = 0;
};

// The three numbers are the stream's state after the last step. Capacity is counted in whole
// chunks, with at least one kept: 10000 bytes need three chunks of 4096, which is 12288.
struct Case {
    const char* name;
    std::vector<Step> steps;
    uint32_t position;
    uint32_t size;
    uint32_t capacity;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Every byte written is its index in the whole sequence written, modulo a prime, so a byte copied
// from the wrong block or offset shows. The model is the stream's bytes as they should be.
struct Model {
    std::vector<uint8_t> bytes;
    uint32_t position = 0;
    // Counts bytes over the whole case and is not set back by Seek, Clean or Clear. An overwrite
    // therefore carries new values: after 100 bytes, a write at 50 starts with 100, not 50.
    uint32_t written = 0;
};

class NPBufferStreamTest : public ::testing::TestWithParam<Case> {};

TEST_P(NPBufferStreamTest, KeepsItsBytesAndCounts) {
    NPBufferStream stream;
    Model model;
    for (const Step& step : GetParam().steps) {
        switch (step.op) {
            case Op::Write: {
                // Three zero bytes stand in front of the data, so a stream that ignored the source
                // offset would store them and fail the comparison.
                std::vector<uint8_t> source(step.n + 3);
                for (uint32_t i = 0; i < step.n; ++i) {
                    // 251 does not divide the chunk size, so equal offsets in neighbouring chunks
                    // differ: byte 0 is 0, byte 4096 is 80.
                    source[i + 3] = static_cast<uint8_t>((model.written + i) % 251);
                }
                model.written += step.n;
                stream.WriteBytes(source.data(), 3, step.n);
                // Grows only when the write ends past the current size. Ten bytes written at 50 of
                // 100 leave the size at 100.
                if (model.bytes.size() < model.position + step.n) {
                    model.bytes.resize(model.position + step.n);
                }
                std::copy(source.begin() + 3, source.end(), model.bytes.begin() + model.position);
                model.position += step.n;
                break;
            }
            case Op::Read: {
                // The 0xEE filling shows whether the stream wrote past the bytes it had. With 10
                // bytes left and 50 asked for, the last 40 must still be 0xEE.
                std::vector<uint8_t> out(step.n + 5, 0xEE);
                uint32_t remaining = stream.ReadBytes(out.data(), 5, step.n);
                uint32_t copied = std::min<uint32_t>(step.n, model.bytes.size() - model.position);
                EXPECT_EQ(std::vector<uint8_t>(out.begin() + 5, out.begin() + 5 + copied),
                          std::vector<uint8_t>(model.bytes.begin() + model.position,
                                               model.bytes.begin() + model.position + copied));
                EXPECT_EQ(std::vector<uint8_t>(out.begin() + 5 + copied, out.end()),
                          std::vector<uint8_t>(step.n - copied, 0xEE));
                model.position += copied;
                EXPECT_EQ(remaining, model.bytes.size() - model.position);
                break;
            }
            case Op::Seek:
                stream.setPosition(step.n);
                // A seek past the size is ignored by the stream, so the model keeps its position
                // too; a seek to exactly the size is taken.
                if (step.n <= model.bytes.size()) {
                    model.position = step.n;
                }
                break;
            case Op::Clean: {
                // Only whole chunks in front of the position go. At position 9000 that is 2 * 4096
                // = 8192 bytes, leaving position 808 and size 1808; at 4095 nothing goes.
                uint32_t dropped = model.position / NPBufferStream::kChunkSize * NPBufferStream::kChunkSize;
                model.bytes.erase(model.bytes.begin(), model.bytes.begin() + dropped);
                model.position -= dropped;
                stream.UselessClean();
                break;
            }
            case Op::Clear:
                model.bytes.clear();
                model.position = 0;
                stream.Clear();
                break;
        }
    }
    const Case& c = GetParam();
    EXPECT_EQ(stream.getPosition(), c.position);
    EXPECT_EQ(stream.getSize(), c.size);
    EXPECT_EQ(stream.getRemaining(), c.size - c.position);
    EXPECT_EQ(stream.getCapacity(), c.capacity);
    // What is left reads back as written.
    ASSERT_EQ(model.bytes.size(), stream.getSize());
    std::vector<uint8_t> all(stream.getSize());
    // The counts above must be checked first, since this rewind and the read move the position.
    stream.setPosition(0);
    EXPECT_EQ(stream.ReadBytes(all.data(), 0, stream.getSize()), 0u);
    EXPECT_EQ(all, model.bytes);
}

const Case kCases[] = {
    {"Empty", {}, 0, 0, 4096},
    {"TenThousandBytesMakeThreeChunks", {{Op::Write, 10000}}, 10000, 10000, 12288},
    {"ReadNineThousandThenClean",
     {{Op::Write, 10000}, {Op::Seek, 0}, {Op::Read, 9000}, {Op::Clean}},
     808,
     1808,
     4096},
    {"ExactChunkNeedsNoSecond", {{Op::Write, 4096}}, 4096, 4096, 4096},
    {"OneByteMoreNeedsASecond", {{Op::Write, 4096}, {Op::Write, 1}}, 4097, 4097, 8192},
    {"PiecesAcrossChunkEdges",
     {{Op::Write, 1000},
      {Op::Write, 3100},
      {Op::Write, 5000},
      {Op::Seek, 0},
      {Op::Read, 777},
      {Op::Read, 4000}},
     4777,
     9100,
     12288},
    {"SeekBeyondSizeIgnored", {{Op::Write, 100}, {Op::Seek, 40}, {Op::Seek, 101}}, 40, 100, 4096},
    {"SeekToSizeTaken", {{Op::Write, 100}, {Op::Seek, 0}, {Op::Seek, 100}}, 100, 100, 4096},
    {"ReadPastEndCopiesWhatIsThere", {{Op::Write, 100}, {Op::Seek, 90}, {Op::Read, 50}}, 100, 100, 4096},
    {"OverwriteInsideKeepsSize", {{Op::Write, 100}, {Op::Seek, 50}, {Op::Write, 10}}, 60, 100, 4096},
    {"OverwritePastEndGrows", {{Op::Write, 4000}, {Op::Seek, 3000}, {Op::Write, 2000}}, 5000, 5000, 8192},
    {"CleanBeforeAWholeChunkKeepsAll", {{Op::Write, 5000}, {Op::Seek, 4095}, {Op::Clean}}, 4095, 5000, 8192},
    {"CleanOfEverythingReadKeepsOneChunk",
     {{Op::Write, 8192}, {Op::Seek, 0}, {Op::Read, 8192}, {Op::Clean}},
     0,
     0,
     4096},
    {"WritesAfterCleanGoOnAtTheEnd",
     {{Op::Write, 10000}, {Op::Seek, 0}, {Op::Read, 9000}, {Op::Clean}, {Op::Seek, 1808}, {Op::Write, 7000}},
     8808,
     8808,
     12288},
    {"ClearLeavesOneEmptyChunk", {{Op::Write, 20000}, {Op::Clear}}, 0, 0, 4096},
    {"ZeroByteWriteChangesNothing", {{Op::Write, 10}, {Op::Write, 0}}, 10, 10, 4096},
};

INSTANTIATE_TEST_SUITE_P(Cases, NPBufferStreamTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The case name becomes part of the test name, so it must be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

} // namespace

} // namespace NPBufferStreamTestCases

/*
 * Checks how SormReadBuf decodes a byte block: big-endian integers, raw bytes and counted strings.
 * Each test wraps prepared bytes in a reader, calls read methods that fill an output argument, and
 * compares the return code, the output and the cursor. A read returns 0 and moves the cursor on
 * success, or returns a negative code and leaves it in place; reads given an explicit offset do
 * not move it. The last test feeds the reader from SormWriteBuf, so both sides must agree on the
 * format.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SormReadBuf.h"
#include "SormWriteBuf.h"

namespace SormReadBufTestCases {

namespace {

using vorl2_sorm::SormReadBuf;
using vorl2_sorm::SormWriteBuf;
using Bytes = std::vector<uint8_t>;

// Hand-built wire bytes, read back width by width.
TEST(SormReadBuf, ReadsEveryWidthBigEndian) {
    // Laid out as 1 + 2 + 4 + 8 + 2 + 2 = 19 bytes. The reads below must keep this order, since
    // each starts where the one before it stopped.
    const Bytes wire = {0xAB, 0x12, 0x34, 0x12, 0x34, 0x56, 0x78, 0x01, 0x02, 0x03,
                        0x04, 0x05, 0x06, 0x07, 0x08, 'x',  'y',  0xFF, 0xFE};
    SormReadBuf buf(wire.data(), static_cast<uint32_t>(wire.size()));
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    char raw[2] = {};
    ASSERT_EQ(buf.readUInt8(u8), 0);
    ASSERT_EQ(buf.readUInt16(u16), 0);
    ASSERT_EQ(buf.readUInt32(u32), 0);
    ASSERT_EQ(buf.readUInt64(u64), 0);
    ASSERT_EQ(buf.readBytes(raw, 2), 0);
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(u64, 0x0102030405060708ull);
    EXPECT_EQ(std::string(raw, 2), "xy");
    // 17 of the 19 bytes are used up, which leaves the FF FE pair for the signed read.
    EXPECT_EQ(buf.getLeftSize(), 2u);
    // Signed fields share the unsigned reads: two's complement on the wire.
    ASSERT_EQ(buf.readUInt16(u16), 0);
    // 0xFFFE is 65534 unsigned, and 65534 - 65536 = -2 as a 16-bit signed value.
    EXPECT_EQ(static_cast<int16_t>(u16), -2);
    EXPECT_EQ(buf.getLeftSize(), 0u);
}

TEST(SormReadBuf, PositionedReadsLeaveTheCursor) {
    const Bytes wire = {0x10, 0x20, 0x30, 0x40, 0x50};
    SormReadBuf buf(wire.data(), static_cast<uint32_t>(wire.size()));
    ASSERT_EQ(buf.setPosition(2), 0);
    uint8_t u8 = 0;
    uint32_t u32 = 0;
    EXPECT_EQ(buf.readUInt8(u8, 4), 0);
    EXPECT_EQ(u8, 0x50);
    // Offset 1 is the last place a four-byte read fits in five bytes; offset 2 below would need a
    // sixth.
    EXPECT_EQ(buf.readUInt32(u32, 1), 0);
    EXPECT_EQ(u32, 0x20304050u);
    EXPECT_EQ(buf.getPosition(), 2u);
    EXPECT_EQ(buf.readUInt8(u8, 5), -2);
    EXPECT_EQ(buf.readUInt32(u32, 2), -2);
    EXPECT_EQ(buf.readUInt32(u32, 6), -2);
    // 0xFFFFFFFE + 4 wraps round to 2 in 32 bits, so a bounds check that simply added offset and
    // width would let this through.
    EXPECT_EQ(buf.readUInt32(u32, 0xFFFFFFFEu), -2);
    // The failed reads must not have touched their outputs, which still hold the values from the
    // good reads above.
    EXPECT_EQ(u8, 0x50);
    EXPECT_EQ(u32, 0x20304050u);
    EXPECT_EQ(buf.setPosition(6), -2);
    EXPECT_EQ(buf.getPosition(), 2u);
}

// Each read one byte short: -2 (or -8 for a null destination), the cursor kept.
TEST(SormReadBuf, FailedReadsLeaveThePosition) {
    struct Case {
        const char* name;
        // Bytes that remain after the cursor once it stands at 2.
        uint32_t left;
        std::function<int32_t(SormReadBuf&)> read;
        int32_t code;
    };
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    uint8_t raw[4] = {};
    const Case cases[] = {
        {"u8", 0, [&](SormReadBuf& b) { return b.readUInt8(u8); }, -2},
        {"u16", 1, [&](SormReadBuf& b) { return b.readUInt16(u16); }, -2},
        {"u32 with 3 left", 3, [&](SormReadBuf& b) { return b.readUInt32(u32); }, -2},
        {"u64", 7, [&](SormReadBuf& b) { return b.readUInt64(u64); }, -2},
        {"bytes", 3, [&](SormReadBuf& b) { return b.readBytes(raw, 4); }, -2},
        {"null destination", 8, [](SormReadBuf& b) { return b.readBytes(nullptr, 1); }, -8},
        {"null destination, no bytes", 8, [](SormReadBuf& b) { return b.readBytes(nullptr, 0); }, -8},
    };
    // Larger than the longest reader used here (2 + 8 bytes), so it is the length given to the
    // reader that stops a read, not the end of the vector.
    const Bytes wire(16, 0x77);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SormReadBuf buf(wire.data(), 2 + c.left);
        ASSERT_EQ(buf.setPosition(2), 0);
        EXPECT_EQ(c.read(buf), c.code);
        EXPECT_EQ(buf.getPosition(), 2u);
        EXPECT_EQ(buf.getLeftSize(), c.left);
    }
}

// String fields: a big-endian count, then the text and its one NUL, checked against the limit.
TEST(SormReadBuf, StringRules) {
    struct Case {
        const char* name;
        Bytes wire;
        uint32_t limit;
        int32_t code;
        std::string text; // the field's text on success
    };
    // Takes the count apart from the body so that the two can disagree, as in a count of 65 with
    // only 10 bytes behind it.
    auto withCount = [](uint32_t count, Bytes body) {
        Bytes b;
        b.reserve(4 + body.size());
        for (int shift = 24; shift >= 0; shift -= 8) {
            b.push_back(uint8_t(count >> shift));
        }
        for (uint8_t byte : body) {
            b.push_back(byte);
        }
        return b;
    };
    // The two cases with count 65 fix the order of the checks: missing bytes give -2 before the
    // limit is considered, and -3 appears only when all 65 bytes are there. The huge count gives
    // -2 for the same reason.
    const Case cases[] = {
        {"abc", {0, 0, 0, 4, 'a', 'b', 'c', 0}, 64, 0, "abc"},
        {"only a NUL is the empty text", withCount(1, {0}), 64, 0, ""},
        {"count equal to the limit", withCount(4, {'x', 'y', 'z', 0}), 4, 0, "xyz"},
        {"count 65, limit 64, 65 bytes there", withCount(65, Bytes(65, 'a')), 64, -3, ""},
        {"count 65, limit 64, 10 bytes there", withCount(65, Bytes(10, 'a')), 64, -2, ""},
        {"count 0", withCount(0, {}), 64, -4, ""},
        {"NUL before the end", withCount(5, {'a', 'b', 0, 'c', 0}), 64, -5, ""},
        {"no NUL", withCount(3, {'a', 'b', 'c'}), 64, -5, ""},
        {"count cut short", {0, 0, 0}, 64, -2, ""},
        {"huge count", withCount(0xFFFFFFFFu, {'a', 0}), 64, -2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One byte already read ahead of the field.
        Bytes wire(1 + c.wire.size(), 0xCC);
        std::copy(c.wire.begin(), c.wire.end(), wire.begin() + 1);
        SormReadBuf buf(wire.data(), static_cast<uint32_t>(wire.size()));
        ASSERT_EQ(buf.setPosition(1), 0);
        // One char longer than the limit and filled with '#', so a failed read that stores
        // anything, even just past the limit, is noticed.
        std::vector<char> field(c.limit + 1, '#');
        EXPECT_EQ(buf.readString(field.data(), c.limit), c.code);
        if (c.code == 0) {
            EXPECT_EQ(std::string(field.data()), c.text);
            // Count, text and NUL are all consumed: for "abc" the cursor ends at 1 + 4 + 4 = 9.
            EXPECT_EQ(buf.getPosition(), wire.size());
        } else {
            // The cursor stays in front of the count even when the count itself could be read, so
            // a failed string is never half consumed.
            EXPECT_EQ(buf.getPosition(), 1u);
            EXPECT_EQ(std::string(field.begin(), field.end()), std::string(c.limit + 1, '#'));
        }
    }
    // The field is valid, which leaves the null destination as the only cause of the -8.
    const Bytes empty = withCount(1, {0});
    SormReadBuf buf(empty.data(), static_cast<uint32_t>(empty.size()));
    EXPECT_EQ(buf.readString(nullptr, 8), -8);
}

TEST(SormReadBuf, NullOrEmptyBlockGivesNothing) {
    SormReadBuf none;
    uint8_t v = 0;
    EXPECT_EQ(none.readUInt8(v), -2);
    // A null block counts as length 0 whatever length comes with it, so positioned reads are
    // refused as well.
    SormReadBuf nullWithLength(nullptr, 64);
    EXPECT_EQ(nullWithLength.getLeftSize(), 0u);
    EXPECT_EQ(nullWithLength.readUInt8(v, 0), -2);
}

// What one buffer writes the other reads back, field for field.
TEST(SormReadBuf, ReadsWhatTheWriterWrote) {
    uint8_t block[64] = {};
    SormWriteBuf out(block, sizeof(block));
    char name[16] = "runner";
    ASSERT_EQ(out.writeUInt64(0xFEDCBA9876543210ull), 0);
    ASSERT_EQ(out.writeString(name, sizeof(name)), 0);
    ASSERT_EQ(out.writeUInt16(0x8001), 0);
    ASSERT_EQ(out.writeUInt8(0x7F), 0);

    // The reader gets only the bytes written, 8 + (4 + 7) + 2 + 1 = 22, so nothing being left at
    // the end shows that both sides agree on every field's size.
    SormReadBuf in(block, out.getPosition());
    uint64_t u64 = 0;
    char back[16] = {};
    uint16_t u16 = 0;
    uint8_t u8 = 0;
    ASSERT_EQ(in.readUInt64(u64), 0);
    ASSERT_EQ(in.readString(back, sizeof(back)), 0);
    ASSERT_EQ(in.readUInt16(u16), 0);
    ASSERT_EQ(in.readUInt8(u8), 0);
    EXPECT_EQ(u64, 0xFEDCBA9876543210ull);
    EXPECT_STREQ(back, "runner");
    EXPECT_EQ(u16, 0x8001);
    EXPECT_EQ(u8, 0x7F);
    EXPECT_EQ(in.getLeftSize(), 0u);
}

} // namespace

} // namespace SormReadBufTestCases

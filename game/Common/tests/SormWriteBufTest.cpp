/*
 * Checks how SormWriteBuf encodes into a fixed block: big-endian integers, raw bytes and strings
 * with a leading count. Most tests use Block, which pairs a writer with sentinel-filled storage,
 * run one or more writes, then compare the code, the cursor and the bytes. A plain write advances
 * the cursor only on success, while a write with an explicit offset leaves it alone, which lets a
 * length be filled in after its body. The remaining tests cover moving the cursor, null blocks and
 * storage owned by the writer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SormWriteBuf.h"

namespace SormWriteBufTestCases {

namespace {

using vorl2_sorm::SormWriteBuf;
using Bytes = std::vector<uint8_t>;

// Must differ from the bytes the tests write, or a stray write could pass for an untouched byte.
constexpr uint8_t kUntouched = 0xEE;

// A writer over a sentinel-filled block, so that any byte an operation should not write shows.
struct Block {
    // Members are initialised in the order they are declared, so bytes has to stay declared before
    // buf; otherwise data() would be called on a vector not yet constructed.
    explicit Block(uint32_t size) : bytes(size, kUntouched), buf(bytes.data(), size) {}
    // Cut at the cursor, so bytes placed beyond it by a positioned write do not appear here.
    Bytes Written() const { return Bytes(bytes.begin(), bytes.begin() + buf.getPosition()); }
    Bytes bytes;
    SormWriteBuf buf;
};

// Golden bytes built from the format's description: every width big-endian, high byte first.
TEST(SormWriteBuf, WritesEveryWidthBigEndian) {
    struct Case {
        const char* name;
        std::function<int32_t(SormWriteBuf&)> write;
        Bytes expected;
    };
    const Case cases[] = {
        {"u8", [](SormWriteBuf& b) { return b.writeUInt8(0xAB); }, {0xAB}},
        {"u16", [](SormWriteBuf& b) { return b.writeUInt16(0x1234); }, {0x12, 0x34}},
        {"u32", [](SormWriteBuf& b) { return b.writeUInt32(0x12345678u); }, {0x12, 0x34, 0x56, 0x78}},
        {"u64",
         [](SormWriteBuf& b) { return b.writeUInt64(0x0102030405060708ull); },
         {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
        {"bytes", [](SormWriteBuf& b) { return b.writeBytes("\x01\x02\x03", 3); }, {0x01, 0x02, 0x03}},
        {"string abc, limit 64",
         [](SormWriteBuf& b) {
             // A writable array rather than a literal, because writeString may store a terminator
             // in the field it is given. The count is 3 letters + NUL = 4, not the limit of 64.
             char field[64] = "abc";
             return b.writeString(field, sizeof(field));
         },
         {0x00, 0x00, 0x00, 0x04, 0x61, 0x62, 0x63, 0x00}},
        {"empty string",
         [](SormWriteBuf& b) {
             // An empty text still sends its NUL, so its count is 1; the reader's tests expect a
             // count of 0 to be refused.
             char field[8] = "";
             return b.writeString(field, sizeof(field));
         },
         {0x00, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The longest expected result is 8 bytes, so the check of the byte just after it stays
        // inside the block.
        Block block(16);
        EXPECT_EQ(c.write(block.buf), 0);
        EXPECT_EQ(block.Written(), c.expected);
        EXPECT_EQ(block.buf.getPosition(), c.expected.size());
        EXPECT_EQ(block.bytes[c.expected.size()], kUntouched);
    }
}

// Every write one byte short of room: -1 (or -8 for a null source), nothing written, cursor kept.
TEST(SormWriteBuf, FailedWritesChangeNeitherBytesNorPosition) {
    struct Case {
        const char* name;
        uint32_t room;
        std::function<int32_t(SormWriteBuf&)> write;
        int32_t code;
    };
    // The block is 2 + room bytes long, so the positioned cases with room 8 work against a length
    // of 10: a u32 at 7 would need 11 bytes, and 0xFFFFFFFE + 4 would wrap to 2 in 32 bits.
    const Case cases[] = {
        {"u8", 0, [](SormWriteBuf& b) { return b.writeUInt8(1); }, -1},
        {"u16", 1, [](SormWriteBuf& b) { return b.writeUInt16(1); }, -1},
        {"u32", 3, [](SormWriteBuf& b) { return b.writeUInt32(1); }, -1},
        {"u64 with 7 left", 7, [](SormWriteBuf& b) { return b.writeUInt64(1); }, -1},
        {"bytes", 2, [](SormWriteBuf& b) { return b.writeBytes("abc", 3); }, -1},
        {"null source", 8, [](SormWriteBuf& b) { return b.writeBytes(nullptr, 1); }, -8},
        {"null source, no bytes", 8, [](SormWriteBuf& b) { return b.writeBytes(nullptr, 0); }, -8},
        {"reserve", 3, [](SormWriteBuf& b) { return b.reserve(4); }, -1},
        {"string without room for its count", 3,
         [](SormWriteBuf& b) {
             char field[4] = "";
             return b.writeString(field, sizeof(field));
         },
         -1},
        {"string without room for its NUL", 7,
         [](SormWriteBuf& b) {
             // Needs 4 + 4 = 8 bytes with 7 free. The count alone would fit, so this case shows
             // that no count is left behind when the text does not.
             char field[8] = "abc";
             return b.writeString(field, sizeof(field));
         },
         -1},
        {"null string", 8, [](SormWriteBuf& b) { return b.writeString(nullptr, 8); }, -8},
        {"string field of no bytes", 8,
         [](SormWriteBuf& b) {
             // The limit passed is 0 although the array has a byte: with no place for even a
             // terminator the result is -3, not the -1 of a full block.
             char field[1] = "";
             return b.writeString(field, 0);
         },
         -3},
        {"positioned u8 at the length", 8, [](SormWriteBuf& b) { return b.writeUInt8(1, 10); }, -1},
        {"positioned u32 past the length", 8, [](SormWriteBuf& b) { return b.writeUInt32(1, 11); }, -1},
        {"positioned u32 with 3 after it", 8, [](SormWriteBuf& b) { return b.writeUInt32(1, 7); }, -1},
        {"positioned u32 at a huge offset", 8, [](SormWriteBuf& b) { return b.writeUInt32(1, 0xFFFFFFFEu); },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two bytes already written, then exactly `room` free.
        Block block(2 + c.room);
        ASSERT_EQ(block.buf.writeUInt16(0x0102), 0);
        EXPECT_EQ(c.write(block.buf), c.code);
        EXPECT_EQ(block.buf.getPosition(), 2u);
        EXPECT_EQ(block.buf.getLeftSize(), c.room);
        Bytes expected(2 + c.room, kUntouched);
        expected[0] = 0x01;
        expected[1] = 0x02;
        // Comparing the whole block catches a partial write as well as damage to the two bytes
        // already there.
        EXPECT_EQ(block.bytes, expected);
    }
}

TEST(SormWriteBuf, WritesThatExactlyFillTheBlockSucceed) {
    // 8 + 4 + 2 + 1 = 15, so the last byte is used and an off-by-one in the room check would fail
    // here. Once full, the block still accepts operations of zero bytes.
    Block block(15);
    EXPECT_EQ(block.buf.writeUInt64(0), 0);
    EXPECT_EQ(block.buf.writeUInt32(0), 0);
    EXPECT_EQ(block.buf.writeUInt16(0), 0);
    EXPECT_EQ(block.buf.writeUInt8(0), 0);
    EXPECT_EQ(block.buf.getLeftSize(), 0u);
    EXPECT_EQ(block.buf.writeUInt8(0), -1);
    EXPECT_EQ(block.buf.writeBytes("", 0), 0);
    EXPECT_EQ(block.buf.reserve(0), 0);
}

// A length reserved ahead of a body and filled in afterwards, the way a message frame is built.
TEST(SormWriteBuf, ReservedRoomIsFilledByPositionedWrites) {
    Block block(12);
    ASSERT_EQ(block.buf.reserve(4), 0);
    EXPECT_EQ(block.bytes[0], kUntouched); // reserve leaves the bytes as they are
    ASSERT_EQ(block.buf.writeUInt16(0xBEEF), 0);
    // The value comes first and the offset second: the cursor, 4 reserved + 2 body = 6, is stored
    // at offset 0, so this length includes its own four bytes.
    ASSERT_EQ(block.buf.writeUInt32(block.buf.getPosition(), 0), 0);
    // Offset 5 holds the low byte of 0xBEEF, so EF becomes 7F while BE stays.
    ASSERT_EQ(block.buf.writeUInt8(0x7F, 5), 0);
    EXPECT_EQ(block.buf.getPosition(), 6u);
    EXPECT_EQ(block.Written(), (Bytes{0x00, 0x00, 0x00, 0x06, 0xBE, 0x7F}));
    // The last four bytes of the block are a valid place for a positioned u32.
    EXPECT_EQ(block.buf.writeUInt32(0x01020304, 8), 0);
    // These bytes lie beyond the cursor at 6, so they are compared directly instead of through
    // Written().
    EXPECT_EQ(Bytes(block.bytes.begin() + 8, block.bytes.end()), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(block.buf.getPosition(), 6u);
}

TEST(SormWriteBuf, LongStringIsCutToItsFieldAndTheFieldEndsCut) {
    char field[4] = {'a', 'b', 'c', 'd'}; // no terminator of its own
    Block block(16);
    ASSERT_EQ(block.buf.writeString(field, sizeof(field)), 0);
    EXPECT_EQ(block.Written(), (Bytes{0, 0, 0, 4, 'a', 'b', 'c', 0}));
    // The cut is made in the caller's own array: 'd' is replaced by the NUL, and the count of 4
    // covers "abc" and that NUL.
    EXPECT_EQ(field[3], '\0');

    // Here the NUL already sits in the last byte, so the text fills the field without losing a
    // letter.
    char exact[4] = "xyz";
    Block exactBlock(16);
    ASSERT_EQ(exactBlock.buf.writeString(exact, sizeof(exact)), 0);
    EXPECT_EQ(exactBlock.Written(), (Bytes{0, 0, 0, 4, 'x', 'y', 'z', 0}));
}

TEST(SormWriteBuf, PositionCanBeMovedWithinTheLengthOnly) {
    Block block(4);
    // The end itself is a valid position, with nothing left to write; one further is refused and
    // the cursor stays at 4.
    EXPECT_EQ(block.buf.setPosition(4), 0);
    EXPECT_EQ(block.buf.getLeftSize(), 0u);
    EXPECT_EQ(block.buf.setPosition(5), -1);
    EXPECT_EQ(block.buf.getPosition(), 4u);
    EXPECT_EQ(block.buf.setPosition(1), 0);
    EXPECT_EQ(block.buf.writeUInt16(0xA1A2), 0);
    EXPECT_EQ(block.bytes, (Bytes{kUntouched, 0xA1, 0xA2, kUntouched}));
}

TEST(SormWriteBuf, NullOrEmptyBlockAcceptsNoWrites) {
    SormWriteBuf none;
    EXPECT_EQ(none.getLength(), 0u);
    EXPECT_EQ(none.writeUInt8(1), -1);
    // The length is dropped along with the null pointer, so the ordinary room check refuses plain
    // and positioned writes alike.
    SormWriteBuf nullWithLength(nullptr, 64);
    EXPECT_EQ(nullWithLength.getLength(), 0u);
    EXPECT_EQ(nullWithLength.writeUInt32(1), -1);
    EXPECT_EQ(nullWithLength.writeUInt32(1, 0), -1);
}

TEST(SormWriteBuf, OwnedBytesAreFreedWithTheBufferAndOnRepointing) {
    SormWriteBuf owned(std::make_unique<uint8_t[]>(8), 8);
    EXPECT_TRUE(owned.ownsData());
    EXPECT_EQ(owned.writeUInt64(0x1122334455667788ull), 0);
    EXPECT_EQ(owned.getData()[0], 0x11);
    uint8_t outside[2] = {};
    owned.set(outside, sizeof(outside)); // frees the owned block (the leak checker would see it)
    EXPECT_FALSE(owned.ownsData());
    // The cursor stood at 8 after the u64; unless set() returned it to 0, the next write could not
    // fit the two-byte block.
    EXPECT_EQ(owned.getPosition(), 0u);
    EXPECT_EQ(owned.writeUInt16(0x0A0B), 0);
    EXPECT_EQ(outside[0], 0x0A);
}

} // namespace

} // namespace SormWriteBufTestCases

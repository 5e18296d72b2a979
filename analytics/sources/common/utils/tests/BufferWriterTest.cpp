/*
 * Checks how BufferWriter grows its array, that bytes written earlier survive the growth, and that
 * a reset keeps the capacity for reuse.
 */
#include "BufferWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace BufferWriterTestCases {

namespace {

using analyticsvmr::BufferWriter;

TEST(BufferWriterTest, GrowsToTwiceWhatAWriteNeedsAndKeepsTheBytes) {
    BufferWriter writer;
    EXPECT_EQ(writer.getBuffer(), nullptr);
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    writer.writeBuf(bytes, 3);
    // Three bytes are needed, so room is made for six.
    EXPECT_EQ(writer.getCapacity(), 6u);
    writer.writeBuf(bytes, 3); // fits: no new array
    EXPECT_EQ(writer.getCapacity(), 6u);
    writer.writeByte(9);
    // The six bytes are full; one more needs seven, and twice that is 14.
    EXPECT_EQ(writer.getCapacity(), 14u);
    const uint8_t expected[7] = {1, 2, 3, 1, 2, 3, 9};
    ASSERT_EQ(writer.getLength(), sizeof(expected));
    EXPECT_EQ(0, std::memcmp(writer.getBuffer(), expected, sizeof(expected)));

    writer.reserve(10); // below the capacity: nothing happens
    EXPECT_EQ(writer.getCapacity(), 14u);
    writer.reset();
    EXPECT_EQ(writer.getLength(), 0u);
    EXPECT_EQ(writer.getCapacity(), 14u);
}

} // namespace

} // namespace BufferWriterTestCases

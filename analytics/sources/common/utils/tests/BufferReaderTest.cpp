/*
 * Checks that BufferReader moves its cursor on reads and skips but not on peeks, and that a
 * request reaching past the view throws and leaves the cursor where it was.
 */
#include "BufferReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "QuellDecodeException.h"

namespace BufferReaderTestCases {

namespace {

using analyticsvmr::BufferReader;
using analyticsvmr::QuellDecodeException;

// Gives the exception's message, or an empty string when the action did not throw, so a missing
// error fails the comparison.
std::string Error(const std::function<void()>& action) {
    try {
        action();
    } catch (const QuellDecodeException& e) {
        return e.what();
    }
    return "";
}

TEST(BufferReaderTest, PeeksWithoutMovingAndRefusesEveryByteOutside) {
    const uint8_t bytes[4] = {0x10, 0x20, 0x30, 0x40};
    BufferReader reader(bytes, sizeof(bytes));
    uint8_t got[2] = {};
    reader.peekBuf(got, 2, 2);
    EXPECT_EQ(got[0], 0x30);
    EXPECT_EQ(reader.getCursor(), 0u);
    reader.readBuf(got, 1);
    EXPECT_EQ(reader.getCursor(), 1u);
    EXPECT_EQ(reader.getLeft(), 3u);

    const std::string overflow = "buffer overflow when peekBuf, over 4.";
    // The cursor is at 1, so offset 2 means byte 3, and two bytes from there would end at 5 of 4.
    EXPECT_EQ(Error([&] { reader.peekBuf(got, 2, 2); }), overflow);
    // Counts and offsets near the top of size_t must not wrap round into the view.
    EXPECT_EQ(Error([&] { reader.peekBuf(got, 1, SIZE_MAX); }), overflow);
    EXPECT_EQ(Error([&] { reader.peekSpan(SIZE_MAX, 1); }), overflow);
    EXPECT_EQ(Error([&] { reader.skip(SIZE_MAX); }), overflow);
    EXPECT_EQ(Error([&] { reader.skip(4); }), overflow);
    EXPECT_EQ(reader.getCursor(), 1u);
    // Exactly the three bytes left may be skipped; the end itself is a valid position.
    reader.skip(3);
    EXPECT_EQ(reader.getLeft(), 0u);
}

} // namespace

} // namespace BufferReaderTestCases

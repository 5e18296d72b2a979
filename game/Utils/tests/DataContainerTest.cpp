/*
 * Checks a growable byte buffer built from an initial capacity and a growth step. The tests append
 * runs of known bytes, then compare length, capacity and contents, and in places the buffer's
 * address, which tells whether the storage was kept. The later ones cover sizes that must be
 * refused and a step too large to use.
 */
#include "DataContainer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace DataContainerTestCases {

namespace {

using HalvornGame::DataContainer;

// Makes n bytes counting up from first, so Bytes(3, 100) is 100, 101, 102 and a misplaced byte
// shows. n must not be negative, as the cast to size_t would turn it into a huge size.
std::vector<unsigned char> Bytes(int n, unsigned char first) {
    std::vector<unsigned char> bytes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(first + i);
    }
    return bytes;
}

TEST(DataContainer, GrowsByTheStepOrExactlyAsFarAsNeeded) {
    DataContainer data(0, 4);
    EXPECT_EQ(data.GetData(), nullptr);
    EXPECT_EQ(data.GetCapacity(), 0);

    const std::vector<unsigned char> ten = Bytes(10, 1);
    // Append returns the length after the call, so 10, 13 and 14 are running totals.
    EXPECT_EQ(data.Append(ten.data(), 10), 10);
    EXPECT_EQ(data.GetCapacity(), 10); // the step alone is not enough

    const std::vector<unsigned char> three = Bytes(3, 100);
    EXPECT_EQ(data.Append(three.data(), 3), 13);
    EXPECT_EQ(data.GetCapacity(), 14); // 10 + the step

    EXPECT_EQ(data.Append(three.data(), 1), 14);
    EXPECT_EQ(data.GetCapacity(), 14); // fits: no growth

    ASSERT_NE(data.GetData(), nullptr);
    EXPECT_EQ(std::memcmp(data.GetData(), ten.data(), 10), 0);
    EXPECT_EQ(std::memcmp(data.GetData() + 10, three.data(), 3), 0);
    EXPECT_EQ(data.GetData()[13], 100);
}

// Truncate only shortens: a longer or negative length leaves the bytes, the buffer stays.
TEST(DataContainer, TruncateDropsTheTailOnly) {
    DataContainer data(8, 4);
    const std::vector<unsigned char> five = Bytes(5, 7);
    data.Append(five.data(), 5);
    const unsigned char* buffer = data.GetData();
    // Longer than the content, equal to it, and negative: each must leave all five bytes.
    for (int length : {9, 5, -1}) {
        data.Truncate(length);
        EXPECT_EQ(data.GetLength(), 5) << length;
    }
    data.Truncate(2);
    EXPECT_EQ(data.GetLength(), 2);
    EXPECT_EQ(data.GetData(), buffer);
    // The second byte of 7, 8, ... is still in place after the cut.
    EXPECT_EQ(data.GetData()[1], 8);
}

TEST(DataContainer, ResetKeepsABufferOfTheSameSizeAndEmptiesIt) {
    DataContainer data(16, 8);
    EXPECT_EQ(data.GetCapacity(), 16);
    const std::vector<unsigned char> five = Bytes(5, 1);
    data.Append(five.data(), 5);
    const unsigned char* buffer = data.GetData();

    // The same address back shows that the buffer was reused and not reallocated.
    EXPECT_EQ(data.Reset(16), buffer);
    EXPECT_EQ(data.GetLength(), 0);

    unsigned char* other = data.Reset(32);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(data.GetCapacity(), 32);
    // A size of 0 releases the buffer, so the pointer held in other must not be used from here on.
    EXPECT_EQ(data.Reset(0), nullptr);
    EXPECT_EQ(data.GetCapacity(), 0);

    // Appending allocates again after Reset(0), which gives FreeAll something to release.
    data.Append(five.data(), 5);
    data.FreeAll();
    EXPECT_EQ(data.GetData(), nullptr);
    EXPECT_EQ(data.GetLength(), 0);
    EXPECT_EQ(data.GetCapacity(), 0);
}

// Sizes reach the container from image dimensions and peers: none may wrap or over-allocate.
TEST(DataContainer, RefusesNegativeAndOversizedSizes) {
    DataContainer negative(-5, 4);
    EXPECT_EQ(negative.GetCapacity(), 0);
    EXPECT_EQ(negative.GetData(), nullptr);

    DataContainer data(0, 4);
    EXPECT_EQ(data.Reset(-1), nullptr);
    EXPECT_EQ(data.Reset(DataContainer::kMaxCapacity + 1), nullptr);
    EXPECT_EQ(data.GetCapacity(), 0);

    const std::vector<unsigned char> four = Bytes(4, 1);
    // A refused append reports the unchanged length, here 0, and not an error code.
    EXPECT_EQ(data.Append(four.data(), -3), 0);
    EXPECT_EQ(data.Append(nullptr, 4), 0);
    EXPECT_EQ(data.Append(four.data(), 4), 4);
    // A count that would carry the length past the cap (and a signed 32-bit length past its
    // limit) appends nothing and keeps what is there.
    EXPECT_EQ(data.Append(four.data(), 0x7FFFFFFF), 4);
    EXPECT_EQ(data.GetCapacity(), 4);
    EXPECT_EQ(std::memcmp(data.GetData(), four.data(), 4), 0);
}

TEST(DataContainer, AStepBeyondTheCapFallsBackToTheExactSize) {
    DataContainer data(1, DataContainer::kMaxCapacity);
    const std::vector<unsigned char> two = Bytes(2, 1);
    // Fills the single byte of capacity, so the next append has to grow. 1 plus the step would
    // pass the cap, and the capacity becomes the 3 bytes needed.
    data.Append(two.data(), 1);
    EXPECT_EQ(data.Append(two.data(), 2), 3);
    EXPECT_EQ(data.GetCapacity(), 3);
}

} // namespace

} // namespace DataContainerTestCases

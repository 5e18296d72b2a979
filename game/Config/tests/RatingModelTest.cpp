// The run ratings: the 5-byte records of "RatingInfo.bin" and the rating a score earns.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "GameTables.h"
#include "RatingModel.h"

namespace RatingModelTestCases {

namespace {

using gametables::Table;
using HalvornGame::RatingModel;

// One record written byte by byte: the id, then the minimum score little-endian.
std::string Rating(uint8_t id, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return std::string{static_cast<char>(id), static_cast<char>(b0), static_cast<char>(b1),
                       static_cast<char>(b2), static_cast<char>(b3)};
}

class RatingModelTest : public ::testing::Test {
protected:
    gametables::TableSandbox tables;
};

TEST_F(RatingModelTest, ScoresGetTheLastRatingWhoseMinimumTheyReach) {
    // Minimums 100, 1000 (0x3E8), 70000 (0x011170) and 0x01000000.
    tables.Write("RatingInfo.bin", Table({Rating(1, 0x64, 0, 0, 0), Rating(2, 0xE8, 0x03, 0, 0),
                                          Rating(3, 0x70, 0x11, 0x01, 0), Rating(4, 0, 0, 0, 0x01)},
                                         5));
    RatingModel model;
    ASSERT_EQ(model.GetCount(), 4u);
    EXPECT_EQ(model.GetSectionInfo(2)->GetId(), 3);
    EXPECT_EQ(model.GetSectionInfo(2)->GetMinScore(), 70000u);
    EXPECT_EQ(model.GetSectionInfo(3)->GetMinScore(), 0x01000000u);
    const struct {
        uint32_t score;
        int32_t rating;
    } cases[] = {
        // Below the first minimum: still the first; above the last: the last.
        {0, 0},     {99, 0},    {100, 0},        {999, 0},        {1000, 1},
        {69999, 1}, {70000, 2}, {0x00FFFFFF, 2}, {0x01000000, 3}, {UINT32_MAX, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.GetRatingIndex(c.score), c.rating) << c.score;
    }
}

TEST_F(RatingModelTest, AnEmptyTableGivesNoGrade) {
    tables.Write("RatingInfo.bin", Table({}, 5));
    RatingModel model;
    EXPECT_EQ(model.GetCount(), 0u);
    EXPECT_EQ(model.GetRatingIndex(0), -1);
    EXPECT_EQ(model.GetRatingIndex(50000), -1);
    EXPECT_EQ(model.GetSectionInfo(0), nullptr);
}

} // namespace

} // namespace RatingModelTestCases

/*
 * Checks rectangle intersection in both operand orders over a table of left, top, right and bottom
 * values. Rectangles that share an edge give a result of zero width or height; only a real gap
 * gives NPRect::Empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "NPRect.h"

namespace NPRectTestCases {

namespace {

struct IntersectCase {
    const char* name;
    NPRect a;
    NPRect b;
    NPRect expected;
};

class NPRectIntersectionTest : public ::testing::TestWithParam<IntersectCase> {};

TEST_P(NPRectIntersectionTest, IsSymmetric) {
    EXPECT_EQ(GetParam().a.GetIntersection(GetParam().b), GetParam().expected);
    EXPECT_EQ(GetParam().b.GetIntersection(GetParam().a), GetParam().expected);
}

// The result takes the larger left and top and the smaller right and bottom. For Overlap that is
// max(0, 5), max(0, -5), min(10, 15), min(10, 5) = 5, 0, 10, 5.
INSTANTIATE_TEST_SUITE_P(
    Table, NPRectIntersectionTest,
    ::testing::Values(
        IntersectCase{"TouchingEdgeIsZeroWidth", {0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}},
        IntersectCase{"GapIsEmpty", {0, 0, 10, 10}, {11, 0, 20, 10}, NPRect::Empty},
        IntersectCase{"TouchingBottomIsZeroHeight", {0, 0, 10, 10}, {0, 10, 10, 20}, {0, 10, 10, 10}},
        IntersectCase{"GapBelowIsEmpty", {0, 0, 10, 10}, {0, 11, 10, 20}, NPRect::Empty},
        IntersectCase{"Overlap", {0, 0, 10, 10}, {5, -5, 15, 5}, {5, 0, 10, 5}},
        IntersectCase{"Contained", {0, 0, 100, 100}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        IntersectCase{"NegativeCoordinates", {-20, -20, -5, -5}, {-10, -30, 0, -8}, {-10, -20, -5, -8}}),
    [](const ::testing::TestParamInfo<IntersectCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace NPRectTestCases

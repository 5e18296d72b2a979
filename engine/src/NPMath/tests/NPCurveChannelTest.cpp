/*
 * Checks how a keyed curve is sampled: interpolation by mode, end values held outside the keys,
 * the order of inserted points, and the cache behind Sample. Point and TwoPoints build the curves,
 * and a table feeds one parameterised test. Several tests sample, change or copy the channel and
 * sample again, so that a stale cached answer shows up as a wrong value.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "NPCurveChannel.h"

namespace NPCurveChannelTestCases {

namespace {

NPCurveControlPoint Point(uint32_t mode, float key, float value, float enter = 0, float leave = 0) {
    NPCurveControlPoint p;
    p.mode = mode;
    p.key = key;
    p.value = value;
    p.enterSlope = enter;
    p.leaveSlope = leave;
    return p;
}

// The curve runs from value 0 at key 0 to value 10 at key 1. firstMode belongs to the point at key
// 0, and that point's mode governs the segment up to the next key.
NPCurveChannel TwoPoints(uint32_t firstMode) {
    NPCurveChannel c;
    // Appended out of order on purpose: the channel keeps them sorted.
    c.Append(Point(NPCurveControlPoint::kLinear, 1, 10, -1, 0));
    c.Append(Point(firstMode, 0, 0, 0, 1));
    return c;
}

struct SampleCase {
    const char* name;
    uint32_t firstMode;
    float t;
    float expected;
};

class NPCurveSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(NPCurveSampleTest, Samples) {
    const NPCurveChannel c = TwoPoints(GetParam().firstMode);
    EXPECT_FLOAT_EQ(c.Sample(GetParam().t), GetParam().expected);
    EXPECT_FLOAT_EQ(c.Sample(GetParam().t), GetParam().expected); // again, from the cache
}

// The linear case is 0 + 0.25 * 10 = 2.5. Times outside the keys take the nearest end value, so -5
// gives 0 and 7 gives 10. The names become part of the test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, NPCurveSampleTest,
    ::testing::Values(SampleCase{"LinearQuarter", NPCurveControlPoint::kLinear, 0.25f, 2.5f},
                      SampleCase{"BeforeFirstKey", NPCurveControlPoint::kLinear, -5, 0},
                      SampleCase{"AfterLastKey", NPCurveControlPoint::kLinear, 7, 10},
                      SampleCase{"AtLastKey", NPCurveControlPoint::kLinear, 1, 10},
                      // d = 10, control values 0, 0 + 1 * 10, 10 - 1 * 10, 10; at u = 0.25:
                      // 3 * 0.75^2 * 0.25 * 10 + 0.25^3 * 10 = 4.21875 + 0.15625.
                      SampleCase{"CubicQuarter", NPCurveControlPoint::kCubic, 0.25f, 4.375f},
                      SampleCase{"StepHoldsFirstValue", NPCurveControlPoint::kStep, 0.9f, 0},
                      SampleCase{"UnknownModeIsLargestFloat", 7, 0.5f, std::numeric_limits<float>::max()}),
    [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

TEST(NPCurveChannelTest, FreshChannelAnswersItsInitialCache) {
    const NPCurveChannel fresh;
    EXPECT_EQ(fresh.Sample(-1.0f), 0.0f);
    EXPECT_EQ(fresh.Sample(0.5f), 0.0f);
}

TEST(NPCurveChannelTest, EqualKeysKeepInsertionOrder) {
    NPCurveChannel c;
    c.Append(Point(NPCurveControlPoint::kLinear, 0.5f, 1));
    c.Append(Point(NPCurveControlPoint::kLinear, 0.0f, 0));
    c.Append(Point(NPCurveControlPoint::kLinear, 0.5f, 2));
    c.Append(Point(NPCurveControlPoint::kLinear, 1.0f, 4));
    // ASSERT ends the test on a wrong size, which keeps the indexing below in range.
    ASSERT_EQ(c.GetPoints().size(), 4u);
    EXPECT_EQ(c.GetPoints()[1].value, 1);
    EXPECT_EQ(c.GetPoints()[2].value, 2);
    // The zero-length segment between the equal keys is never used: 0.75 lies between 2 and 4.
    EXPECT_FLOAT_EQ(c.Sample(0.75f), 3);
    // Halfway between value 0 at key 0 and value 1 at key 0.5: the earlier of the two equal keys
    // closes this segment.
    EXPECT_FLOAT_EQ(c.Sample(0.25f), 0.5f);
}

TEST(NPCurveChannelTest, ChangesInvalidateTheCache) {
    NPCurveChannel c = TwoPoints(NPCurveControlPoint::kLinear);
    EXPECT_FLOAT_EQ(c.Sample(0.5f), 5);
    c.Append(Point(NPCurveControlPoint::kLinear, 0.5f, 100));
    // The same time was sampled just before, so a cache that outlived Append would still answer 5.
    EXPECT_FLOAT_EQ(c.Sample(0.5f), 100);
    // A channel with points answers its first value at -1, not the initial cache's 0.
    c.Delete();
    c.Append(Point(NPCurveControlPoint::kLinear, 0, 3));
    EXPECT_FLOAT_EQ(c.Sample(-1.0f), 3);
    c.Delete();
    EXPECT_TRUE(c.GetPoints().empty());
}

TEST(NPCurveChannelTest, CopyCarriesPointsAndCache) {
    NPCurveChannel c = TwoPoints(NPCurveControlPoint::kLinear);
    // The result is dropped on purpose; the call only loads the cache before the copy is made.
    c.Sample(0.5f);
    const NPCurveChannel copy(c);
    c.Delete();
    // The source is already emptied. The cached sample could answer 0.5, but 0.1 needs the copied
    // points: 0.1 * 10 = 1.
    EXPECT_FLOAT_EQ(copy.Sample(0.5f), 5);
    EXPECT_FLOAT_EQ(copy.Sample(0.1f), 1);
}

} // namespace

} // namespace NPCurveChannelTestCases

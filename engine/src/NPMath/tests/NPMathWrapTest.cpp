/*
 * Checks the half-degree sine and cosine tables, the conversion from degrees to a table index, the
 * clamped inverse functions and Lerp. The index keeps the sign of the angle, so the lookup test
 * rebuilds the expected table entry from the magnitude and the sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "NPColor.h"
#include "NPMathWrap.h"
#include "NPVector2.h"
#include "NPVector3.h"

namespace NPMathWrapTestCases {

namespace {

struct LUTCase {
    const char* name;
    float degrees;
    int32_t index;
};

class NPMathWrapLUTTest : public ::testing::TestWithParam<LUTCase> {};

TEST_P(NPMathWrapLUTTest, LooksUpHalfDegreeSteps) {
    NPMathWrap::SetupLUT();
    const int32_t i = GetParam().index;
    EXPECT_EQ(NPMathWrap::LUTIndex(GetParam().degrees), i);
    // A negative index cannot address a table. Cosine is even and sine is odd, so the magnitude
    // serves both and only the sine changes sign.
    const int32_t a = i < 0 ? -i : i;
    EXPECT_EQ(NPMathWrap::LUTCos(GetParam().degrees), NPMathWrap::mCosLUT[a]);
    EXPECT_EQ(NPMathWrap::LUTSin(GetParam().degrees),
              i < 0 ? -NPMathWrap::mSinLUT[a] : NPMathWrap::mSinLUT[a]);
}

// An index is twice the angle, reduced by whole turns of 720 and truncated: 720.7 gives 1441.4,
// then 1.4, then 1. The huge case takes its remainder in double before the cast, since 2e30 does
// not fit an int32_t.
INSTANTIATE_TEST_SUITE_P(
    Table, NPMathWrapLUTTest,
    ::testing::Values(LUTCase{"NegativeTruncatesTowardZero", -30.4f, -60}, LUTCase{"Zero", 0, 0},
                      LUTCase{"SmallNegativeIsZero", -0.3f, 0}, LUTCase{"LastEntry", 359.9f, 719},
                      LUTCase{"FullTurnWraps", 360, 0}, LUTCase{"BeyondTurnWraps", 720.7f, 1},
                      LUTCase{"NegativeBeyondTurn", -370, -20},
                      LUTCase{"HugeAngleStaysInRange", 1e30f,
                              static_cast<int32_t>(std::fmod(2.0 * static_cast<double>(1e30f), 720.0))},
                      LUTCase{"NaNIsZero", std::numeric_limits<float>::quiet_NaN(), 0},
                      LUTCase{"InfinityIsZero", std::numeric_limits<float>::infinity(), 0}),
    [](const ::testing::TestParamInfo<LUTCase>& info) { return std::string(info.param.name); });

TEST(NPMathWrapTest, TablesHoldSineAndCosineOfHalfDegrees) {
    // Filled at start-up, before any SetupLUT call.
    EXPECT_NEAR(NPMathWrap::mSinLUT[60], 0.5f, 1e-6f);   // 30 degrees
    EXPECT_NEAR(NPMathWrap::mCosLUT[120], 0.5f, 1e-6f);  // 60 degrees
    EXPECT_NEAR(NPMathWrap::mSinLUT[540], -1.0f, 1e-6f); // 270 degrees
    EXPECT_NEAR(NPMathWrap::mCosLUT[719], std::cos(359.5 * M_PI / 180), 1e-6f);
    // The angle truncates to index -60, so the answer is the sine of -30 degrees, not of -30.4
    // (about -0.506).
    EXPECT_NEAR(NPMathWrap::LUTSin(-30.4f), -0.5f, 1e-6f);
}

TEST(NPMathWrapTest, InverseSineAndCosineClampTheirArgument) {
    EXPECT_FLOAT_EQ(NPMathWrap::ASin(2.0f), NPMathWrap::PIHalf);
    EXPECT_FLOAT_EQ(NPMathWrap::ASin(-1.5f), -NPMathWrap::PIHalf);
    EXPECT_FLOAT_EQ(NPMathWrap::ACos(-3.0f), NPMathWrap::PI);
    // An argument a little above 1 is typical of rounding; std::acos would return NaN for it.
    EXPECT_FLOAT_EQ(NPMathWrap::ACos(1.0001f), 0.0f);
}

TEST(NPMathWrapTest, LerpWorksPerComponent) {
    // The inputs are exact binary fractions, so these results can be compared without a tolerance.
    EXPECT_EQ(NPMathWrap::Lerp(NPColor(0, 1, 0.5f, 1), NPColor(1, 0, 0.5f, 0), 0.25f),
              NPColor(0.25f, 0.75f, 0.5f, 0.75f));
    EXPECT_EQ(NPMathWrap::Lerp(NPVector2(0, 10), NPVector2(4, -10), 0.5f), NPVector2(2, 0));
    EXPECT_EQ(NPMathWrap::Lerp(NPVector3(1, 2, 3), NPVector3(3, 2, 1), 1.0f), NPVector3(3, 2, 1));
    EXPECT_FLOAT_EQ(NPMathWrap::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
}

} // namespace

} // namespace NPMathWrapTestCases

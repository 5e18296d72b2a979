/*
 * Checks how sizes kept as a scale and a pixel offset per axis turn into whole pixels and back,
 * how the reference size for the scales is picked, and how such values round and compare. The
 * conversions read the screen state in NPConfig, so each converting test builds a ScopedScreen
 * first. Some then overwrite single NPConfig fields, and the next call follows the new values at
 * once.
 */
#include <gtest/gtest.h>

#include "NPGUIControlTestSupport.h"
#include "NPGUIUnit.h"

namespace NPGUIUnitTestCases {

using npgui_test::ScopedScreen;

TEST(NPGUIUnitTest, RoundsHalfAwayFromZero) {
    // Halves separate this rule from rounding to even: 2.5 gives 3, not 2, and -577.5 gives -578.
    // A negative zero from -0.4 would still compare equal to 0.
    const struct {
        float in;
        float out;
    } cases[] = {{0.5f, 1.0f},   {-0.5f, -1.0f}, {0.4f, 0.0f}, {-0.4f, 0.0f},     {1.49f, 1.0f},
                 {-1.5f, -2.0f}, {2.5f, 3.0f},   {0.0f, 0.0f}, {-577.5f, -578.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(NPGUIUnit::Round(c.in), c.out) << c.in;
    }
}

TEST(NPGUIUnitTest, ToRealOnTheDesignScreenRoundsEachAxis) {
    ScopedScreen screen(960.0f, 640.0f);
    EXPECT_EQ(NPGUIUnitVec2(0.5f, 0.0f, 0.5f, 0.0f).ToReal(true), NPVector2(480.0f, 320.0f));
    // The scales add nothing here, so only the offsets are rounded: -0.5 goes to -1 and 0.4 to 0.
    EXPECT_EQ(NPGUIUnitVec2(0.0f, -0.5f, 0.0f, 0.4f).ToReal(true), NPVector2(-1.0f, 0.0f));
}

// A 1136 x 640 screen with layouts made for 960 x 640.
TEST(NPGUIUnitTest, ReferenceSizeFollowsTheFlagAndTheAdapter) {
    const struct {
        bool adapter;
        bool perAxis;
        NPVector2 reference;
        float xHalfPlus10; // x (0.5, 10) in pixels
    } cases[] = {
        {true, true, {1136.0f, 640.0f}, 578.0f},
        {true, false, {640.0f, 640.0f}, 330.0f},
        {false, true, {1136.0f, 640.0f}, 578.0f},
        {false, false, {640.0f, 640.0f}, 330.0f},
    };
    for (const auto& c : cases) {
        ScopedScreen screen(1136.0f, 640.0f, 960.0f, 640.0f, c.adapter);
        SCOPED_TRACE(testing::Message() << "adapter " << c.adapter << " perAxis " << c.perAxis);
        EXPECT_EQ(NPGUIUnitVec2::GetReference(c.perAxis), c.reference);
        // Scale times reference plus offset: 0.5 x 1136 + 10 = 578 per axis, 0.5 x 640 + 10 = 330
        // with the shorter side.
        EXPECT_EQ(NPGUIUnitVec2(0.5f, 10.0f, 0.0f, 0.0f).ToReal(c.perAxis).x, c.xHalfPlus10);
    }
    ScopedScreen screen(1136.0f, 640.0f, 960.0f, 640.0f, true);
    EXPECT_EQ(NPGUIUnitVec2(1.0f, 0.0f, 0.0f, 0.0f).ToReal(false).x, 640.0f);
}

TEST(NPGUIUnitTest, TheAdapterFitsTheDesignAreaIntoATallerScreen) {
    // a = 960/960 = 1 < b = 800/640: the height becomes 640 x 1, the smaller length 640.
    ScopedScreen adapted(960.0f, 800.0f, 960.0f, 640.0f, true);
    EXPECT_EQ(NPGUIUnitVec2::GetReference(false), NPVector2(640.0f, 640.0f));
    NPConfig::mGUIDesktop = NPVector2(1200.0f, 1000.0f);
    // a = 1.25 < b = 1.5625: height 800, width 1200; the smaller is 800.
    EXPECT_EQ(NPGUIUnitVec2::GetReference(false), NPVector2(800.0f, 800.0f));
    // With the adapter off the design size no longer counts: the shorter side of 1200 x 1000 is
    // used as it is.
    NPConfig::mGUIAdapter = 0;
    EXPECT_EQ(NPGUIUnitVec2::GetReference(false), NPVector2(1000.0f, 1000.0f));
}

TEST(NPGUIUnitTest, ToUnitGivesPureScalesAndSurvivesAZeroScreen) {
    ScopedScreen screen(1136.0f, 640.0f);
    const NPGUIUnitVec2 u = NPGUIUnitVec2::ToUnit(true, NPVector2(568.0f, 160.0f));
    EXPECT_EQ(u, NPGUIUnitVec2(0.5f, 0.0f, 0.25f, 0.0f));
    EXPECT_EQ(u.ToReal(true), NPVector2(568.0f, 160.0f));

    // A zero screen would mean a division by zero; the result must be the zero unit instead.
    NPConfig::mGUIDesktop = NPVector2::Zero;
    EXPECT_EQ(NPGUIUnitVec2::ToUnit(true, NPVector2(10.0f, 10.0f)), NPGUIUnitVec2::Zero);
}

TEST(NPGUIUnitTest, EqualityIsExactOnAllFourFloats) {
    const NPGUIUnitVec2 a(0.5f, 1.0f, 0.25f, 2.0f);
    EXPECT_EQ(a, NPGUIUnitVec2(0.5f, 1.0f, 0.25f, 2.0f));
    // There is no tolerance: a difference of 0.0001 in one offset makes two values unequal.
    EXPECT_NE(a, NPGUIUnitVec2(0.5f, 1.0f, 0.25f, 2.0001f));
    EXPECT_NE(a, NPGUIUnitVec2(0.5f, 1.5f, 0.25f, 2.0f));
    EXPECT_EQ(NPGUIUnitVec2::PositiveOne, NPGUIUnitVec2(NPGUIUnit::PositiveUnit, NPGUIUnit::PositiveUnit));
}

} // namespace NPGUIUnitTestCases

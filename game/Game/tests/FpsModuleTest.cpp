#include <gtest/gtest.h>

#include "FpsModule.h"
#include "GameConfig.h"

namespace FpsModuleTestCases {

namespace {

using HalvornGame::FpsModule;
using HalvornGame::GameConfig;

TEST(FpsModuleTest, TheRateIsCutToOneDecimalNotRounded) {
    const struct {
        double rate;
        const char* text;
    } cases[] = {{59.97, "Fps:59.9"}, {7.58, "Fps:7.5"},  {120.49, "Fps:120.4"},
                 {60.0, "Fps:60.0"},  {59.9, "Fps:59.9"}, {0.05, "Fps:0.0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FpsModule::FormatRate(c.rate), c.text) << c.rate;
    }
}

class FpsSampleTest : public ::testing::Test {
protected:
    void SetUp() override { Zudad::Singleton<GameConfig>::Create(); }
    void TearDown() override { Zudad::Singleton<GameConfig>::DestroyInstance(); }
};

TEST_F(FpsSampleTest, ASampleIsTakenOnlyOnceTheAccumulatedTimeExceedsThePeriod) {
    FpsModule fps;
    GameConfig& config = *GameConfig::self;
    // Exactly one second is not past the period: no sample yet.
    for (int i = 0; i < 59; ++i) {
        fps.Update(1.0f / 60.0f);
    }
    config.AddFpsAccumTime(1.0f);
    fps.Update(0.0f);
    EXPECT_EQ(fps.GetText(), "0");

    // 61 updates over a little more than a second: 59.9 frames per second, then both clocks clear.
    config.AddFpsAccumTime(0.0183f);
    fps.Update(0.0f);
    EXPECT_EQ(fps.GetText(), "Fps:59.9");
    EXPECT_EQ(config.GetFpsAccumTime(), 0.0f);
    // The limiter adds each frame's time before the update counts it.
    for (int i = 0; i < 3; ++i) {
        config.AddFpsAccumTime(0.5f);
        fps.Update(0.5f);
    }
    EXPECT_EQ(fps.GetText(), "Fps:2.0");
}

} // namespace

} // namespace FpsModuleTestCases

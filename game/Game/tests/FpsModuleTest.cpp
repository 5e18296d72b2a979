#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FpsModule.h"
#include "GLTestContext.h"
#include "GameConfig.h"
#include "GameData.h"
#include "NP2DSLib.h"
#include "NP2DSRenderStep.h"
#include "NPConfig.h"
#include "NPFontImpl.h"
#include "NPRender.h"
#include "ProfileManager.h"
#include "TestSupport.h"
#include "r3aAppPath.h"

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

    // One update after the limiter has added seconds.
    void Step(FpsModule& fps, float seconds) {
        GameConfig::self->AddFpsAccumTime(seconds);
        fps.Update(seconds);
    }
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

// The rate goes to the run data and the analyser only while a run plays at the free interval;
// while the interval is pinned at 33 ms (menus, pauses) a sample is shown but taken by no one.
TEST_F(FpsSampleTest, NoSampleIsTakenWhileTheIntervalIsPinned) {
    HalvornGame::ProfileManager::Create();
    const HalvornGame::GameData& run = HalvornGame::ProfileManager::self->GetGameData();
    FpsModule fps;
    GameConfig& config = *GameConfig::self;
    config.ReqLimitFrame();
    // Quarter seconds add up exactly: a sample every fifth update, two of them.
    for (int i = 0; i < 10; ++i) {
        Step(fps, 0.25f);
    }
    EXPECT_EQ(fps.GetText(), "Fps:4.0") << "the pinned rate is still shown";
    EXPECT_EQ(run.frameRateSamples, 0u);

    config.ResetLimitFrame();
    for (int i = 0; i < 5; ++i) {
        Step(fps, 0.125f);
    }
    EXPECT_EQ(run.frameRateSamples, 0u);
    for (int i = 0; i < 4; ++i) {
        Step(fps, 0.125f);
    }
    EXPECT_EQ(fps.GetText(), "Fps:8.0");
    EXPECT_EQ(run.frameRateSamples, 1u);
    EXPECT_FLOAT_EQ(run.avgFrameRate, 8.0f);
    HalvornGame::ProfileManager::DestroyInstance();
}

// The sample period is the configuration's (the server may lengthen it).
TEST_F(FpsSampleTest, TheSamplePeriodIsTheConfigurations) {
    FpsModule fps;
    GameConfig::self->SetFpsSamplePeriod(2.0f);
    for (int i = 0; i < 6; ++i) {
        Step(fps, 0.25f); // 1.5 s: a one-second period would have sampled
    }
    EXPECT_EQ(fps.GetText(), "0");
    for (int i = 0; i < 3; ++i) {
        Step(fps, 0.25f);
    }
    EXPECT_EQ(fps.GetText(), "Fps:4.0");
    EXPECT_EQ(GameConfig::self->GetFpsAccumTime(), 0.0f);
}

// The overlay drawn on a real GLES context with the built content's fonts: nothing until the logo
// allows it, then the rate only while shown, and the rate with the server lines while the debug
// information is on.
class FpsOverlayTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 160;

    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(kWidth, kHeight);
        ASSERT_NE(mContext, nullptr);
        ASSERT_TRUE(r3a::SetAppPath(HALVORN_CONTENT));
        ASSERT_TRUE(NPConfig::LoadConfig(NPConfig::kFileName));
        NPRender::Init();
        NPRender::sInstance->SetResolutionW(kWidth);
        NPRender::sInstance->SetResolutionH(kHeight);
        NPRender::SetViewport(0, 0, kWidth, kHeight);
        NP2DSLib::Init();
        NPFontImpl::Init();
        Zudad::Singleton<GameConfig>::Create();
    }
    void TearDown() override {
        Zudad::Singleton<GameConfig>::DestroyInstance();
        NPFontImpl::ShutDown();
        NP2DSLib::ShutDown();
        NPRender::ShutDown();
        NPConfig::ResetDefaults();
    }

    // Lit pixels in the rows fromY to toY (screen rows, top 0) after drawing the overlay alone.
    int LitRows(FpsModule& fps, int fromY, int toY) {
        NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
        fps.Render();
        NP2DSRenderStep::sInstance->RenderImmediate();
        const std::vector<uint8_t> rgba = mContext->ReadAll();
        int lit = 0;
        for (int y = fromY; y < toY; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
                lit += (p[0] > 100 && p[1] > 100 && p[2] > 100) ? 1 : 0;
            }
        }
        return lit;
    }

    testsupport::FileSandbox mSandbox;
    testsupport::GLTestContext* mContext = nullptr;
};

TEST_F(FpsOverlayTest, TheOverlayIsDrawnWhenItsSwitchesSaySo) {
    FpsModule fps;
    GameConfig& config = *GameConfig::self;
    config.SetDebugInfo(true);
    fps.SetShow(true);
    EXPECT_EQ(LitRows(fps, 0, kHeight), 0) << "drawn before the logo allowed it";

    fps.SetCanRender(true);
    fps.SetShow(false);
    config.SetDebugInfo(false);
    EXPECT_EQ(LitRows(fps, 0, kHeight), 0) << "the shipped configuration shows nothing";

    fps.SetShow(true);
    EXPECT_GT(LitRows(fps, 0, 25), 20) << "the rate";
    EXPECT_EQ(LitRows(fps, 30, kHeight), 0);

    fps.SetShow(false);
    config.SetDebugInfo(true);
    EXPECT_GT(LitRows(fps, 0, 25), 20) << "the rate";
    EXPECT_GT(LitRows(fps, 50, 70), 40) << "the second server line";
    EXPECT_GT(LitRows(fps, 75, 95), 40) << "the update server line";
}

} // namespace

} // namespace FpsModuleTestCases

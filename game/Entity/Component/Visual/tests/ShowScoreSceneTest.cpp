#include "ShowScoreVisualComp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GLTestContext.h"
#include "NP2DSLib.h"
#include "NP2DSRenderStep.h"
#include "NPConfig.h"
#include "NPFontImpl.h"
#include "NPRender.h"
#include "ScoreData.h"
#include "TestSupport.h"
#include "r3aAppPath.h"

namespace ShowScoreSceneTestCases {

// A score pop-up drawn on a real GLES context with the built content folder's configuration,
// sprite resource list and art-font sheets, as the game starts them: the points show in the
// score font's cream and the multiplier beside them in the multiplier font's coral.

namespace {

using HalvornGame::ScoreData;
using HalvornGame::ShowScoreNode;

constexpr int kSize = 256;

class ShowScoreSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        mContext = testsupport::GLTestContext::Get(kSize, kSize);
        ASSERT_NE(mContext, nullptr);
        // The sandbox puts the file layer back when it goes.
        ASSERT_TRUE(r3a::SetAppPath(HALVORN_CONTENT));
        ASSERT_TRUE(NPConfig::LoadConfig(NPConfig::kFileName));
        NPRender::Init();
        NPRender::sInstance->SetResolutionW(kSize);
        NPRender::sInstance->SetResolutionH(kSize);
        NPRender::SetViewport(0, 0, kSize, kSize);
        NP2DSLib::Init();
        ASSERT_TRUE(NP2DSRenderStep::sInstance->IsReady()) << "the batcher's shaders did not build";
        NPFontImpl::Init();
    }
    void TearDown() override {
        NPFontImpl::ShutDown();
        NP2DSLib::ShutDown();
        NPRender::ShutDown();
        NPConfig::ResetDefaults();
    }

    struct Lit {
        int cream = 0;
        int coral = 0;
    };
    // The drawn pixels of the columns fromX to toX, by colour. The black ground blends into
    // the glyphs' filtered edges, so a colour is told by its hue, not its exact value.
    Lit Count(int fromX, int toX) const {
        const std::vector<uint8_t> rgba = mContext->ReadAll();
        Lit lit;
        for (int y = 0; y < kSize; ++y) {
            for (int x = fromX; x < toX; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
                const int r = p[0];
                const int g = p[1];
                const int b = p[2];
                if (r < 60 && g < 60 && b < 60) {
                    continue;
                }
                if (b * 10 >= r * 8 && g * 10 >= r * 8) {
                    ++lit.cream;
                } else if (g * 10 < r * 6 && b * 10 < r * 4) {
                    ++lit.coral;
                }
            }
        }
        return lit;
    }

    testsupport::FileSandbox mSandbox;
    testsupport::GLTestContext* mContext = nullptr;
};

TEST_F(ShowScoreSceneTest, ThePointsDrawInCreamAndTheMultiplierBesideThemInCoral) {
    ShowScoreNode node;
    node.DrawFont(ScoreData(50, 1.5f, Zudad::Vec2D<float>(40.0f, 100.0f), ScoreData::DefScorefontInfo,
                            ScoreData::DefScorefontDraw, ScoreData::DefScoreFontScale));
    ASSERT_EQ(node.GetMultipleText(), L"*1.5");
    ASSERT_GT(node.GetScoreWidth(), 0) << "the score font measures nothing";
    NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
    node.Render();
    NP2DSRenderStep::sInstance->RenderImmediate();

    // The multiplier starts twice the score's width right of the score.
    const int split = 40 + 2 * node.GetScoreWidth();
    const Lit score = Count(0, split);
    const Lit multiplier = Count(split, kSize);
    // Each text covers a few hundred pixels; a font that is missing or lacks a character draws none.
    EXPECT_GT(score.cream, 40);
    EXPECT_EQ(score.coral, 0);
    EXPECT_GT(multiplier.coral, 40);
    EXPECT_EQ(multiplier.cream, 0);
}

} // namespace

} // namespace ShowScoreSceneTestCases

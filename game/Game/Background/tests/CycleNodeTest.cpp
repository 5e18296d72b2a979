// The scrolling strip: how many tiles it makes and where, whole-pixel steps, the wrap of a tile
// that has fully left the screen, speeds and frame changes.

#include "CycleNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "BackdropFixture.h"
#include "NP2DSAssetFile.h"
#include "NP2DSFrameRef.h"

namespace CycleNodeTestCases {

namespace {

using HalvornGame::CycleNode;
using HalvornGame::CycleNodeInfo;

class CycleNodeTest : public backdroptest::BackdropFixture {
protected:
    static CycleNodeInfo Info(const std::string& frame, float speed, float proportion = 1.0f) {
        CycleNodeInfo info;
        info.spritePath = backdroptest::kPath;
        info.spriteFile = backdroptest::kBGFile;
        info.frameName = frame;
        info.speed = speed;
        info.proportion = proportion;
        return info;
    }
    static std::vector<float> Xs(const CycleNode& node) {
        std::vector<float> xs;
        for (NPRenderObject* child : node.GetChildren()) {
            xs.push_back(static_cast<NP2DSFrameRef*>(child)->GetLocalTrans().x);
        }
        return xs;
    }
};

TEST(CycleNodeTileCount, CoversTheRenderWidthPlusTwo) {
    struct Case {
        uint32_t width;
        float tile;
        int16_t count;
    };
    const Case cases[] = {
        {960, 400.0f, 4}, {960, 1000.0f, 2}, {960, 960.0f, 3}, {960, 480.0f, 4},
        {960, 400.9f, 4}, // the width is truncated before the division
        {960, 0.0f, 2},   // no frame: no division by zero
        {0, 64.0f, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CycleNode::TileCountFor(c.width, c.tile), c.count) << c.width << " / " << c.tile;
    }
}

TEST_F(CycleNodeTest, TilesOverlapByTwoScaledPixels) {
    CycleNode strip(Info("L0a", 0.0f));
    EXPECT_FLOAT_EQ(strip.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(strip.GetTileWidth(), 400.0f);
    ASSERT_EQ(strip.GetTileCount(), 4);
    EXPECT_EQ(Xs(strip), (std::vector<float>{0.0f, 398.0f, 796.0f, 1194.0f}));

    CycleNode wide(Info("Ma", 0.0f));
    EXPECT_EQ(wide.GetTileCount(), 2);

    // Half the height: half the scale, so twice the tiles of the narrower screen.
    SetResolution(480, 320);
    CycleNode small(Info("L0a", 0.0f));
    EXPECT_FLOAT_EQ(small.GetScale(), 0.5f);
    EXPECT_FLOAT_EQ(small.GetTileWidth(), 200.0f);
    EXPECT_EQ(small.GetTileCount(), 4);
    EXPECT_EQ(Xs(small), (std::vector<float>{0.0f, 199.0f, 398.0f, 597.0f}));
    const NPVector3& scale = static_cast<NP2DSFrameRef*>(small.GetChild(0))->GetLocalScale();
    EXPECT_FLOAT_EQ(scale.x, 0.5f);
    EXPECT_FLOAT_EQ(scale.y, 0.5f);
}

TEST_F(CycleNodeTest, MovesByWholePixelsOnly) {
    CycleNode strip(Info("L0a", 50.0f));
    // 50 x 0.016 = 0.8 pixels: no move at all, however often.
    for (int i = 0; i < 10; ++i) {
        strip.Update(0.016f);
    }
    EXPECT_EQ(Xs(strip)[0], 0.0f);
    // The coefficient counts before the truncation: 1.6 pixels make one.
    strip.UpdateSpeedCoeff(2.0f);
    strip.Update(0.016f);
    EXPECT_EQ(Xs(strip)[0], -1.0f);
    // A strip without speed does not move either.
    strip.UpdateSpeed(0.0f);
    strip.Update(1.0f);
    EXPECT_EQ(Xs(strip)[0], -1.0f);
}

TEST_F(CycleNodeTest, ATileWrapsOnlyAfterFullyLeaving) {
    CycleNode strip(Info("L0a", 100.0f));
    for (int i = 0; i < 4; ++i) {
        strip.Update(1.0f);
    }
    // The first tile has just fully left (its right edge at 0); it has not moved to the end yet.
    EXPECT_EQ(Xs(strip), (std::vector<float>{-400.0f, -2.0f, 396.0f, 794.0f}));
    strip.Update(1.0f);
    // Now it goes right after the last tile, in whole pixels; the others move on.
    EXPECT_EQ(Xs(strip), (std::vector<float>{1094.0f, -102.0f, 296.0f, 694.0f}));
}

TEST_F(CycleNodeTest, SpeedIsTheRunSpeedTimesTheProportion) {
    CycleNode strip(Info("L0a", 3.0f, 0.25f));
    EXPECT_FLOAT_EQ(strip.GetSpeed(), 3.0f);
    strip.UpdateSpeed(600.0f);
    EXPECT_FLOAT_EQ(strip.GetSpeed(), 150.0f);
    strip.UpdateSpeedCoeff(1.5f);
    strip.Update(0.1f);
    EXPECT_EQ(Xs(strip)[0], -22.0f);
}

TEST_F(CycleNodeTest, AFrameChangeKeepsTheSpacing) {
    CycleNode strip(Info("L0a", 0.0f));
    strip.ChangeFrame("L0b");
    const uint32_t expected =
        NP2DSFrameFileMgr::sInstance->GetAssetFile(strip.GetFrameFileID())->GetAssetID("L0b");
    for (NPRenderObject* child : strip.GetChildren()) {
        EXPECT_EQ(static_cast<NP2DSFrameRef*>(child)->GetFrameID(), expected);
    }
    EXPECT_EQ(Xs(strip), (std::vector<float>{0.0f, 398.0f, 796.0f, 1194.0f}));
}

} // namespace

} // namespace CycleNodeTestCases

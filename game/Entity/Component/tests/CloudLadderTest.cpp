/*
 * Checks how a cloud ladder fills its width with pieces and when a call switches it on. Each
 * ladder is built from an AI, a physics and a visual component on the scene-object services, then
 * given its width. The layout test reads piece positions back from the render nodes. The call test
 * sends one event to two ladders either side of the reach limit, then takes one through removal
 * and finalizing.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <vector>

#include "CloudLadderAIComp.h"
#include "CloudLadderPhyComp.h"
#include "CloudLadderVisualComp.h"
#include "Event.h"
#include "MultiFrameRef.h"
#include "NP2DSTransRef.h"
#include "SceneObjectFixture.h"

namespace CloudLadderTestCases {

namespace {

using HalvornGame::CloudLadderAIComp;
using HalvornGame::CloudLadderVisualComp;

constexpr const char* kLadderFrames = R"(<FrameList>
<Frame ID="0" Name="cloudLadder"><Bounding LT="0" TP="0" RT="80" BM="30"/><BoundCustom>True</BoundCustom></Frame>
</FrameList>)";

class CloudLadderTest : public sceneobjecttest::SceneObjectFixture {
protected:
    void SetUp() override {
        SceneObjectFixture::SetUp();
        AddFrameFile(70, "Sprite/Cloud/", "Ladder.npSprite", kLadderFrames);
    }
    struct Ladder {
        CloudLadderAIComp* ai;
        CloudLadderVisualComp* visual;
    };
    // Width goes in after the entity is made, to the body as a box 1500 high and to the visual as
    // the length to fill. The returned pointers are borrowed from that entity.
    Ladder Make(float x, int32_t width) {
        Json::Value description;
        description["ResPath"] = "Sprite/Cloud/";
        description["ResFile"] = "Ladder.npSprite";
        description["Layer"] = "3";
        auto* visual = new CloudLadderVisualComp();
        visual->OnCreate(&description);
        auto* ai = new CloudLadderAIComp();
        auto* body = new HalvornGame::CloudLadderPhyComp();
        SceneObjectFixture::Make({ai, body, visual}, x, 300.0f);
        body->InitBodyCollision(Zudad::ORect<float>{0.0f, 0.0f, static_cast<float>(width), 1500.0f});
        visual->SetWidth(width);
        return {ai, visual};
    }
    // Also checks that each piece sits at y 5, which holds at scale 1.5 as well as at 1.
    static std::vector<float> Xs(const CloudLadderVisualComp& v) {
        std::vector<float> xs;
        for (const auto& n : v.GetPieces()->GetRenderNodes()) {
            EXPECT_FLOAT_EQ(n.transform.position.y, 5.0f);
            xs.push_back(n.transform.position.x);
        }
        return xs;
    }
};

// Piece 80 wide: margin 5, overlap 16, step 48; at s = 1.5 margin 7, overlap 24, step 72.
TEST_F(CloudLadderTest, PiecesAreSpacedEvenlyWithIntegerSteps) {
    struct Case {
        float scale;
        int32_t width;
        std::vector<float> xs;
    };
    // Width 200 at scale 1 leaves 190 between the margins: three steps of 48 fit and the remaining
    // 46, split over four gaps, gives 11 each. The first piece starts at 5 + 11 - 16 = 0 and the
    // next ones follow every 48 + 11 = 59. Division drops the remainder, so positions stay whole
    // and can be compared exactly.
    const Case cases[] = {
        {1.0f, 58, {}},            // usable 48: not more than one step
        {1.0f, 59, {-11}},         // one piece, no gap
        {1.0f, 200, {0, 59, 118}}, // three pieces, gaps of 11
        {1.5f, 200, {-3, 83}},     // two pieces, gaps of 14
        {1.0f, 0, {}},
        {1.0f, INT32_MIN, {}}, // no wrap-around into a vast ladder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The scale is set before the ladder exists, so creation and layout both run under it.
        SetScale(c.scale);
        Ladder l = Make(0.0f, c.width);
        EXPECT_EQ(Xs(*l.visual), c.xs);
        EXPECT_FLOAT_EQ(l.visual->GetBounding().right, static_cast<float>(c.width));
        EXPECT_EQ(l.visual->GetSubLayer(), 0);
        for (const auto& n : l.visual->GetPieces()->GetRenderNodes()) {
            EXPECT_FLOAT_EQ(n.transform.scale.x, c.scale);
        }
    }
}

// Camera 1000, width 960: a call reaches ladders that begin before 2260.
TEST_F(CloudLadderTest, ACallTurnsOnOnlyTheLaddersWithinAScreenAndThreeHundred) {
    SetCameraX(1000.0f);
    Ladder near = Make(2259.0f, 200);
    Ladder edge = Make(2260.0f, 200);
    for (Ladder* l : {&near, &edge}) {
        EXPECT_FALSE(l->ai->IsInUse());
        EXPECT_FALSE(l->ai->IsCollidable());
        EXPECT_FALSE(l->visual->GetNode()->IsVisible());
    }
    // Both ladders get the same event; 1000 + 960 + 300 = 2260 is itself out of reach, so the
    // limit is strict.
    Zudad::Event call(10, 121);
    near.ai->OnEvent(&call);
    edge.ai->OnEvent(&call);
    EXPECT_TRUE(near.ai->IsCollidable());
    EXPECT_TRUE(near.visual->GetNode()->IsVisible());
    EXPECT_FALSE(edge.ai->IsCollidable());
    EXPECT_FALSE(edge.visual->GetNode()->IsVisible());

    // Back in the pool, and live again: off until called.
    near.ai->OnRemove(false);
    EXPECT_FALSE(near.ai->IsCollidable());
    // Forces the flag on first, so that the check below shows OnFinalize clearing it and not a
    // leftover from OnRemove.
    near.ai->SetUse(true);
    near.ai->OnFinalize();
    EXPECT_FALSE(near.ai->IsInUse());
    EXPECT_FALSE(near.visual->GetNode()->IsVisible());
}

} // namespace

} // namespace CloudLadderTestCases

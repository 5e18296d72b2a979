/*
 * Checks that a cloud's randomly chosen look decides its collision body, and that a clear event
 * swaps the cloud and its lightning for the break puff. Each pass seeds the random generator,
 * builds a cloud, compares body and bounding with the look it got, breaks it and then removes it
 * to see the starting state return. Over the six seeds both looks have to turn up.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>

#include "CloudAIComp.h"
#include "CloudPhyComp.h"
#include "CloudVisualComp.h"
#include "Event.h"
#include "NP2DSActorRef.h"
#include "SceneObjectFixture.h"

namespace CloudTestCases {

namespace {

using HalvornGame::CloudVisualComp;

// Frame file 80: the two cloud bodies. Actor file 81: the two looks; effect file 82: the puff
// and the lightning.
constexpr const char* kCloudFrames = R"(<FrameList>
<Frame ID="0" Name="c3"><ColliderList><Collider LT="10" TP="20" RT="90" BM="60"/></ColliderList></Frame>
<Frame ID="1" Name="c4"><ColliderList><Collider LT="0" TP="0" RT="120" BM="80"/></ColliderList></Frame>
</FrameList>)";
// Each Resfile number has to match the id under which SetUp registers the frame file. The two
// looks differ in the frame they show, and so in the collider they bring.
constexpr const char* kCloudActors = R"(<ActorList>
<Actor ID="0" Name="cloud3"><Loop>True</Loop><LayerList><Layer Name="Body">
<FrameRef Resfile="80" Frameid="0"><Time>0</Time></FrameRef><FrameRef Resfile="80" Frameid="0"><Time>4</Time></FrameRef>
</Layer></LayerList></Actor>
<Actor ID="1" Name="cloud4"><Loop>True</Loop><LayerList><Layer Name="Body">
<FrameRef Resfile="80" Frameid="1"><Time>0</Time></FrameRef><FrameRef Resfile="80" Frameid="1"><Time>4</Time></FrameRef>
</Layer></LayerList></Actor>
</ActorList>)";
// The puff has no Loop and so plays once, while the lightning repeats. Both borrow the cloud
// frames, since the test looks at their visibility and playback and not at their shape.
constexpr const char* kEffects = R"(<ActorList>
<Actor ID="0" Name="s_enemy_break"><LayerList><Layer Name="Puff">
<FrameRef Resfile="80" Frameid="0"><Time>0</Time></FrameRef><FrameRef Resfile="80" Frameid="0"><Time>6</Time></FrameRef>
</Layer></LayerList></Actor>
<Actor ID="1" Name="lightning"><Loop>True</Loop><LayerList><Layer Name="Bolt">
<FrameRef Resfile="80" Frameid="1"><Time>0</Time></FrameRef><FrameRef Resfile="80" Frameid="1"><Time>4</Time></FrameRef>
</Layer></LayerList></Actor>
</ActorList>)";

class CloudTest : public sceneobjecttest::SceneObjectFixture {
protected:
    void SetUp() override {
        SceneObjectFixture::SetUp();
        AddFrameFile(80, "Sprite/Cloud/", "Cloud.npSprite", kCloudFrames);
        AddActorFile(81, "Action/Cloud/", "Cloud.npAction", kCloudActors);
        AddActorFile(82, "Action/Effect/", "Game_Effect.npAction", kEffects);
    }
};

TEST_F(CloudTest, TheLookGivesTheBodyAndABreakShowsOnlyThePuff) {
    SetScale(1.5f);
    SetCameraX(0.0f);
    Json::Value description;
    description["ResPath"] = "Action/Cloud/";
    description["ResFile"] = "Cloud.npAction";
    // Index 0 records cloud3 and index 1 cloud4.
    bool seen[2] = {false, false};
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Seeded before the visual is constructed, so whichever creation step draws the random
        // number, the pass is repeatable.
        std::srand(seed);
        auto* visual = new CloudVisualComp();
        visual->OnCreate(&description);
        auto* ai = new HalvornGame::CloudAIComp();
        auto* body = new HalvornGame::CloudPhyComp();
        Make({ai, body, visual}, 100.0f, 200.0f);

        NP2DSActorRef* cloud = visual->GetCloudActor();
        // Fatal, because the look read below means nothing without an actor.
        ASSERT_NE(cloud->GetActor(), nullptr);
        const bool look3 = cloud->GetActorID() == 0; // "cloud3"
        seen[look3 ? 0 : 1] = true;
        // The colliders times 1.5: (10, 20)-(90, 60) becomes (15, 30)-(135, 90), and 120 x 80
        // becomes 180 x 120.
        const Zudad::ORect<float> want =
            look3 ? Zudad::ORect<float>{15, 30, 135, 90} : Zudad::ORect<float>{0, 0, 180, 120};
        EXPECT_EQ(body->GetBodyCollision(), want);
        EXPECT_EQ(visual->GetBounding(), want);
        EXPECT_TRUE(cloud->mPlaying);
        EXPECT_TRUE(visual->GetLightningActor()->mPlaying);
        EXPECT_FALSE(visual->GetBreakActor()->IsVisible());
        // The offset is the plain constant even at scale 1.5, so the local position is kept
        // unscaled.
        EXPECT_FLOAT_EQ(visual->GetBreakActor()->GetLocalTrans().x, CloudVisualComp::kBreakX);

        Zudad::Event clear(10, 120);
        ai->OnEvent(&clear);
        EXPECT_FALSE(ai->IsCollidable());
        EXPECT_FALSE(cloud->IsVisible());
        EXPECT_FALSE(visual->GetLightningActor()->IsVisible());
        EXPECT_TRUE(visual->GetBreakActor()->IsVisible());
        EXPECT_TRUE(visual->GetBreakActor()->mPlaying);

        // Entities from earlier seeds stay in the list, so the last one is this pass's cloud.
        // Removal must undo the break completely, or a reused cloud would come back hidden and
        // without collision.
        mEntities.back()->OnRemove(false);
        EXPECT_TRUE(ai->IsCollidable());
        EXPECT_FALSE(visual->GetBreakActor()->IsVisible());
        EXPECT_TRUE(cloud->IsVisible());
        EXPECT_TRUE(cloud->mPlaying);
        EXPECT_TRUE(visual->GetLightningActor()->IsVisible());
    }
    // Fails if the six seeds gave one look only, in which case the other body was never checked.
    EXPECT_TRUE(seen[0] && seen[1]);
}

} // namespace

} // namespace CloudTestCases

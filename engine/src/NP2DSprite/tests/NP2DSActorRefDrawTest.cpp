#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "NP2DSSpriteFixture.h"

namespace NP2DSActorRefDrawTestCases {

// What an actor player puts on the screen when a lead layer moves it: the node carries the lead
// key's placement, so every layer moves with it and the lead layer's own frame is placed once.

namespace {

using spritetest::Show;

// On the square chain of the fixture: layer "Lead" moves the node by (10, 0) and shows the square;
// layer "Below" shows it 20 lower.
const char* kActors = R"(<ActorList><Actor ID="0"><LayerList>
<Layer Name="Lead" Lead="True"><FrameRef Resfile="30" Frameid="0"><WorldTrans>10,0,0</WorldTrans></FrameRef></Layer>
<Layer Name="Below"><FrameRef Resfile="30" Frameid="0"><WorldTrans>0,20,0</WorldTrans></FrameRef></Layer>
</LayerList></Actor></ActorList>)";

class ActorDrawTest : public spritetest::SpriteDrawing {
protected:
    void SetUp() override {
        SpriteDrawing::SetUp();
        NP2DSActorFileMgr::Init();
        AddSquareChain();
        Write("Action/Lead.npAction", kActors);
        mFile = NP2DSActorFileMgr::sInstance->AddFile(31, "Action/", "Lead.npAction");
    }
    void TearDown() override {
        NP2DSActorFileMgr::ShutDown();
        SpriteDrawing::TearDown();
    }

    static bool Drawn(int x, int y) { return At(x, y).b > 100; }

    uint32_t mFile = 0;
};

TEST_F(ActorDrawTest, LeadLayerMovesEveryLayerOnceIncludingItsOwn) {
    NP2DSActorRef player(mFile, 0, nullptr);
    ASSERT_NE(player.GetActor(), nullptr);
    player.SetWorldTrans(NPVector3(20, 20, 0));
    player.mPlaying = true;
    player.Update(0.016f);
    EXPECT_EQ(player.GetLocalTrans().x, 10.0f);

    player.Render();
    Flush();
    // Node at (20, 20) moved by the lead key to (30, 20): the lead square there, the other 20 lower.
    EXPECT_TRUE(Drawn(33, 23)) << Show(At(33, 23));
    EXPECT_TRUE(Drawn(33, 43)) << Show(At(33, 43));
    EXPECT_FALSE(Drawn(43, 23)) << "lead frame shifted twice: " << Show(At(43, 23));
    EXPECT_FALSE(Drawn(23, 23)) << Show(At(23, 23));

    // The hit test and the bounds see the lead frame where it is drawn.
    EXPECT_TRUE(player.WasPointInside(33, 23));
    EXPECT_FALSE(player.WasPointInside(43, 23));
    const NPRect bounds = player.GetOrignBounding();
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 8);
    EXPECT_EQ(bounds.bottom, 28);
    // The key itself keeps its values for the next update.
    EXPECT_EQ(player.GetFrameRef(0)->GetWorldTrans().x, 10.0f);
}

TEST_F(ActorDrawTest, BeforeTheFirstUpdateTheLeadKeyPlacesItsOwnFrame) {
    NP2DSActorRef player(mFile, 0, nullptr);
    player.SetWorldTrans(NPVector3(20, 20, 0));
    player.Render();
    Flush();
    EXPECT_TRUE(Drawn(33, 23)) << Show(At(33, 23));
    EXPECT_FALSE(Drawn(43, 23)) << Show(At(43, 23));
    // The other layer is not moved while the node carries nothing.
    EXPECT_TRUE(Drawn(23, 43)) << Show(At(23, 43));
}

TEST_F(ActorDrawTest, HiddenLayersAreNotDrawn) {
    NP2DSActorRef player(mFile, 0, nullptr);
    player.SetWorldTrans(NPVector3(20, 20, 0));
    player.mPlaying = true;
    player.Update(0.016f);
    player.mLayerVisible[1] = false;
    player.Render();
    Flush();
    EXPECT_TRUE(Drawn(33, 23)) << Show(At(33, 23));
    EXPECT_FALSE(Drawn(33, 43)) << Show(At(33, 43));
}

} // namespace

} // namespace NP2DSActorRefDrawTestCases

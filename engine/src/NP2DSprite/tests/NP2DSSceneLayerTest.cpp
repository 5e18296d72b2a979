/*
 * Checks that cloning a scene layer copies its own settings but only some of its children, and
 * that rendering a layer places its children relative to it. The first test fills one layer,
 * clones it into a blank one owned by another file, and compares the two. The second needs no GL,
 * since it reads back only matrices and a hit test.
 */
#include <gtest/gtest.h>

#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLogicRef.h"
#include "NP2DSSceneFile.h"
#include "NP2DSSceneLayer.h"

namespace NP2DSSceneLayerTestCases {

namespace {

// A game's own frame node: its data has no place in the scene formats.
class GameFrameRef : public NP2DSFrameRef {
public:
    // Gives the class an RTTI object separate from NP2DSFrameRef::sRTTI, so it can be told from a
    // plain frame node although it derives from one.
    NP_DECLARE_RTTI
    GameFrameRef() : NP2DSFrameRef(nullptr) {}
};
NP_IMPLEMENT_RTTI(GameFrameRef, NP2DSFrameRef)

TEST(SceneLayerTest, CloneCopiesTheThreeKindsButNotDerivedClasses) {
    NP2DSSceneLayer source(3, 4, 5, 64, 32, nullptr);
    source.SetName("ground");
    source.SetWorldTrans(NPVector3(10, 20, 0));
    auto* frame = new NP2DSFrameRef(nullptr);
    frame->SetName("panel");
    frame->SetGridCell(1, 2);
    frame->AddSceneParam({"k", "v"});
    source.AddSceneChild(frame);
    source.AddSceneChild(new GameFrameRef());
    auto* logic = new NP2DSLogicRef(nullptr);
    logic->SetLogic(9);
    source.AddSceneChild(logic);
    source.AddSceneChild(new NP2DSActorRef(nullptr));
    source.AddSceneChild(new NP2DSTransRef(nullptr));

    NP2DSSceneFile owner(0, "Scene/Copy.npScene");
    NP2DSAssetFile* file = &owner;
    NP2DSSceneLayer copy(0, 0, 0, 0, 0, file);
    copy.Clone(&source);
    EXPECT_EQ(copy.GetName(), "ground");
    EXPECT_EQ(copy.GetType(), 3);
    EXPECT_EQ(copy.GetCellR(), 4);
    EXPECT_EQ(copy.GetCellC(), 5);
    EXPECT_EQ(copy.GetCellW(), 64);
    EXPECT_EQ(copy.GetCellH(), 32);
    EXPECT_EQ(copy.GetWorldTrans(), NPVector3(10, 20, 0));
    // Five children went in and three come out: the GameFrameRef and the bare NP2DSTransRef are
    // dropped, and the rest close up in order, so the logic node moves from index 2 to 1.
    ASSERT_EQ(copy.GetChildCount(), 3u);
    EXPECT_EQ(copy.GetChild(0)->GetRTTI(), &NP2DSFrameRef::sRTTI);
    EXPECT_EQ(copy.GetChild(1)->GetRTTI(), &NP2DSLogicRef::sRTTI);
    EXPECT_EQ(copy.GetChild(2)->GetRTTI(), &NP2DSActorRef::sRTTI);
    for (uint32_t i = 0; i < copy.GetChildCount(); ++i) {
        EXPECT_EQ(copy.GetChild(i)->GetParent(), &copy);
        EXPECT_EQ(static_cast<NP2DSTransRef*>(copy.GetChild(i))->GetAssetFile(), file);
    }
    auto* frameCopy = static_cast<NP2DSFrameRef*>(copy.GetChild(0));
    EXPECT_EQ(frameCopy->GetName(), "panel");
    EXPECT_EQ(frameCopy->GetGridCol(), 2);
    ASSERT_EQ(frameCopy->GetSceneParams().size(), 1u);
    EXPECT_EQ(static_cast<NP2DSLogicRef*>(copy.GetChild(1))->GetLogic(), 9u);
}

TEST(SceneLayerTest, ChildrenArePlacedInsideTheLayer) {
    NP2DSSceneLayer layer(0, 1, 1, 64, 32, nullptr);
    layer.SetWorldTrans(NPVector3(100, 50, 0));
    auto* logic = new NP2DSLogicRef(nullptr);
    logic->SetWorldTrans(NPVector3(10, 0, 0));
    layer.AddSceneChild(logic);
    layer.Render(); // no draw utilities: only the matrices are computed
    // Elements 12 and 13 hold the x and y translation: 100 + 10 and 50 + 0. The point hit below
    // lies (32, 16) from there, half of the 64 x 32 cell.
    EXPECT_FLOAT_EQ(logic->GetFinalMatrix()[12], 110.0f);
    EXPECT_FLOAT_EQ(logic->GetFinalMatrix()[13], 50.0f);
    EXPECT_TRUE(logic->WasPointInside(142, 66));
}

} // namespace

} // namespace NP2DSSceneLayerTestCases

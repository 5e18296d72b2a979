/*
 * Draws a friend's marker offscreen and reads pixels back to check where the picture ends up.
 * SetUp writes a small bundle of image, frame and actor files, registers them and starts the
 * renderer; the test makes the marker, gives it rank data, calls Draw and samples points inside
 * and around the picture slot. Colour tells the parts apart: the sign is white, the default icon
 * bluish and the background black.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "DefaultIconFile.h"
#include "FriendHeadVisualComp.h"
#include "GLTestContext.h"
#include "NP2DSRenderStep.h"
#include "NPImageLoader.h"
#include "NPRender.h"
#include "RankData.h"
#include "RemoteFrameRef.h"
#include "VisualFixture.h"
#include "VisualGLScene.h"

namespace FriendHeadSceneTestCases {

// A friend's marker drawn on a real GLES context: the picture covers the sign's picture slot
// exactly, wherever the sign puts the slot.

namespace {

using HalvornGame::FriendHeadVisualComp;
using Pixel = testsupport::GLTestContext::Pixel;

constexpr int kSize = 256;

// Image file Guid 70: one white 16 x 16 image. The sign (frame 0) is 128 x 128, the picture slot
// (frame 1) 64 x 64, placed by the actor at (40, 40) on the sign; the name plate (frame 2) 96 x 8.
const char* kModule = R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/" File="White.png"/></SCTexList>
<ImageList><Image ID="0" SrcW="16" SrcH="16"/></ImageList>)";
// The sizes come from scaling the 16 pixel image: 8 gives 128, 4 gives 64, and 6 by 0.5 gives 96
// by 8.
const char* kFrames = R"(<FrameList>
<Frame ID="0"><ImageRefList><ImageRef Resfile="70" Imageid="0"><LocalScale x="8" y="8" z="1"/></ImageRef></ImageRefList></Frame>
<Frame ID="1"><ImageRefList><ImageRef Resfile="70" Imageid="0"><LocalScale x="4" y="4" z="1"/></ImageRef></ImageRefList></Frame>
<Frame ID="2"><ImageRefList><ImageRef Resfile="70" Imageid="0"><LocalScale x="6" y="0.5" z="1"/></ImageRef></ImageRefList></Frame>
</FrameList>)";
const char* kSign = R"(<ActorList><Actor ID="0" Name="SuprassFriend2"><LayerList>
<Layer Name="Sign"><FrameRef Resfile="62" Frameid="0"><Time>0</Time></FrameRef></Layer>
<Layer Name="Picture"><FrameRef Resfile="62" Frameid="1"><LocalTrans x="40" y="40" z="0"/><Time>0</Time></FrameRef></Layer>
<Layer Name="Name"><FrameRef Resfile="62" Frameid="2"><LocalTrans x="16" y="8" z="0"/><Time>0</Time></FrameRef></Layer>
</LayerList></Actor></ActorList>)";

class FriendHeadSceneTest : public visualtest::VisualFixture {
protected:
    void SetUp() override {
        // The context comes first, because the renderer started at the end of SetUp needs one; the
        // assertion ends the set-up if there is none.
        mContext = testsupport::GLTestContext::Get(kSize, kSize);
        ASSERT_NE(mContext, nullptr);
        VisualFixture::SetUp();
        mSandbox->Bundle().Write("Sprite/P.npModule", kModule);
        mSandbox->Bundle().Write("Sprite/F.npSprite", kFrames);
        mSandbox->Bundle().Write("Action/F.npAction", kSign);
        mSandbox->Bundle().Write(FriendHeadVisualComp::kDefaultIcon, visualtest::DefaultIconPng());
        // These numbers are the ones the Resfile attributes use: the frames name 70 and the sign
        // names 62.
        NP2DSImageFileMgr::sInstance->AddFile(70, "Sprite/", "P.npModule");
        NP2DSFrameFileMgr::sInstance->AddFile(62, "Sprite/", "F.npSprite");
        NP2DSActorFileMgr::sInstance->AddFile(63, "Action/", "F.npAction");
        NPImageLoader::Init();
        ASSERT_TRUE(visualtest::StartRenderer(kSize, mSandbox->Bundle().Path()))
            << "the batcher's shaders did not build";
    }
    void TearDown() override {
        // The fixture's visuals are taken down while the image loader and the renderer are still
        // running.
        VisualFixture::TearDown();
        NPImageLoader::ShutDown();
        visualtest::StopRenderer();
        testsupport::GLTestContext::Get();
    }
    // The update runs before the display, so the marker's actors are up to date when their sprites
    // are collected; the last call sends them to GL.
    void Draw() {
        NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
        Manager().Update(0.016f);
        Manager().Display();
        NP2DSRenderStep::sInstance->RenderImmediate();
    }
    // The two colour tests cannot both hold, since one wants red below 120 and the other above
    // 200. The wide margins allow for small differences in drawing.
    static bool IsPicture(const Pixel& p) { return p.r < 120 && p.g > 160 && p.b > 200; }
    static bool IsWhite(const Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 200; }

    testsupport::GLTestContext* mContext = nullptr;
};

TEST_F(FriendHeadSceneTest, ThePictureCoversThePictureSlotAndNothingElse) {
    Json::Value settings;
    settings["ResPath"] = "Action/";
    settings["ResFile"] = "F.npAction";
    // The marker stands at (20, 20), so the slot's offset of 40 puts its corner at 60, and its 64
    // pixels end at 124.
    Made made = Make<FriendHeadVisualComp>(1, settings, 1, true, 20.0f, 20.0f);
    auto* visual = static_cast<FriendHeadVisualComp*>(made.visual);
    HalvornGame::RankData friendRank;
    friendRank.openId = "friend-a";
    friendRank.nickname = "Ann";
    friendRank.distance[0] = 10;
    visual->SetRankData(friendRank);
    // The rank data is given no picture here, so the default icon is expected; both checks come
    // before drawing, so a missing texture is not mistaken for a misplaced one.
    ASSERT_EQ(visual->GetFrame()->GetPicturePath(), FriendHeadVisualComp::kDefaultIcon);
    ASSERT_NE(visual->GetFrame()->GetTextureID(), HalvornGame::RemoteFrameRef::kNoTexture);
    Draw();

    // The slot spans (60, 60) to (124, 124) on screen.
    for (const auto& [x, y] : {std::pair{61, 61}, std::pair{92, 92}, std::pair{122, 122}}) {
        // Points just inside two opposite corners, and one at the centre, show that the picture
        // fills the slot.
        const Pixel p = mContext->ReadPixel(x, y);
        EXPECT_TRUE(IsPicture(p)) << x << "," << y << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b);
    }
    for (const auto& [x, y] : {std::pair{57, 92}, std::pair{127, 92}, std::pair{92, 130}}) {
        // These points lie 3 pixels left of the slot, 3 right and 6 below, still on the sign,
        // which reaches from 20 to 148. A picture drawn too large would cover them.
        const Pixel p = mContext->ReadPixel(x, y);
        EXPECT_TRUE(IsWhite(p)) << x << "," << y << ": " << int(p.r) << " " << int(p.g) << " " << int(p.b);
    }
    // Beyond the sign's edge at 148 the cleared background must show, which proves that the white
    // above comes from the sign.
    EXPECT_FALSE(IsWhite(mContext->ReadPixel(200, 200)));
}

} // namespace

} // namespace FriendHeadSceneTestCases

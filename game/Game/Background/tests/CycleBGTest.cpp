// The backdrop node: what it builds from an alternation, speeds, the flash, picture changes with
// and without the fade, the special levels, the reset and the low-device adaptation.

#include "CycleBG.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BackdropFixture.h"
#include "CycleNode.h"
#include "NP2DSActor.h"
#include "NP2DSActorRef.h"
#include "NP2DSAssetFile.h"
#include "NP2DSFrame.h"
#include "NP2DSFrameRef.h"

namespace CycleBGTestCases {

namespace {

using backdroptest::FlagTable;
using HalvornGame::CycleBG;
using HalvornGame::CycleNode;

class CycleBGTest : public backdroptest::BackdropFixture {
protected:
    // Sections 0 and 4 are unflagged, 1 to 3 flagged.
    std::unique_ptr<CycleBG> Make() {
        return std::make_unique<CycleBG>(backdroptest::kPath, backdroptest::kBGFile,
                                         backdroptest::TestAlternation(), &mTable);
    }
    // The frame name a strip's tiles show.
    static std::string StripFrame(const CycleNode* strip) {
        if (strip == nullptr || strip->GetChildCount() == 0) {
            return "<none>";
        }
        const auto* tile = static_cast<const NP2DSFrameRef*>(strip->GetChild(0));
        const NP2DSFrame* frame = tile->GetFrame();
        return frame != nullptr ? frame->GetName() : "<missing>";
    }
    static std::string FrameOf(NP2DSTransRef* holder) {
        if (holder == nullptr || holder->GetChildCount() == 0) {
            return "<none>";
        }
        const NP2DSFrame* frame = static_cast<NP2DSFrameRef*>(holder->GetChild(0))->GetFrame();
        return frame != nullptr ? frame->GetName() : "<missing>";
    }
    static CycleNode* Strip(const CycleBG& bg, int depth) {
        return CycleBG::FirstStrip(bg.GetDepthNode(depth));
    }
    static float X(NPRenderObject* node) { return static_cast<NP2DSTransRef*>(node)->GetLocalTrans().x; }
    // Runs the fade to its end in steps of 0.1 s.
    static void FinishFade(CycleBG& bg) {
        for (int i = 0; i < 100 && bg.GetMaskState() != CycleBG::kMaskNone; ++i) {
            bg.Update(0.1f);
        }
    }

    FlagTable mTable{{false, true, true, true, false}};
};

TEST_F(CycleBGTest, BuildsTheFirstPictureOfEachLevel) {
    auto bg = Make();
    EXPECT_TRUE(bg->IsPaused());
    EXPECT_EQ(bg->GetPictureCount(), 3);
    EXPECT_TRUE(bg->IsAttached(bg->GetNormalRoot()));
    EXPECT_FALSE(bg->IsAttached(bg->GetBonusRoot()));
    EXPECT_FALSE(bg->IsAttached(bg->GetBlackHoleRoot()));
    EXPECT_FALSE(bg->GetBonusRoot()->IsVisible());
    EXPECT_FALSE(bg->GetBlackHoleRoot()->IsVisible());

    EXPECT_EQ(StripFrame(Strip(*bg, 0)), "L0a");
    EXPECT_FLOAT_EQ(Strip(*bg, 0)->GetSpeed(), 10.0f); // Speed x Move until the run speed arrives
    EXPECT_EQ(StripFrame(Strip(*bg, 1)), "Ma");
    EXPECT_EQ(Strip(*bg, 3), nullptr); // picture 0 of the top level is empty
    // The flash waits hidden at the right edge; the top level shows its frame.
    ASSERT_NE(bg->GetFlashNode(), nullptr);
    EXPECT_TRUE(bg->DoesFlashExist());
    EXPECT_FALSE(bg->GetFlashNode()->IsVisible());
    EXPECT_FLOAT_EQ(X(bg->GetFlashNode()), 960.0f);
    EXPECT_FLOAT_EQ(bg->GetFlashWidth(), 200.0f);
    EXPECT_EQ(FrameOf(bg->GetFlashNode()), "Fa");
    EXPECT_EQ(FrameOf(bg->GetHightestNode()), "Ha");
    // A paused backdrop does not move.
    bg->SetSpeed(600.0f);
    bg->Update(1.0f);
    EXPECT_FLOAT_EQ(X(Strip(*bg, 0)->GetChild(0)), 0.0f);
    bg->SetPaused(false);
    bg->Update(1.0f);
    EXPECT_FLOAT_EQ(X(Strip(*bg, 0)->GetChild(0)), -60.0f);
}

TEST_F(CycleBGTest, PicturesFlaggedInvisibleStayOutWithoutVisualEffects) {
    SetVisualEffects(false);
    auto alternation = backdroptest::TestAlternation();
    alternation.Levels[HalvornGame::AlternateInfo::MiddleLevel][0].Sprites[0].Visible = 0;
    CycleBG bg(backdroptest::kPath, backdroptest::kBGFile, alternation, &mTable);
    EXPECT_NE(Strip(bg, 0), nullptr);
    EXPECT_EQ(Strip(bg, 1), nullptr);
}

TEST_F(CycleBGTest, SpeedsFollowTheRunButNotOnTheSpecialBackdrops) {
    auto bg = Make();
    bg->SetSpeed(700.0f);
    EXPECT_FLOAT_EQ(Strip(*bg, 0)->GetSpeed(), 70.0f);
    EXPECT_FLOAT_EQ(Strip(*bg, 1)->GetSpeed(), 350.0f);
    EXPECT_FLOAT_EQ(bg->GetFlashSpeed(), 175.0f);
    bg->SetSpeedCoeff(1.5f);
    EXPECT_FLOAT_EQ(Strip(*bg, 0)->GetCoefficient(), 1.5f);
    EXPECT_FLOAT_EQ(Strip(*bg, 1)->GetCoefficient(), 1.5f);
    // The special backdrops' strips keep their own speeds and coefficients.
    const auto* sky = static_cast<CycleNode*>(bg->GetBonusRoot()->GetChild(0));
    const auto* cloud = static_cast<CycleNode*>(bg->GetBlackHoleRoot()->GetChild(3));
    EXPECT_FLOAT_EQ(sky->GetSpeed(), 130.0f);
    EXPECT_FLOAT_EQ(cloud->GetSpeed(), 260.0f);
    EXPECT_FLOAT_EQ(sky->GetCoefficient(), 1.0f);
}

TEST_F(CycleBGTest, FlaggedSectionEndsFadeToTheNextPicture) {
    auto bg = Make();
    bg->SetPaused(false);
    bg->SetSpeed(500.0f);
    bg->SetSpeedCoeff(2.0f);
    // Section 0 is not flagged: only the counter moves.
    bg->ChangeBackground();
    EXPECT_EQ(bg->GetSectionCounter(), 1);
    EXPECT_EQ(bg->GetMaskState(), CycleBG::kMaskNone);
    // Section 1 is: the screen darkens, and the picture changes once it is black.
    bg->ChangeBackground();
    EXPECT_EQ(bg->GetMaskState(), CycleBG::kMaskDarkening);
    bg->Update(0.5f);
    EXPECT_NEAR(bg->GetMaskAlpha(), 0.35f, 1e-5f);
    EXPECT_EQ(bg->GetPictureIndex(), 0);
    bg->Update(1.0f);
    EXPECT_EQ(bg->GetMaskState(), CycleBG::kMaskBrightening);
    EXPECT_FLOAT_EQ(bg->GetMaskAlpha(), 1.0f);
    EXPECT_EQ(bg->GetPictureIndex(), 1);
    EXPECT_EQ(StripFrame(Strip(*bg, 0)), "L0b");
    EXPECT_FALSE(bg->GetDepthNode(1)->IsVisible()); // picture 1 of the middle level is empty
    // The top level had no strip: it gets one at the current speed and coefficient.
    ASSERT_NE(Strip(*bg, 3), nullptr);
    EXPECT_EQ(StripFrame(Strip(*bg, 3)), "Tb");
    EXPECT_FLOAT_EQ(Strip(*bg, 3)->GetSpeed(), 150.0f);
    EXPECT_FLOAT_EQ(Strip(*bg, 3)->GetCoefficient(), 2.0f);
    EXPECT_FALSE(bg->GetDepthNode(6)->IsVisible());
    EXPECT_EQ(FrameOf(bg->GetFlashNode()), "Fb");
    FinishFade(*bg);
    EXPECT_EQ(bg->GetMaskState(), CycleBG::kMaskNone);
    EXPECT_FLOAT_EQ(bg->GetMaskAlpha(), 0.0f);

    // Section 2: the last picture. A picture flagged invisible shows while effects are on.
    bg->ChangeBackground();
    FinishFade(*bg);
    EXPECT_EQ(bg->GetPictureIndex(), 2);
    EXPECT_TRUE(bg->GetDepthNode(1)->IsVisible());
    EXPECT_EQ(StripFrame(Strip(*bg, 1)), "Mc");
    EXPECT_FALSE(bg->GetDepthNode(2)->IsVisible());
    EXPECT_EQ(FrameOf(bg->GetHightestNode()), "Hc");
    EXPECT_TRUE(bg->GetDepthNode(6)->IsVisible());
    // Past the last picture, and past the table, nothing changes but the counter.
    for (int i = 0; i < 4; ++i) {
        bg->ChangeBackground();
        EXPECT_EQ(bg->GetMaskState(), CycleBG::kMaskNone);
    }
    EXPECT_EQ(bg->GetPictureIndex(), 2);
    EXPECT_EQ(bg->GetSectionCounter(), 7);
}

TEST_F(CycleBGTest, APictureChangeInASpecialLevelHasNoFade) {
    auto bg = Make();
    bg->EnterBonus();
    bg->ChangeBackground();
    bg->ChangeBackground();
    EXPECT_EQ(bg->GetMaskState(), CycleBG::kMaskNone);
    EXPECT_EQ(bg->GetPictureIndex(), 1);
    EXPECT_EQ(StripFrame(Strip(*bg, 0)), "L0b");
}

TEST_F(CycleBGTest, EnteringASpecialLevelEndsARunningFade) {
    struct Case {
        int updates; // of 0.1 s before the special level: 0 darkening, 16 brightening
        uint16_t picture;
    };
    for (const Case& c : {Case{0, 1}, Case{16, 1}}) {
        auto bg = Make();
        bg->SetPaused(false);
        bg->ChangeBackground();
        bg->ChangeBackground();
        for (int i = 0; i < c.updates; ++i) {
            bg->Update(0.1f);
        }
        bg->EnterBlackHole();
        // The pending switch happened; no fade is drawn, and alpha is left at full.
        EXPECT_EQ(bg->GetPictureIndex(), c.picture);
        EXPECT_EQ(bg->GetMaskState(), CycleBG::kMaskNone);
        EXPECT_FLOAT_EQ(bg->GetMaskAlpha(), 1.0f);
        // The next fade therefore switches on its first frame and brightens from black.
        bg->ExistBlackHode();
        bg->ChangeBackground();
        bg->Update(0.01f);
        EXPECT_EQ(bg->GetMaskState(), CycleBG::kMaskBrightening);
        EXPECT_EQ(bg->GetPictureIndex(), 2);
    }
}

TEST_F(CycleBGTest, TheFlashCrossesAtMostLoopTimesPerPicture) {
    auto bg = Make();
    bg->SetPaused(false);
    bg->SetSpeed(800.0f); // flash: 200 px/s
    auto cross = [&] {
        for (int i = 0; i < 100 && bg->IsFlashShowing(); ++i) {
            bg->Update(1.0f);
        }
    };
    bg->SetFlashAppear(true);
    EXPECT_TRUE(bg->IsFlashShowing());
    EXPECT_TRUE(bg->GetFlashNode()->IsVisible());
    EXPECT_EQ(bg->GetFlashAppearancesLeft(), 1);
    bg->Update(1.0f);
    EXPECT_FLOAT_EQ(X(bg->GetFlashNode()), 760.0f);
    // A milestone while it is crossing is ignored and uses up nothing.
    bg->SetFlashAppear(true);
    EXPECT_EQ(bg->GetFlashAppearancesLeft(), 1);
    cross();
    EXPECT_TRUE(bg->IsFlashExhausted());
    EXPECT_FALSE(bg->GetFlashNode()->IsVisible());
    EXPECT_FLOAT_EQ(X(bg->GetFlashNode()), 960.0f);
    bg->SetFlashAppear(true);
    EXPECT_TRUE(bg->IsFlashShowing());
    cross();
    bg->SetFlashAppear(true);
    EXPECT_FALSE(bg->IsFlashShowing());
    EXPECT_EQ(bg->GetFlashAppearancesLeft(), 0);

    // A new picture brings Loop crossings anew.
    bg->ChangeBackground();
    bg->ChangeBackground();
    FinishFade(*bg);
    EXPECT_EQ(bg->GetFlashAppearancesLeft(), 2);
    EXPECT_FALSE(bg->IsFlashExhausted());
    EXPECT_FLOAT_EQ(bg->GetFlashWidth(), 120.0f);
    bg->SetFlashAppear(true);
    EXPECT_TRUE(bg->IsFlashShowing());
}

TEST_F(CycleBGTest, SpecialBackdropsReplaceTheNormalOne) {
    auto bg = Make();
    bg->SetPaused(false);
    bg->EnterBonus();
    EXPECT_EQ(bg->GetMode(), CycleBG::kModeBonus);
    EXPECT_TRUE(bg->IsAttached(bg->GetBonusRoot()));
    EXPECT_FALSE(bg->IsAttached(bg->GetNormalRoot()));
    EXPECT_EQ(bg->GetChildCount(), 1u);
    EXPECT_TRUE(bg->GetRainbowNode()->IsVisible());
    bg->Update(0.5f);
    EXPECT_FLOAT_EQ(X(bg->GetRainbowNode()), -65.0f);
    // The rainbow passes once: when it has gone by it goes back to 0, hidden.
    for (int i = 0; i < 20; ++i) {
        bg->Update(1.0f);
    }
    EXPECT_FALSE(bg->GetRainbowNode()->IsVisible());
    EXPECT_FLOAT_EQ(X(bg->GetRainbowNode()), 0.0f);
    bg->ExistBonus();
    EXPECT_EQ(bg->GetMode(), CycleBG::kModeNormal);
    EXPECT_TRUE(bg->IsAttached(bg->GetNormalRoot()));
    EXPECT_TRUE(bg->GetNormalRoot()->IsVisible());
    EXPECT_EQ(bg->GetChildCount(), 1u);

    bg->EnterBlackHole();
    EXPECT_TRUE(bg->IsAttached(bg->GetBlackHoleRoot()));
    EXPECT_TRUE(bg->GetPlanetNode()->IsVisible());
    bg->Update(2.0f);
    EXPECT_FLOAT_EQ(X(bg->GetPlanetNode()), -150.0f);
    // Leaving hides the planet where it is: the next black hole goes on from there.
    bg->ExistBlackHode();
    EXPECT_FALSE(bg->GetPlanetNode()->IsVisible());
    EXPECT_FLOAT_EQ(X(bg->GetPlanetNode()), -150.0f);
    EXPECT_TRUE(bg->IsAttached(bg->GetNormalRoot()));
    EXPECT_FALSE(bg->IsAttached(bg->GetBlackHoleRoot()));
}

TEST_F(CycleBGTest, AResetGoesBackToTheStartOfARun) {
    auto bg = Make();
    bg->SetSpeedCoeff(2.0f);
    bg->ChangeBackground();
    bg->EnterBonus();
    bg->ChangeBackground();
    bg->SetFlashAppear(true);
    bg->ResetData();
    EXPECT_FALSE(bg->IsPaused());
    EXPECT_EQ(bg->GetMode(), CycleBG::kModeNormal);
    EXPECT_EQ(bg->GetSectionCounter(), 0);
    EXPECT_EQ(bg->GetPictureIndex(), 0);
    EXPECT_EQ(bg->GetMaskState(), CycleBG::kMaskNone);
    EXPECT_TRUE(bg->IsAttached(bg->GetNormalRoot()));
    EXPECT_FALSE(bg->IsAttached(bg->GetBonusRoot()));
    EXPECT_FALSE(bg->GetRainbowNode()->IsVisible());
    EXPECT_FLOAT_EQ(bg->GetCoefficient(), 1.0f);
    EXPECT_FLOAT_EQ(bg->GetSpeed(), 600.0f);
    EXPECT_FLOAT_EQ(Strip(*bg, 0)->GetSpeed(), 60.0f);
    EXPECT_EQ(StripFrame(Strip(*bg, 0)), "L0a");
    EXPECT_FALSE(bg->IsFlashShowing());
    EXPECT_TRUE(bg->DoesFlashExist());
    EXPECT_EQ(bg->GetFlashAppearancesLeft(), 2);
    EXPECT_FALSE(bg->GetDepthNode(3)->IsVisible()); // picture 0 of the top level is empty
}

TEST_F(CycleBGTest, TheLowDeviceAdaptationHidesWhatIsFlaggedInvisible) {
    auto alternation = backdroptest::TestAlternation();
    alternation.Levels[HalvornGame::AlternateInfo::MiddleLevel][0].Sprites[0].Visible = 0;
    alternation.Levels[HalvornGame::AlternateInfo::HightestLevel][0].Sprites[0].Visible = 0;
    CycleBG bg(backdroptest::kPath, backdroptest::kBGFile, alternation, &mTable);
    EXPECT_EQ(bg.AdaptaLowDevice(), 1);
    EXPECT_TRUE(bg.GetDepthNode(0)->IsVisible());
    EXPECT_FALSE(bg.GetDepthNode(1)->IsVisible());
    EXPECT_FALSE(bg.GetDepthNode(6)->IsVisible());
    EXPECT_TRUE(bg.GetDepthNode(2)->IsVisible());
}

// A top level that starts empty has its node made with the backdrop, hidden: the picture's turn in
// the middle of a run shows that node and builds none.
TEST_F(CycleBGTest, AnEmptyTopLevelIsMadeAheadAndShownOnItsPicturesTurn) {
    auto alternation = backdroptest::TestAlternation();
    alternation.Levels[HalvornGame::AlternateInfo::HightestLevel][0].Sprites[0].Name.clear();
    CycleBG bg(backdroptest::kPath, backdroptest::kBGFile, alternation, &mTable);
    NP2DSTransRef* prepared = bg.GetHightestNode();
    ASSERT_NE(prepared, nullptr);
    EXPECT_FALSE(bg.GetDepthNode(6)->IsVisible());
    bg.SetBGFrameID(1); // still an empty picture
    EXPECT_FALSE(bg.GetDepthNode(6)->IsVisible());
    bg.SetBGFrameID(2);
    EXPECT_EQ(bg.GetHightestNode(), prepared);
    EXPECT_EQ(FrameOf(bg.GetHightestNode()), "Hc");
    EXPECT_TRUE(bg.GetDepthNode(6)->IsVisible());
    ASSERT_EQ(bg.GetDepthNode(6)->GetChildCount(), 1u);
}

TEST_F(CycleBGTest, AnActorFlashIsRebuiltForEachPicture) {
    auto alternation = backdroptest::TestAlternation();
    HalvornGame::CycleSpriteInfo& flash = alternation.Levels[HalvornGame::AlternateInfo::FlashLevel][0];
    flash.SpeedInfo.FilePath = backdroptest::kFlashActorPath;
    flash.SpeedInfo.FileName = backdroptest::kFlashActorFile;
    flash.SpeedInfo.IsSprite = 0;
    flash.Sprites[0].Name = "Drift";
    flash.Sprites[1].Name = "Sway";
    CycleBG bg(backdroptest::kPath, backdroptest::kBGFile, alternation, &mTable);
    // Its width is its "Body" rectangle's.
    EXPECT_FLOAT_EQ(bg.GetFlashWidth(), 100.0f);
    auto actorShown = [&] { return static_cast<NP2DSActorRef*>(bg.GetFlashNode()->GetChild(0)); };
    ASSERT_EQ(actorShown()->GetRTTI(), &NP2DSActorRef::sRTTI);
    EXPECT_EQ(actorShown()->GetActor()->GetName(), "Drift");
    EXPECT_TRUE(actorShown()->mPlaying);
    bg.SetBGFrameID(1);
    ASSERT_EQ(bg.GetFlashNode()->GetChildCount(), 1u);
    EXPECT_EQ(actorShown()->GetActor()->GetName(), "Sway");
    EXPECT_TRUE(actorShown()->mPlaying);
    EXPECT_FLOAT_EQ(bg.GetFlashWidth(), 100.0f);
}

} // namespace

} // namespace CycleBGTestCases

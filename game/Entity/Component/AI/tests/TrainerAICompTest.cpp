// The Trainer: the clamps of its role values, the charge and its reports, the beast-skill draw
// (weights, no two flights in a row, nothing valid), the moods and their bonuses, the star from the
// skill icon firing the skill, clearing effects, and the follower that comes and goes with it.

#include "TrainerAIComp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "NP2DSActorRef.h"
#include "NPGUIControl.h"
#include "NPGUIDesktop.h"
#include "PlayerModel.h"
#include "RoleSkillFixture.h"
#include "SceneObjectParts.h"

namespace TrainerAICompTestCases {

using HalvornGame::BeastSkillPropsType;
using HalvornGame::PlayerManager;
using HalvornGame::TrainerAIComp;
using HalvornGame::TrainRetinueVisualComp;

namespace {

// A NaN compares false with every number, so it passes or fails a clamp depending on how the
// comparison is written. It is fed to the role values and to the mood hints below.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class TrainerAICompTest : public roleskilltest::RoleSkillFixture {
protected:
    void SetUp() override {
        RoleSkillFixture::SetUp();
        mTrainer = MakeRunner<TrainerAIComp>();
    }
    // Looks the follower up on every call instead of keeping a pointer, because the follower
    // leaves together with the Trainer. Gives null when there is no follower.
    TrainRetinueVisualComp* FollowerLook() const {
        Zudad::Entity* follower = mTrainer->GetFollower();
        return follower != nullptr
                   ? follower->GetComponent<TrainRetinueVisualComp>(HalvornGame::kFamilyNuboVisual)
                   : nullptr;
    }
    // Charges the skill at once (a tick as long as the whole cool-down).
    void Charge() { mTrainer->UpdateCoolDown(1000.0f); }
    // Both values are in seconds, while the charge and the effect duration read back in
    // ten-thousandths of a second: 22.0f comes back as 220000.
    static HalvornGame::UpgradeParams Params(float coolDown, float duration) {
        HalvornGame::UpgradeParams params;
        params.roleType = 8;
        params.level = 1;
        params.value1 = coolDown;
        params.value2 = duration;
        return params;
    }

    TrainerAIComp* mTrainer = nullptr;
};

TEST_F(TrainerAICompTest, StartsWithTwoAirJumpsAndItsStockCharge) {
    EXPECT_EQ(mTrainer->GetJumpMax(), 2u);
    // In ten-thousandths of a second, so the stock charge takes 30 s and the stock effect lasts 5
    // s.
    EXPECT_EQ(mTrainer->GetCoolDown().GetTotal(), 300000);
    EXPECT_EQ(mTrainer->GetEffectDuration(), 50000);
    EXPECT_EQ(mTrainer->GetLastBSPType(), HalvornGame::BEAST_SKILL_NONE);
    EXPECT_FLOAT_EQ(mTrainer->GetStateValue(HalvornGame::RETINUE_STATE_BONUS), 9.0f);
}

TEST_F(TrainerAICompTest, RoleValuesAreClampedToTwentyTwoAndTenSeconds) {
    struct Case {
        float coolDown, duration;
        int32_t total, effect;
    };
    // The cool-down has a floor of 22 s and the duration a ceiling of 10 s: 21.9 s gives 220000
    // and 12 s gives 100000, while 30 s and 9.5 s pass unchanged. A NaN ends on the bound itself,
    // 220000 and 100000.
    const Case cases[] = {
        {2.0f, 5.0f, 220000, 50000},  {21.9f, 10.0f, 220000, 100000}, {30.0f, 12.0f, 300000, 100000},
        {22.0f, 9.5f, 220000, 95000}, {kNaN, kNaN, 220000, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coolDown << " s, " << c.duration << " s");
        // Fills the charge first, so that the checks on GetLeft and GetUsed can tell that new role
        // values restart it. Without this the charge could already stand at its beginning.
        Charge();
        const HalvornGame::UpgradeParams params = Params(c.coolDown, c.duration);
        mTrainer->ApplyUpgradeParams(&params);
        EXPECT_EQ(mTrainer->GetCoolDown().GetTotal(), c.total);
        EXPECT_EQ(mTrainer->GetCoolDown().GetLeft(), c.total);
        EXPECT_EQ(mTrainer->GetCoolDown().GetUsed(), 0);
        EXPECT_EQ(mTrainer->GetEffectDuration(), c.effect);
    }
    // No record for the role's level: nothing changes.
    mTrainer->ApplyUpgradeParams(nullptr);
    // The total of the last case, not the stock 300000, so a null record does not bring the stock
    // values back either.
    EXPECT_EQ(mTrainer->GetCoolDown().GetTotal(), 220000);
}

TEST_F(TrainerAICompTest, TheChargeIsReportedEveryTenthOfASecondUntilReady) {
    const HalvornGame::UpgradeParams params = Params(22.0f, 5.0f);
    mTrainer->ApplyUpgradeParams(&params);
    mPage->heard.clear();
    for (int i = 0; i < 10; ++i) {
        mTrainer->UpdateCoolDown(0.1f);
    }
    // Message 395 carries the seconds left in values[0] and the charged share, from 0 to 1, in
    // values[1]. After ten ticks of 0.1 s out of 22 s that is 21 s and 1/22.
    const auto reports = mPage->Of(395);
    ASSERT_EQ(reports.size(), 10u);
    EXPECT_FLOAT_EQ(reports.back().values[0], 21.0f);
    EXPECT_NEAR(reports.back().values[1], 1.0f / 22.0f, 1e-6f);
    // Between two reports a tenth of a second passes, however the ticks fall.
    mPage->heard.clear();
    // Ten ticks of 0.03 s make 0.3 s but only two reports. That fits a count that starts anew at
    // each report: the fourth and the eighth tick each pass the tenth at 0.12 s, and 0.06 s is
    // left over.
    for (int i = 0; i < 10; ++i) {
        mTrainer->UpdateCoolDown(0.03f);
    }
    EXPECT_EQ(mPage->Of(395).size(), 2u);
    EXPECT_FALSE(mTrainer->GetCoolDown().IsReady());
    // 1.3 s of the 22 s have passed, so this tick is 0.3 s longer than what is left. The last
    // report must still read exactly 0 s and a full share, not a negative time.
    mTrainer->UpdateCoolDown(21.0f);
    EXPECT_TRUE(mTrainer->GetCoolDown().IsReady());
    EXPECT_FLOAT_EQ(mPage->Of(395).back().values[0], 0.0f);
    EXPECT_FLOAT_EQ(mPage->Of(395).back().values[1], 1.0f);

    // Paused or hurt, the charge stands still.
    mTrainer->ReqBeastSkill();
    const int32_t left = mTrainer->GetCoolDown().GetLeft();
    Zudad::Event pause(5, HalvornGame::GameObjAIComponent::kEventPause);
    mTrainer->OnEvent(&pause);
    mTrainer->OnUpdate(0.5f);
    EXPECT_EQ(mTrainer->GetCoolDown().GetLeft(), left);
}

TEST_F(TrainerAICompTest, BeastSkillDrawsFollowTheirWeights) {
    // A fixed seed repeats the same draws on each run with the same C library, so the statistical
    // check below does not fail now and then.
    std::srand(28);
    int counts[HalvornGame::BEAST_SKILL_NONE] = {};
    constexpr int kDraws = 10000;
    for (int i = 0; i < kDraws; ++i) {
        const BeastSkillPropsType type = mTrainer->RandBSPropsType();
        // These two stop the test before a value outside the real types can be used as an index
        // into counts. BEAST_SKILL_NONE comes after the real types and so serves as their number.
        ASSERT_GE(type, 0);
        ASSERT_LT(type, HalvornGame::BEAST_SKILL_NONE);
        ++counts[type];
    }
    for (int type = 0; type < HalvornGame::BEAST_SKILL_NONE; ++type) {
        // The count of one type is binomial, with mean n*p and deviation sqrt(n*p*(1-p)). A weight
        // of 0.25 would give 2500 with a deviation of about 43, so counts within about 173 pass.
        // The weights have to be shares of 1 for this to hold.
        const double p = TrainerAIComp::kBeastWeights[type];
        const double sigma = std::sqrt(kDraws * p * (1.0 - p));
        EXPECT_NEAR(counts[type], kDraws * p, 4.0 * sigma) << "type " << type;
    }
}

TEST_F(TrainerAICompTest, FlightsNeverFollowOneAnother) {
    std::srand(5);
    std::vector<BeastSkillPropsType> given;
    bool seen[HalvornGame::BEAST_SKILL_NONE] = {};
    for (int use = 0; use < 3000; ++use) {
        // Needed before each use: an uncharged skill does nothing, and the type read below would
        // then be the previous one again, which could look like two flights in a row.
        Charge();
        mTrainer->ReqBeastSkill();
        given.push_back(mTrainer->GetLastBSPType());
        seen[given.back()] = true;
        // Whatever was given ends before the next use, so that only the rule can refuse a flight.
        if (mTrainer->GetState() == HalvornGame::PLAYER_STATE_SPRINT) {
            mTrainer->StopSprint();
        }
        mTrainer->ClearAllPropsEffect();
        mTrainer->SetPassingThrough(false);
    }
    for (size_t i = 1; i < given.size(); ++i) {
        // The range test relies on the flight types standing side by side in the enum, from
        // BEAST_SKILL_FLY to BEAST_SKILL_LONG_RUSH. A type added between them would count as a
        // flight here.
        const bool flight =
            given[i] >= HalvornGame::BEAST_SKILL_FLY && given[i] <= HalvornGame::BEAST_SKILL_LONG_RUSH;
        const bool before = given[i - 1] >= HalvornGame::BEAST_SKILL_FLY &&
                            given[i - 1] <= HalvornGame::BEAST_SKILL_LONG_RUSH;
        ASSERT_FALSE(flight && before)
            << "uses " << i - 1 << " and " << i << ": " << given[i - 1] << ", " << given[i];
    }
    // Without this the loop above would also pass if flights were never given at all.
    for (int type = 0; type < HalvornGame::BEAST_SKILL_NONE; ++type) {
        EXPECT_TRUE(seen[type]) << "type " << type << " was never given";
    }
}

TEST_F(TrainerAICompTest, EachTypeChecksWhatItWouldGive) {
    mTrainer->AddPropsEffect(HalvornGame::PROPS_MAGNET, 5.0f);
    EXPECT_TRUE(mTrainer->IsBSPTValid(HalvornGame::BEAST_SKILL_INVINCIBLE));
    EXPECT_FALSE(mTrainer->IsBSPTValid(HalvornGame::BEAST_SKILL_MAGNET));
    // Invincibility blocks two types at once, its own and the pass-through, while the magnet above
    // blocks only itself.
    mTrainer->AddPropsEffect(HalvornGame::PROPS_INVINCIBLE, 5.0f);
    EXPECT_FALSE(mTrainer->IsBSPTValid(HalvornGame::BEAST_SKILL_INVINCIBLE));
    EXPECT_FALSE(mTrainer->IsBSPTValid(HalvornGame::BEAST_SKILL_PASS_THROUGH)) << "invincible by power-up";
    mTrainer->ClearAllPropsEffect();
    mTrainer->SetPassingThrough(true);
    EXPECT_FALSE(mTrainer->IsBSPTValid(HalvornGame::BEAST_SKILL_PASS_THROUGH));
    mTrainer->SetPassingThrough(false);
    EXPECT_TRUE(mTrainer->IsBSPTValid(HalvornGame::BEAST_SKILL_PASS_THROUGH));
    // The rushes wait while a lucky rush runs; the fly does not.
    Run().luckRushing = true;
    EXPECT_TRUE(mTrainer->IsBSPTValid(HalvornGame::BEAST_SKILL_FLY));
    EXPECT_FALSE(mTrainer->IsBSPTValid(HalvornGame::BEAST_SKILL_RUSH));
    EXPECT_FALSE(mTrainer->IsBSPTValid(HalvornGame::BEAST_SKILL_LONG_RUSH));
    Run().luckRushing = false;
    EXPECT_TRUE(mTrainer->IsBSPTValid(HalvornGame::BEAST_SKILL_LONG_RUSH));
    EXPECT_FALSE(mTrainer->IsBSPTValid(HalvornGame::BEAST_SKILL_NONE));

    // The rush is a measured sprint of kind 11 at eight times the speed.
    mTrainer->ReqBSPT(HalvornGame::BEAST_SKILL_LONG_RUSH);
    EXPECT_EQ(mTrainer->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
    EXPECT_EQ(mTrainer->GetSprintReq().type, HalvornGame::SPRINT_BEAST);
    EXPECT_EQ(mTrainer->GetSprintReq().mode, 1u);
    EXPECT_FLOAT_EQ(mTrainer->GetSprintReq().amount, 1000.0f);
    EXPECT_FALSE(mTrainer->IsBSPTValid(HalvornGame::BEAST_SKILL_FLY)) << "sprinting, and after a rush";
    // The effects last the role's duration.
    const HalvornGame::UpgradeParams params = Params(22.0f, 7.5f);
    mTrainer->ApplyUpgradeParams(&params);
    // The new role values have just restarted the charge, so the effect also shows that ReqBSPT,
    // unlike ReqBeastSkill, does not wait for it. 7.5 s is under the 10 s ceiling and arrives
    // unchanged.
    mTrainer->ReqBSPT(HalvornGame::BEAST_SKILL_MAGNET);
    EXPECT_FLOAT_EQ(mTrainer->GetPropsEffectTimeLeft(HalvornGame::PROPS_MAGNET), 7.5f);
    EXPECT_EQ(mTrainer->GetLastBSPType(), HalvornGame::BEAST_SKILL_MAGNET);
}

TEST_F(TrainerAICompTest, WithNothingValidTheMoodStillChangesAndTheChargeRestarts) {
    std::srand(3);
    mTrainer->ReqBSPT(HalvornGame::BEAST_SKILL_FLY); // sprinting, and a flight was the last type
    // Together with the fly above this closes every type: the sprint refuses the flights,
    // invincibility refuses itself and the pass-through, and the magnet refuses itself.
    mTrainer->AddPropsEffect(HalvornGame::PROPS_INVINCIBLE, 9.0f);
    mTrainer->AddPropsEffect(HalvornGame::PROPS_MAGNET, 9.0f);
    ASSERT_FALSE(mTrainer->CanAnyPropsValid());
    Charge();
    const HalvornGame::RetinueState mood = mTrainer->GetRetinueState();
    mPage->heard.clear();
    mTrainer->ReqBeastSkill();
    EXPECT_NE(mTrainer->GetRetinueState(), mood);
    EXPECT_FALSE(mTrainer->GetCoolDown().IsReady());
    EXPECT_EQ(mTrainer->GetCoolDown().GetLeft(), mTrainer->GetCoolDown().GetTotal());
    EXPECT_EQ(mTrainer->GetLastBSPType(), HalvornGame::BEAST_SKILL_FLY);
    // Still the 9 s given by hand; a magnet from the skill would have lasted the role's 5 s.
    EXPECT_FLOAT_EQ(mTrainer->GetPropsEffectTimeLeft(HalvornGame::PROPS_MAGNET), 9.0f);
    EXPECT_EQ(mPage->Of(395).size(), 1u);
    // A skill not charged does nothing.
    mTrainer->ReqBeastSkill();
    EXPECT_EQ(mPage->Of(395).size(), 1u);
}

TEST_F(TrainerAICompTest, MoodsSetTheirBonusAndNeverRepeat) {
    std::srand(11);
    PlayerManager& pm = *PlayerManager::self;
    // The mood the Trainer starts with counts as the previous one, so even the first request has
    // to change it.
    HalvornGame::RetinueState previous = mTrainer->GetRetinueState();
    for (int i = 0; i < 40; ++i) {
        mPage->heard.clear();
        mTrainer->ReqRetinueState();
        const HalvornGame::RetinueState mood = mTrainer->GetRetinueState();
        ASSERT_NE(mood, previous);
        previous = mood;
        // Only the mood's own bonus is set.
        EXPECT_EQ(pm.GetPlayScoreAddition(), mood == HalvornGame::RETINUE_STATE_PLAY_SCORE ? 12000u : 10000u);
        // The resting values differ by kind: 10000 for the play score, 0 for the flying coins and
        // 1.0 for the two factors. The first two count in ten-thousandths, so 12000 is 1.2 times
        // the score.
        EXPECT_FLOAT_EQ(pm.GetMonsterScoreFactor(), mood == HalvornGame::RETINUE_STATE_MONSTER ? 2.0f : 1.0f);
        EXPECT_EQ(pm.GetFlyCoinAddition(), mood == HalvornGame::RETINUE_STATE_FLY_STAR ? 20000u : 0u);
        EXPECT_FLOAT_EQ(pm.GetBonusScoreFactor(), mood == HalvornGame::RETINUE_STATE_BONUS ? 10.0f : 1.0f);
        // The follower shines and the display shows the mood's hint for 2 s.
        const auto hints = mPage->Of(73);
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_EQ(hints[0].hint.icon, 33);
        EXPECT_FLOAT_EQ(hints[0].hint.duration, 2.0f);
        EXPECT_EQ(hints[0].hint.portrait, 1);
        EXPECT_EQ(hints[0].hint.text, FollowerLook()->GetStateData(mood)->hint);
    }
    // Leaving the run takes the bonuses back.
    Zudad::EntityManager::self->RemoveEntity(mTrainer->GetEntity(), true);
    EXPECT_EQ(pm.GetPlayScoreAddition(), 10000u);
    EXPECT_FLOAT_EQ(pm.GetMonsterScoreFactor(), 1.0f);
    EXPECT_FLOAT_EQ(pm.GetBonusScoreFactor(), 1.0f);
    EXPECT_EQ(pm.GetFlyCoinAddition(), 0u);
}

TEST_F(TrainerAICompTest, TheStarFromTheSkillIconFiresTheSkill) {
    // The desktop is set up before the icon is made, and the inner block destroys the icon before
    // ShutDown.
    NPGUIDesktop::Init();
    {
        NPGUIControl icon;
        // At (800, 20) on the screen, 60 x 40 in size.
        icon.SetRenderPT(NPGUIUnitVec2(0.0f, 800.0f, 0.0f, 20.0f));
        icon.SetRenderSZ(NPGUIUnitVec2(0.0f, 60.0f, 0.0f, 40.0f));
        // With the camera at 1000, the middle of the icon lies at 1000 + 800 + 30 = 1830 across
        // and 20 + 20 = 40 down in the world. The star aims at 345, which is 55 above the
        // Trainer's position at 400.
        SetCameraX(1000.0f);
        HalvornGame::SceneObjectParts::MoveTo(mTrainer->GetEntity(), {1200.0f, 400.0f});
        Charge();
        TrainRetinueVisualComp* look = FollowerLook();
        ASSERT_NE(look, nullptr);
        Zudad::Event ready(10, TrainRetinueVisualComp::kEventSkillIconReady, &icon);
        Zudad::EntityManager::self->OnEvent(&ready);
        EXPECT_FLOAT_EQ(look->GetStarTimeLeft(), 0.5f);
        const HalvornGame::RetinueState mood = mTrainer->GetRetinueState();
        // Halfway the star is halfway between the icon (in the world) and the Trainer's chest.
        look->StarFollowUpdate(0.25f);
        const NPVector3 at = look->GetStarActor()->GetLocalTrans();
        const Zudad::Vec2D<float> follower = HalvornGame::SceneObjectParts::Position(mTrainer->GetFollower());
        // The star's translation is relative to the follower, so the follower's position is added
        // to get world coordinates. The expected midpoint is (1515, 192.5).
        EXPECT_NEAR(at.x + follower.x, 0.5f * (1830.0f + 1200.0f), 1e-3f);
        EXPECT_NEAR(at.y + follower.y, 0.5f * (40.0f + 345.0f), 1e-3f);
        // Halfway through the flight the skill is still unused; it fires only when the star
        // arrives.
        EXPECT_TRUE(mTrainer->GetCoolDown().IsReady());
        look->StarFollowUpdate(0.25f);
        EXPECT_FLOAT_EQ(look->GetStarTimeLeft(), 0.0f);
        EXPECT_FALSE(mTrainer->GetCoolDown().IsReady()) << "the skill fired";
        EXPECT_NE(mTrainer->GetRetinueState(), mood);
        EXPECT_NE(mTrainer->GetLastBSPType(), HalvornGame::BEAST_SKILL_NONE);
        // A null icon starts nothing.
        Zudad::Event none(10, TrainRetinueVisualComp::kEventSkillIconReady, nullptr);
        look->OnEvent(&none);
        // False means that there was no star to stop.
        EXPECT_FALSE(look->StopStarFollow());
    }
    NPGUIDesktop::ShutDown();
}

TEST_F(TrainerAICompTest, ClearingEffectsRestartsTheChargeWhenReadyOrAStarFlies) {
    struct Case {
        bool ready;
        bool star;
        bool restarted;
    };
    // A flying star stands for a skill about to fire, so clearing restarts the charge then too,
    // even if it is not full. With neither, the charge keeps its progress.
    const Case cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    NPGUIDesktop::Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ready " << c.ready << ", star " << c.star);
        mTrainer->SkillRecover();
        // 1000 s is more than any charge here needs. 3 s leaves it partly filled, so a restarted
        // charge and an untouched one give different values in the last check.
        mTrainer->UpdateCoolDown(c.ready ? 1000.0f : 3.0f);
        NPGUIControl icon;
        if (c.star) {
            Zudad::Event ready(10, TrainRetinueVisualComp::kEventSkillIconReady, &icon);
            FollowerLook()->OnEvent(&ready);
            ASSERT_GT(FollowerLook()->GetStarTimeLeft(), 0.0f);
        }
        // Sets a bonus by hand, so that the check for a factor of 1.0 has something to undo
        // whatever the current mood is.
        PlayerManager::self->SetTMonsterAddition(1.0f);
        // Read before the clearing, which may change it.
        const int32_t left = mTrainer->GetCoolDown().GetLeft();
        mTrainer->ClearAllPropsEffect();
        EXPECT_FLOAT_EQ(FollowerLook()->GetStarTimeLeft(), 0.0f);
        EXPECT_FLOAT_EQ(PlayerManager::self->GetMonsterScoreFactor(), 1.0f);
        EXPECT_FALSE(mTrainer->GetCoolDown().IsReady());
        EXPECT_EQ(mTrainer->GetCoolDown().GetLeft(), c.restarted ? mTrainer->GetCoolDown().GetTotal() : left);
    }
    NPGUIDesktop::ShutDown();
}

TEST_F(TrainerAICompTest, TheFollowerComesAndGoesWithTheTrainer) {
    Zudad::Entity* trainer = mTrainer->GetEntity();
    Zudad::Entity* follower = mTrainer->GetFollower();
    ASSERT_NE(follower, nullptr);
    EXPECT_TRUE(follower->IsLive());
    EXPECT_EQ(follower->GetTemplateName(), TrainerAIComp::ITEMSCRAFT);
    auto* follow = follower->GetComponent<HalvornGame::RetinueAIComp>(Zudad::kFamilyAI);
    EXPECT_EQ(follow->GetFollowTarget(), trainer);
    // The moods' hints carry the template's values.
    EXPECT_EQ(FollowerLook()->GetStateData(HalvornGame::RETINUE_STATE_BONUS)->hint,
              TrainRetinueVisualComp::FormatHint(HalvornGame::RETINUE_STATE_BONUS, 9.0f));

    // A relay takes both out and keeps them; the revive brings back the same follower.
    Zudad::EntityManager::self->RemoveEntity(trainer, false);
    // The follower is marked as removed at once, but the manager drops it from its lookup only at
    // the end of the frame.
    EXPECT_EQ(follower->GetState(), Zudad::kEntityRemoved);
    EndFrame();
    EXPECT_EQ(Zudad::EntityManager::self->GetEntity(follower->GetId()), nullptr);
    ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(trainer));
    // The same pointer, not just an equal follower: the kept one is put back, and its follow
    // target is the Trainer again.
    EXPECT_EQ(mTrainer->GetFollower(), follower);
    EXPECT_TRUE(follower->IsLive());
    EXPECT_EQ(follow->GetFollowTarget(), trainer);

    // Removed for good, it takes the follower with it.
    const uint32_t id = follower->GetId();
    Zudad::EntityManager::self->RemoveEntity(trainer, true);
    EXPECT_EQ(mTrainer->GetFollower(), nullptr);
    EndFrame();
    EXPECT_EQ(Zudad::EntityManager::self->GetEntity(id), nullptr);
}

TEST_F(TrainerAICompTest, AKeptTrainerDestroyedOutsideTheManagerTakesItsFollower) {
    Zudad::Entity* trainer = mTrainer->GetEntity();
    Zudad::EntityManager::self->RemoveEntity(trainer, false);
    // Completes the removal, so that the manager no longer holds the pair when the Trainer is
    // destroyed.
    EndFrame();
    // Both are the caller's now; destroying the Trainer frees its follower too (the sanitizer
    // build sees a leak otherwise).
    Zudad::EntityManager::self->DestroyExternEntity(trainer);
}

// Needs no fixture, because HintNumber and FormatHint are static and work without a Trainer or a
// follower.
TEST(TrainRetinueHintTest, MoodHintsShowTheirNumbersRoundedHalfUp) {
    struct Case {
        HalvornGame::RetinueState state;
        float value;
        int32_t shown;
    };
    // The play score shows its gain in percent, (1.2 - 1) * 100 = 20. Monster and flying star show
    // the whole in percent, (1 + 2.0) * 100 = 300, and the bonus shows a multiple, 1 + 9.5 = 10.5,
    // rounded to 11. NaN, a value too large for the number and an unknown state all give 0.
    const Case cases[] = {
        {HalvornGame::RETINUE_STATE_PLAY_SCORE, 1.2f, 20},
        {HalvornGame::RETINUE_STATE_PLAY_SCORE, 1.004f, 0},
        {HalvornGame::RETINUE_STATE_PLAY_SCORE, 1.006f, 1},
        {HalvornGame::RETINUE_STATE_MONSTER, 1.0f, 200},
        {HalvornGame::RETINUE_STATE_FLY_STAR, 2.0f, 300},
        {HalvornGame::RETINUE_STATE_BONUS, 9.0f, 10},
        {HalvornGame::RETINUE_STATE_BONUS, 9.4f, 10},
        {HalvornGame::RETINUE_STATE_BONUS, 9.5f, 11},
        {HalvornGame::RETINUE_STATE_BONUS, kNaN, 0},
        {HalvornGame::RETINUE_STATE_MONSTER, 1e30f, 0},
        {static_cast<HalvornGame::RetinueState>(7), 1.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrainRetinueVisualComp::HintNumber(c.state, c.value), c.shown) << c.state << " " << c.value;
    }
    // Another state has no text at all.
    EXPECT_EQ(TrainRetinueVisualComp::FormatHint(static_cast<HalvornGame::RetinueState>(7), 1.0f), "");
}

} // namespace

} // namespace TrainerAICompTestCases

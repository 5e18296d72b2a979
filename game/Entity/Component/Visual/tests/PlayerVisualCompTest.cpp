// The runner's visual with its physics on a screen of global scale 2: the actor's rectangles reach
// the physics once scaled, the action player, the effects with and without the visual-effects
// option, the invincible growth and the pass-through protection.

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>

#include "Entity.h"
#include "GameConfig.h"
#include "GameTransComponent.h"
#include "MotionStreak.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NPConfig.h"
#include "NuboVisualManager.h"
#include "PhysicsManager.h"
#include "PlayerAIComp.h"
#include "PlayerPhyComp.h"
#include "PlayerVisualComp.h"
#include "TestSupport.h"
#include "TouchNode.h"
#include "VisualFixture.h"

namespace PlayerVisualCompTestCases {

using HalvornGame::GameConfig;
using HalvornGame::PlayerPhyComp;
using HalvornGame::PlayerVisualComp;
using Rect = Zudad::ORect<float>;

namespace {

// Each edge is checked with a non-fatal EXPECT, so one call can report up to four wrong edges. A
// failure is reported at the line in this helper, not at the caller's line.
void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_FLOAT_EQ(got.left, want.left);
    EXPECT_FLOAT_EQ(got.top, want.top);
    EXPECT_FLOAT_EQ(got.right, want.right);
    EXPECT_FLOAT_EQ(got.bottom, want.bottom);
}

// The bool parameter is the visual-effects option, read through GetParam(), so each TEST_P below
// runs once with it off and once with it on. Every test starts from a fully built runner that has
// a physics and a visual component.
class PlayerVisualTest : public visualtest::VisualFixture, public ::testing::WithParamInterface<bool> {
protected:
    // The order matters: files are written and registered first, then the singletons are made and
    // the option is set, then the entity is built. Which effect actors exist depends on the
    // option, so it has to be set before InitVisualRes.
    void SetUp() override {
        visualtest::VisualFixture::SetUp();
        const auto& bundle = mSandbox->Bundle();
        bundle.Write("Sprite/Runner.npSprite", visualtest::kRunnerFrames);
        // "Flight" is missing: its action plays nothing.
        bundle.Write("Action/Character/Character2.npAction",
                     visualtest::RunnerActors({{"Normal", true},
                             {"JumpUp", false},
                             {"JumpDown", true},
                             {"JumpRoll", true},
                             {"TumblingRun", false},
                             {"SkateboardRun", true}},
                            0));
        bundle.Write("Action/Effect/Game_Effect.npAction",
                     visualtest::RunnerActors({{"ch_die", false},
                             {"magnet", true},
                             {"shell_appear", false},
                             {"shell_break", false},
                             {"invincible", true},
                             {"speedline_1", true},
                             {"speedline_2", true},
                             {"speedline_3", true}},
                            1));
        bundle.Write("Action/Effect/Game_Effect_Sub.npAction",
                     visualtest::RunnerActors({{"rush", true},
                             {"s_rush", true},
                             {"finalflight", true},
                             {"shell", true},
                             {"rush_low", true},
                             {"finalflight_low", true},
                             {"shell_low", true}},
                            1));
        // The managers take the directory and file name apart; together they must spell the path
        // written to the bundle above.
        NP2DSFrameFileMgr::sInstance->AddFile(60, "Sprite/", "Runner.npSprite");
        NP2DSActorFileMgr::sInstance->AddFile(61, "Action/Character/", "Character2.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(62, "Action/Effect/", "Game_Effect.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(63, "Action/Effect/", "Game_Effect_Sub.npAction");
        HalvornGame::PhysicsManager::Create();
        GameConfig::Create();
        // Twice the base size on both axes gives a scale of 2. With a scale other than 1, a
        // missing or repeated scaling shows: a design edge of 20 must become 40, not 20 or 80.
        GameConfig::self->InitAdaptation(2 * GameConfig::self->GetBaseWidth(), 2 * GameConfig::self->GetBaseHeight());
        // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs, so
        // TearDown must cope with an entity that was never built.
        ASSERT_FLOAT_EQ(GameConfig::self->GetVisualScale(), 2.0f);
        GameConfig::self->UseVisualEffect(GetParam());

        // The visual gets its settings through OnCreate before it joins the entity, Load runs once
        // all three components are in, and InitVisualRes comes last. The tests rely on this call
        // having started the Normal action.
        mEntity = std::make_unique<Zudad::Entity>(1, "runner", nullptr);
        mEntity->AddComponent(new HalvornGame::GameTransComponent());
        mPhy = new PlayerPhyComp();
        mEntity->AddComponent(mPhy);
        mVisual = new PlayerVisualComp();
        Json::Value settings;
        settings["Layer"] = "3";
        mVisual->OnCreate(&settings);
        mEntity->AddComponent(mVisual);
        mEntity->Load();
        mVisual->InitVisualRes(HalvornGame::ROLE_DEFAULT, HalvornGame::MOUNTS_NONE, 1, 1);
    }

    // The entity goes first, while GameConfig and the physics manager that its components were
    // built with still exist. The base fixture goes last because it set up the sandbox and the
    // visual manager before everything else.
    void TearDown() override {
        mEntity.reset();
        GameConfig::DestroyInstance();
        HalvornGame::PhysicsManager::DestroyInstance();
        visualtest::VisualFixture::TearDown();
    }

    // Reads only the x scale, from whichever component fills the transform family; here that is
    // the GameTransComponent added in SetUp. It is 2 at rest and 3.42 for a fully grown runner.
    float EntityScale() const {
        return mEntity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)->GetLocalTransform().scale.x;
    }

    std::unique_ptr<Zudad::Entity> mEntity;
    // Plain pointers to components handed to mEntity. The fixture never deletes them, and they
    // must not be used after mEntity is reset.
    PlayerPhyComp* mPhy = nullptr;
    PlayerVisualComp* mVisual = nullptr;
};

TEST_P(PlayerVisualTest, TheActorsRectanglesAreScaledOnceByTheGlobalScale) {
    ASSERT_FLOAT_EQ(EntityScale(), 2.0f);
    // The design body is 20 to each side and 100 high, with y growing downward and the feet at 0.
    // Scaled by 2 it gives -40, -200, 40, 0; the two extra rectangles below are doubled in the
    // same way.
    ExpectRect(mPhy->GetBodyCollision(), {-40, -200, 40, 0});
    ExpectRect(mPhy->GetExtraBodyCollision(PlayerPhyComp::kExtraDead), {-30, -180, 30, -20});
    ExpectRect(mPhy->GetExtraBodyCollision(PlayerPhyComp::kExtraGetItem), {-60, -220, 60, 0});
    // The widest rectangle is 60 design pixels: the shell keeps its size.
    EXPECT_FLOAT_EQ(mVisual->GetShellScale(), 1.0f);
    // Centred effects sit half the scaled body above the feet.
    EXPECT_FLOAT_EQ(mVisual->GetAdjustPosForCenterEffect().y, -100.0f);
    ASSERT_NE(mVisual->GetStreak(), nullptr);
    EXPECT_FALSE(mVisual->GetStreak()->IsVisible());
}

// PlayActionAnim returns whether it really started something. The third argument forces a restart
// of the action that is already current.
TEST_P(PlayerVisualTest, TheActionPlayerReplaysOnlyWhenForced) {
    EXPECT_EQ(mVisual->GetCurrentAction(), HalvornGame::PLAY_ACTION_NORMAL);
    NP2DSActorRef* normal = mVisual->GetActionActor(HalvornGame::PLAY_ACTION_NORMAL);
    ASSERT_NE(normal, nullptr);
    EXPECT_TRUE(normal->mPlaying);
    // Normal is already running, so an unforced request is refused and the same request with force
    // is accepted. A different action needs no force, and starting it both stops and hides the
    // previous actor.
    EXPECT_FALSE(mVisual->PlayActionAnim(HalvornGame::PLAY_ACTION_NORMAL, true, false));
    EXPECT_TRUE(mVisual->PlayActionAnim(HalvornGame::PLAY_ACTION_NORMAL, true, true));
    EXPECT_TRUE(mVisual->PlayActionAnim(HalvornGame::PLAY_ACTION_SKATEBOARDRUN, true, false));
    EXPECT_FALSE(normal->mPlaying);
    EXPECT_FALSE(normal->IsVisible());
    // The slide lowers the streak to the slide's height.
    EXPECT_FLOAT_EQ(mVisual->GetStreak()->GetLocalTransform().GetTranslation().y, -55.0f);
    // No actor for "Flight" in the file: nothing changes.
    EXPECT_FALSE(mVisual->PlayActionAnim(HalvornGame::PLAY_ACTION_FLIGHT, true, true));
    // A failed request, even a forced one, must leave the slide as the current action rather than
    // record an action that has no actor.
    EXPECT_EQ(mVisual->GetCurrentAction(), HalvornGame::PLAY_ACTION_SKATEBOARDRUN);
}

// GetEffectActor returns null for an effect that was not created. The low forms exist under both
// settings, the high ones only with the option on, which is why calls on high actors stay inside
// the effects branches.
TEST_P(PlayerVisualTest, EffectsTakeTheirHighOrLowFormByTheOption) {
    const bool effects = GetParam();
    mVisual->PlaySprintEffect(HalvornGame::SPRINT_RUSH);
    NP2DSActorRef* low = mVisual->GetEffectActor("rush_low");
    ASSERT_NE(low, nullptr);
    // Only one form may play: with the option on the low rush stays still, with it off the low
    // rush takes over.
    EXPECT_EQ(low->mPlaying, !effects);
    EXPECT_EQ(mVisual->GetEffectActor("rush") != nullptr, effects);
    mVisual->StopSprintEffect(HalvornGame::SPRINT_RUSH);
    EXPECT_FALSE(low->mPlaying);

    mVisual->PlayShellEffect();
    if (effects) {
        // With the option on, the shell starts with its appearing animation, and the low shell
        // must not play beside it.
        EXPECT_TRUE(mVisual->GetEffectActor("shell_appear")->mPlaying);
        EXPECT_FALSE(mVisual->GetEffectActor("shell_low")->mPlaying);
    } else {
        EXPECT_TRUE(mVisual->GetEffectActor("shell_low")->mPlaying);
        EXPECT_EQ(mVisual->GetEffectActor("shell_appear"), nullptr);
    }
    mVisual->StopShellEffect();
    EXPECT_FALSE(mVisual->GetEffectActor("shell_low")->mPlaying);

    // Speed lines and the invincible glow exist only with the option.
    EXPECT_EQ(mVisual->GetEffectActor("speedline_2") != nullptr, effects);
    // The first field counts from 0, so 1 picks speedline_2. Asking for 0 then stops speedline_2,
    // so two lines do not run together, and 3, one past the last line, leaves speedline_1 stopped.
    mVisual->ReqPlaySpeedLineEffect({1, true});
    if (effects) {
        EXPECT_TRUE(mVisual->GetEffectActor("speedline_2")->mPlaying);
        mVisual->ReqPlaySpeedLineEffect({0, true});
        EXPECT_FALSE(mVisual->GetEffectActor("speedline_2")->mPlaying);
        mVisual->ReqPlaySpeedLineEffect({3, true});
        EXPECT_FALSE(mVisual->GetEffectActor("speedline_1")->mPlaying);
    }
    mVisual->ReqPlaySpeedLineEffect({7, true}); // out of range: nothing
}

// Growth lasts 0.3 s and ends at 1.71 times the normal size. It multiplies the global scale, so
// the entity and its rectangles end at 2 * 1.71 = 3.42 times the design size.
TEST_P(PlayerVisualTest, TheInvincibleGrowthScalesTheRunnerAndItsRectangles) {
    mVisual->StartInvincibleEffect(10.0f);
    EXPECT_FLOAT_EQ(mVisual->GetGrowTime(), 0.3f);
    mVisual->OnUpdate(0.1f);
    // Starting again while growing leaves the running look alone.
    mVisual->StartInvincibleEffect(3.0f);
    // 10 s less one update of 0.1 s is 9.9 s. The second start asked for 3 s and must not shorten
    // it.
    EXPECT_FLOAT_EQ(mVisual->GetInvincibleTime(), 9.9f);
    mVisual->OnUpdate(0.1f);
    // The three updates add up to 0.35 s, past the 0.3 s of growth. The grow time must stop at
    // exactly 0 instead of reaching -0.05, and the scale must not overshoot.
    mVisual->OnUpdate(0.15f);
    EXPECT_FLOAT_EQ(mVisual->GetGrowTime(), 0.0f);
    EXPECT_NEAR(EntityScale(), 2.0f * 1.71f, 1e-5f);
    const Rect body = mPhy->GetBodyCollision();
    // Design height 100 becomes 342 and half-width 20 becomes 68.4. The tolerance is wider than
    // for the scale because rounding errors grow with the size of the numbers.
    EXPECT_NEAR(body.top, -100.0f * 3.42f, 1e-3f);
    EXPECT_NEAR(body.right, 20.0f * 3.42f, 1e-3f);
    EXPECT_NEAR(mPhy->GetExtraBodyCollision(PlayerPhyComp::kExtraGetItem).left, -30.0f * 3.42f, 1e-3f);
    // Ending must undo all three changes: the scale, the flash and the rectangles. Rectangles left
    // at the grown size would make the runner collide with things it does not visibly touch.
    mVisual->EndInvincibleEffect();
    EXPECT_FLOAT_EQ(EntityScale(), 2.0f);
    EXPECT_FALSE(mVisual->IsFlashed());
    ExpectRect(mPhy->GetBodyCollision(), {-40, -200, 40, 0});
}

// IsFlashed gives a state, not an event, so toggles are counted by comparing it with the previous
// update. This works only while the step of 0.01 s is shorter than the shortest flash period of
// 0.06 s.
TEST_P(PlayerVisualTest, TheFlashQuickensNearTheEnd) {
    mVisual->StartInvincibleEffect(5.5f);
    int toggles = 0;
    bool last = mVisual->IsFlashed();
    // 5.5 s to 2 s: a toggle each 0.3 s once below 5 s; 2 s to 0: each 0.06 s.
    for (int i = 0; i < 350; ++i) {
        mVisual->OnUpdate(0.01f);
        toggles += mVisual->IsFlashed() != last ? 1 : 0;
        last = mVisual->IsFlashed();
    }
    // 350 steps take the time from 5.5 s to 2 s. Flashing covers the last 3 s of that, and 3 / 0.3
    // gives 10 toggles; one more or less is allowed for rounding at the ends.
    EXPECT_NEAR(toggles, 10, 1);
    // Past the switch (the slow clock's remainder drains first), a toggle each 0.06 s.
    for (int i = 0; i < 50; ++i) {
        mVisual->OnUpdate(0.01f);
    }
    last = mVisual->IsFlashed();
    toggles = 0;
    for (int i = 0; i < 60; ++i) {
        mVisual->OnUpdate(0.01f);
        toggles += mVisual->IsFlashed() != last ? 1 : 0;
        last = mVisual->IsFlashed();
    }
    // 60 steps are 0.6 s, ideally 10 toggles, but rounding can stretch a period from 6 steps to 7
    // and leave 8, so 8 to 10 pass. About 0.9 s of the effect remains, so its end does not disturb
    // the count.
    EXPECT_NEAR(toggles, 9, 1);
}

TEST_P(PlayerVisualTest, PassThroughIsCappedBlinksAndALockedOneOutlastsAPlainStop) {
    mVisual->PlayPassThroughEffect(HalvornGame::PASS_THROUGH_SHELL_BROKEN, 80.0f, false, NPColor(1, 1, 1, 0.3f), 1);
    // The time left is kept as an unsigned count, not as the float passed in; a request of 80 runs
    // into the upper limit of 500000.
    EXPECT_EQ(mVisual->GetPassThroughTimeLeft(), 500000u);
    EXPECT_TRUE(mVisual->IsPassThroughTinted());
    // The tint is on from the start, and one update of 0.21 s is enough to reach the untinted half
    // of the blink.
    mVisual->OnUpdate(0.21f);
    EXPECT_FALSE(mVisual->IsPassThroughTinted());
    mVisual->StopPassThroughEffect(false);
    EXPECT_FALSE(mVisual->IsPassThroughOn());
    // A stop also resets the type to -1, which marks that no pass-through is running.
    EXPECT_EQ(mVisual->GetPassThroughType(), static_cast<HalvornGame::PassThroughType>(-1));

    mVisual->PlayRebornEffect(15.0f);
    EXPECT_TRUE(mVisual->IsPassThroughLocked());
    // The reborn effect is locked, so the same plain stop that ended the unlocked one above has no
    // effect here.
    mVisual->StopPassThroughEffect(false);
    EXPECT_TRUE(mVisual->IsPassThroughOn());
    // It ends by itself once its time has run out.
    for (int i = 0; i < 152; ++i) {
        // 152 updates make 15.2 s, two steps more than the 15 s asked for, so rounding in the
        // countdown cannot leave it just short. The lock blocks a plain stop, not the effect's own
        // end.
        mVisual->OnUpdate(0.1f);
    }
    EXPECT_FALSE(mVisual->IsPassThroughOn());
}

// Losing the shell makes the AI component start a pass-through on the visual. Only the visual is
// updated here, so the AI's state can end in time only if it follows the visual's clock.
TEST_P(PlayerVisualTest, ABrokenShellProtectsTheRunnerForFourSeconds) {
    auto* ai = new HalvornGame::PlayerAIComp();
    mEntity->AddComponent(ai);
    ai->ReqShell();
    ai->StopShell();
    ASSERT_FALSE(ai->IsInShell());
    EXPECT_TRUE(ai->IsPassingThrough());
    EXPECT_EQ(mVisual->GetPassThroughType(), HalvornGame::PASS_THROUGH_SHELL_BROKEN);
    EXPECT_FALSE(mVisual->IsPassThroughLocked());
    // 3.9 s is still protected and 4.1 s is not. Exactly 4.0 s is not checked, since forty steps
    // of 0.1 do not add up exactly.
    for (int i = 0; i < 39; ++i) {
        mVisual->OnUpdate(0.1f);
    }
    EXPECT_TRUE(ai->IsPassingThrough()) << "3.9 s";
    mVisual->OnUpdate(0.1f);
    mVisual->OnUpdate(0.1f);
    EXPECT_FALSE(ai->IsPassingThrough()) << "4.1 s";
    EXPECT_FALSE(mVisual->IsPassThroughOn());

    // A new shell taken during the blink ends it at once.
    ai->ReqShell();
    ai->StopShell();
    // The pass-through must be unlocked for this to work, and the end has to reach both the AI and
    // the visual.
    ai->ReqShell();
    EXPECT_FALSE(ai->IsPassingThrough());
    EXPECT_FALSE(mVisual->IsPassThroughOn());
}

// The hurt effect stops the running action, plays ch_die and shakes the manager's root node, so
// everything under the root moves and not just the runner.
TEST_P(PlayerVisualTest, TheDeathShakesTheSceneUntilItsEffectEnds) {
    mVisual->PlayHurtEffect();
    EXPECT_FLOAT_EQ(mVisual->GetShakeAmplitude(), 5.0f);
    EXPECT_FALSE(mVisual->GetActionActor(HalvornGame::PLAY_ACTION_NORMAL)->mPlaying);
    NP2DSActorRef* die = mVisual->GetEffectActor("ch_die");
    ASSERT_NE(die, nullptr);
    EXPECT_TRUE(die->mPlaying);
    mVisual->OnUpdate(0.03f);
    auto* root = HalvornGame::NuboVisualManager::self->GetRoot();
    EXPECT_FLOAT_EQ(root->GetLocalTransform().GetTranslation().x, 5.0f);
    // The effect's end (10/12 with the actor) stops the shake and puts the scene back.
    Zudad::Event ended(10, 12, die);
    // The event carries the actor that ended, which lets the visual tell the death effect from its
    // other effects. A negative shake time means no shake is running; without the reset to 0 the
    // scene would stay 5 pixels off.
    mVisual->OnEvent(&ended);
    EXPECT_LT(mVisual->GetShakeTime(), 0.0f);
    EXPECT_FLOAT_EQ(root->GetLocalTransform().GetTranslation().x, 0.0f);
    EXPECT_FALSE(die->IsVisible());
}

// Bool() gives false, then true. The name function makes the tests end in Off and On instead of
// the default index 0 and 1.
INSTANTIATE_TEST_SUITE_P(VisualEffects, PlayerVisualTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

} // namespace

} // namespace PlayerVisualCompTestCases

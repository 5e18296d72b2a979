// The role visuals with their runner AI: the Flames rush's flames drawn beneath the low shell,
// and the Adjudicator's fall, fade, rise and shield.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AdjudicatorAIComp.h"
#include "AdjudicatorVisualComp.h"
#include "Entity.h"
#include "Event.h"
#include "FlamesAIComp.h"
#include "FlamesVisualComp.h"
#include "GameConfig.h"
#include "GameTransComponent.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameFileMgr.h"
#include "PhysicsManager.h"
#include "PlayerPhyComp.h"
#include "VisualFixture.h"

namespace RoleVisualsTestCases {

using HalvornGame::AdjudicatorAIComp;
using HalvornGame::AdjudicatorVisualComp;
using HalvornGame::FlamesVisualComp;

namespace {

// Every actor lasts 1 s (100 frames of 10 ms), so a test ends the effects itself.
constexpr int kActorLength = 100;

class RoleVisualsTest : public visualtest::VisualFixture {
protected:
    // The base set-up goes first because the sandbox and file managers used here are ready once it
    // returns. Each file is written to the sandbox before it is registered, and the physics and
    // config singletons come last, after the content a runner's look is built from.
    void SetUp() override {
        visualtest::VisualFixture::SetUp();
        const auto& bundle = mSandbox->Bundle();
        bundle.Write("Sprite/Runner.npSprite", visualtest::kRunnerFrames);
        // The same action list goes into both character files, so a role finds Normal, JumpUp and
        // SkateboardRun in either of them. JumpUp is there to complete the list; the tests ask
        // only for the other two by name.
        const std::string moves = visualtest::RunnerActors(
            {{"Normal", true}, {"JumpUp", false}, {"SkateboardRun", true}}, 0, kActorLength);
        bundle.Write("Action/Character/Character4.npAction", moves);
        bundle.Write("Action/Character/Character8.npAction", moves);
        bundle.Write("Action/Effect/Game_Effect.npAction",
                     visualtest::RunnerActors({{"ch_die", false}}, 1, kActorLength));
        bundle.Write("Action/Effect/Game_Effect_Sub.npAction",
                     visualtest::RunnerActors({{"rush", true},
                                               {"rush_low", true},
                                               {"shell", true},
                                               {"shell_low", true},
                                               {"Flames_rush", true}},
                                              1, kActorLength));
        bundle.Write("Action/Effect/effect_shengpan.npAction",
                     visualtest::RunnerActors(
                         {{"wudi_back", true}, {"wudi_front", true}, {"die", false}, {"reborn", false}}, 1,
                         kActorLength));
        // The sprite goes to the frame file manager and the five action files to the actor file
        // manager, each under its own id from 60 to 65. An action file added above but not
        // registered here would not be known to the manager.
        NP2DSFrameFileMgr::sInstance->AddFile(60, "Sprite/", "Runner.npSprite");
        NP2DSActorFileMgr::sInstance->AddFile(61, "Action/Character/", "Character4.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(62, "Action/Character/", "Character8.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(63, "Action/Effect/", "Game_Effect.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(64, "Action/Effect/", "Game_Effect_Sub.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(65, "Action/Effect/", "effect_shengpan.npAction");
        HalvornGame::PhysicsManager::Create();
        HalvornGame::GameConfig::Create();
        HalvornGame::GameConfig::self->InitAdaptation(960, 640);
        HalvornGame::GameConfig::self->UseVisualEffect(true);
    }
    // The runner goes first, so its components are destroyed while the config, the physics and the
    // file managers still exist. The rest follows in the reverse order of set-up, with the base
    // last.
    void TearDown() override {
        mRunner.reset();
        HalvornGame::GameConfig::DestroyInstance();
        HalvornGame::PhysicsManager::DestroyInstance();
        visualtest::VisualFixture::TearDown();
    }

    // A runner of the role with its AI and visual, its look built as the run's characters build it.
    template <class AI, class Visual> Visual* MakeRunner(HalvornGame::RoleType role) {
        // Assigning a new entity here destroys any earlier runner, and with it the AI and visual
        // that earlier calls returned.
        mRunner = std::make_unique<Zudad::Entity>(1, "runner", nullptr);
        mRunner->AddComponent(new HalvornGame::GameTransComponent());
        mRunner->AddComponent(new HalvornGame::PlayerPhyComp());
        auto* ai = new AI();
        mRunner->AddComponent(ai);
        auto* visual = new Visual();
        // The visual is attached by hand rather than from a template, so OnCreate has to be given
        // its settings here, before the component joins the entity.
        Json::Value settings;
        settings["Layer"] = "3";
        visual->OnCreate(&settings);
        mRunner->AddComponent(visual);
        // Load runs only when all four components are attached. The role is set after that, on the
        // AI first and then on the visual, and both must get the same one or the AI would drive a
        // look built for another role.
        mRunner->Load();
        ai->OnFinalize();
        ai->SetPlayerInfo(role, 1, HalvornGame::MOUNTS_NONE, 1);
        visual->InitVisualRes(role, HalvornGame::MOUNTS_NONE, 1, 1);
        return visual;
    }
    // The animation's end, as the visual reports it to its entity.
    void Ended(NP2DSActorRef* actor) {
        // The event carries the actor as its data, which is how the receiver tells the end of the
        // fall from the end of the rise. Sending it by hand moves the runner on without stepping
        // through a whole animation.
        Zudad::Event ended(10, 12, actor);
        mRunner->OnEvent(&ended);
    }
    // The lookup goes by the AI family, so the type asked for must be the one MakeRunner was
    // given.
    template <class AI> AI* Brain() const { return mRunner->GetComponent<AI>(Zudad::kFamilyAI); }

    // Owns the components, so the visual and AI pointers held by a test are good only while this
    // entity lives.
    std::unique_ptr<Zudad::Entity> mRunner;
};

// Checks the place of the flames among the node's children, where a later child is drawn over an
// earlier one, and then that this one sprint swaps the common rush actor for the flames.
TEST_F(RoleVisualsTest, TheFlamesRushIsDrawnBeneathTheLowShell) {
    FlamesVisualComp* visual =
        MakeRunner<HalvornGame::FlamesAIComp, FlamesVisualComp>(HalvornGame::ROLE_FLAMES);
    NP2DSActorRef* flames = visual->GetFlameActor();
    NP2DSActorRef* shellLow = visual->GetEffectActor("shell_low");
    ASSERT_NE(flames, nullptr);
    ASSERT_NE(shellLow, nullptr);
    EXPECT_FALSE(flames->IsVisible());
    const std::vector<NPRenderObject*>& children = visual->GetNode()->GetChildren();
    const auto at = std::find(children.begin(), children.end(), flames);
    // Both checks are needed before the neighbour is read: at + 1 may be formed only when the
    // flames were found, and dereferenced only when something follows them.
    ASSERT_NE(at, children.end());
    ASSERT_NE(at + 1, children.end());
    EXPECT_EQ(*(at + 1), shellLow);
    // Above the body: after every action actor.
    const auto body =
        std::find(children.begin(), children.end(), visual->GetActionActor(HalvornGame::PLAY_ACTION_NORMAL));
    // The iterators compare by position. If the body were not among the children, find would
    // return the end, which is not before the flames, and the check would fail.
    EXPECT_LT(body, at);

    visual->PlaySprintEffect(HalvornGame::SPRINT_FLAMES_RUSH);
    EXPECT_TRUE(flames->mPlaying);
    EXPECT_FALSE(visual->GetEffectActor("rush")->mPlaying);
    visual->StopSprintEffect(HalvornGame::SPRINT_FLAMES_RUSH);
    EXPECT_FALSE(flames->mPlaying);
    // Every other sprint keeps the common look.
    visual->PlaySprintEffect(HalvornGame::SPRINT_RUSH);
    EXPECT_TRUE(visual->GetEffectActor("rush")->mPlaying);
    EXPECT_FALSE(flames->mPlaying);
}

// Walks one runner through both kinds of death. The steps depend on each other: the first hit uses
// the only judgement, the end events lead to the shielded sprint, and the second hit then finds no
// judgement left.
TEST_F(RoleVisualsTest, TheAdjudicatorFadesOutFallsRisesAndIsShielded) {
    AdjudicatorVisualComp* visual =
        MakeRunner<AdjudicatorAIComp, AdjudicatorVisualComp>(HalvornGame::ROLE_ADJUDICATOR);
    AdjudicatorAIComp* ai = Brain<AdjudicatorAIComp>();
    // The single judgement is what sends the first hit down the role's own path; with none the
    // common death would play at once.
    ASSERT_EQ(ai->GetJudgements(), 1u);
    NP2DSActorRef* back = visual->GetShieldBack();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(visual->GetShieldFront(), nullptr);
    // The back of the shield is beneath the body, its front above.
    const std::vector<NPRenderObject*>& children = visual->GetNode()->GetChildren();
    // A body missing from the list would give the end position, and the check on the front would
    // then fail, as nothing lies after the end.
    const auto body =
        std::find(children.begin(), children.end(), visual->GetActionActor(HalvornGame::PLAY_ACTION_NORMAL));
    EXPECT_LT(std::find(children.begin(), children.end(), back), body);
    EXPECT_GT(std::find(children.begin(), children.end(), visual->GetShieldFront()), body);

    // A death with a judgement left: its own fall, the body fading out, not the common death.
    ai->ReqHurted();
    NP2DSActorRef* die = visual->GetJudgeDieActor();
    ASSERT_NE(die, nullptr);
    EXPECT_TRUE(die->mPlaying);
    EXPECT_FALSE(visual->GetEffectActor("ch_die")->mPlaying);
    // The sign gives the direction: negative seconds count a fade out up to zero, positive seconds
    // count a fade in down to zero, and zero means no fade is running.
    EXPECT_FLOAT_EQ(visual->GetFadeTime(), -0.2f);
    // Half of the 0.2 s fade has passed, so the alpha is 0.1 / 0.2 = 0.5.
    visual->OnUpdate(0.1f);
    const NP2DSActorRef* normal = visual->GetActionActor(HalvornGame::PLAY_ACTION_NORMAL);
    EXPECT_NEAR(normal->GetBColor().A, 0.5f, 1e-5f);
    EXPECT_EQ(normal->GetTexEnv(), 1u);
    // This step is longer than the 0.1 s left. The fade must stop at exactly zero and the alpha at
    // 0, not run on to -0.5 or turn into a fade in.
    visual->OnUpdate(0.2f);
    EXPECT_EQ(visual->GetFadeTime(), 0.0f);
    EXPECT_NEAR(normal->GetBColor().A, 0.0f, 1e-5f);

    // The fall has played: the judgement is spent and the rise fades the body back in.
    Ended(die);
    EXPECT_FALSE(die->IsVisible());
    EXPECT_EQ(ai->GetJudgements(), 0u);
    ASSERT_NE(visual->GetJudgeRebornActor(), nullptr);
    EXPECT_TRUE(visual->GetJudgeRebornActor()->mPlaying);
    EXPECT_FLOAT_EQ(visual->GetFadeTime(), 0.2f);
    // A quarter of the way into the rise: 0.05 / 0.2 = 0.25.
    visual->OnUpdate(0.05f);
    EXPECT_NEAR(normal->GetBColor().A, 0.25f, 1e-5f);
    // Only 0.15 s was left, so this step overshoots as well and the alpha has to hold at 1. The
    // finished fade does not free the runner; that waits for the end of the rise animation.
    visual->OnUpdate(0.5f);
    EXPECT_NEAR(normal->GetBColor().A, 1.0f, 1e-5f);
    EXPECT_EQ(ai->GetState(), HalvornGame::PLAYER_STATE_HURT) << "the runner waits for the rise";

    // The rise has played: the runner sprints on, shielded.
    Ended(visual->GetJudgeRebornActor());
    EXPECT_FALSE(visual->GetJudgeRebornActor()->IsVisible());
    EXPECT_EQ(ai->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
    EXPECT_TRUE(back->mPlaying);
    EXPECT_TRUE(visual->GetShieldFront()->mPlaying);
    // The shield sinks with the sliding body.
    ASSERT_TRUE(visual->PlayActionAnim(HalvornGame::PLAY_ACTION_SKATEBOARDRUN, true, false));
    // y grows downwards, so a positive offset lowers the shield.
    EXPECT_FLOAT_EQ(back->GetLocalTrans().y, 27.5f);
    ASSERT_TRUE(visual->PlayActionAnim(HalvornGame::PLAY_ACTION_NORMAL, true, false));
    // The offset belongs to the action being played and does not add up, so going back to the
    // normal run returns the shield to exactly zero.
    EXPECT_FLOAT_EQ(back->GetLocalTrans().y, 0.0f);

    // No judgement left: the common death.
    ai->ReqHurted();
    // The same request as before now takes the other branch, because the judgement count is 0. The
    // shield has to stop with it, and the role's own fall must stay still while the common death
    // plays.
    EXPECT_FALSE(back->mPlaying);
    EXPECT_TRUE(visual->GetEffectActor("ch_die")->mPlaying);
    EXPECT_FALSE(die->mPlaying);
}

} // namespace

} // namespace RoleVisualsTestCases

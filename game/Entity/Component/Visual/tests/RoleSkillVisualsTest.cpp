// The Engineer's and the Trainer's looks on a screen of global scale 2, with and without the
// visual-effects option: the Engineer's own shell (appearing, held, breaking, lifted by the mounts
// that carry the rider higher) drawn over the runner, and the Trainer's glow when its skill fires.

#include <gtest/gtest.h>
#include <json/json.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "EngineerVisualComp.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameTransComponent.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameFileMgr.h"
#include "PhysicsManager.h"
#include "PlayerPhyComp.h"
#include "TrainRetinueVisualComp.h"
#include "TrainerVisualComp.h"
#include "VisualFixture.h"

namespace RoleSkillVisualsTestCases {

using HalvornGame::EngineerVisualComp;
using HalvornGame::GameConfig;
using HalvornGame::TrainerVisualComp;

namespace {

// Frame 0 carries the runner's body rectangle, 40 wide and 100 high above the feet. Frame 1 has no
// collider, so actors built on it, the effects and the creature, bring no rectangle of their own.
constexpr const char* kFrames = R"(<FrameList>
<Frame ID="0" Name="Runner"><ColliderList><Collider LT="-20" TP="-100" RT="20" BM="0"/></ColliderList></Frame>
<Frame ID="1" Name="Fx"/>
</FrameList>)";

// Builds an actor file from name and loop pairs. IDs count up from 0 in list order, so holy,
// fourth in the effect list below, gets ID 3. Each actor has one layer showing the same frame at
// times 0 and 8, which gives it a length to play through.
std::string Actors(std::initializer_list<std::pair<const char*, bool>> names, int frame) {
    std::string text = "<ActorList>";
    int id = 0;
    for (const auto& [name, loop] : names) {
        // The text stops inside an open Time tag; both uses below add the time and the closing
        // tags. Resfile 60 must match the number Runner.npSprite is registered under in SetUp, or
        // the actors find no frame.
        const std::string key = "<FrameRef Resfile=\"60\" Frameid=\"" + std::to_string(frame) + "\"><Time>";
        text += "<Actor ID=\"" + std::to_string(id++) + "\" Name=\"" + name + "\">" +
                (loop ? "<Loop>True</Loop>" : "") + "<LayerList><Layer Name=\"Body\">" + key +
                "0</Time></FrameRef>" + key + "8</Time></FrameRef>" + "</Layer></LayerList></Actor>";
    }
    return text + "</ActorList>";
}

// Unlike a fixture with one ready runner, this one prepares only files and singletons; each test
// picks its look, role and mount through MakeRunner, or makes the creature's visual with Make.
class RoleSkillVisualsTest : public visualtest::VisualFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        visualtest::VisualFixture::SetUp();
        const auto& bundle = mSandbox->Bundle();
        bundle.Write("Sprite/Runner.npSprite", kFrames);
        // Both character files get the same two actions, the run and the slide, which are all that
        // these tests play.
        const std::string actions = Actors({{"Normal", true}, {"SkateboardRun", true}}, 0);
        bundle.Write("Action/Character/Character5.npAction", actions);
        bundle.Write("Action/Character/Character9.npAction", actions);
        bundle.Write("Action/Effect/Game_Effect.npAction", Actors({{"ch_die", false},
                                                                   {"shell_appear", false},
                                                                   {"shell_break", false},
                                                                   {"holy", false},
                                                                   {"shine", false}},
                                                                  1));
        bundle.Write("Action/Retinue/Retinue.npAction", Actors({{"Character9_Pet1", true}}, 1));
        bundle.Write("Action/Effect/Trainer_Star.npAction", Actors({{"Star", true}}, 1));
        // Only low forms and looping shells are listed here; the one-shot appearing and breaking
        // animations are in Game_Effect.npAction above.
        bundle.Write(
            "Action/Effect/Game_Effect_Sub.npAction",
            Actors({{"shell", true}, {"shell_low", true}, {"rush_low", true}, {"Engineer_shell", true}}, 1));
        NP2DSFrameFileMgr::sInstance->AddFile(60, "Sprite/", "Runner.npSprite");
        NP2DSActorFileMgr::sInstance->AddFile(61, "Action/Character/", "Character5.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(62, "Action/Character/", "Character9.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(63, "Action/Effect/", "Game_Effect.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(64, "Action/Effect/", "Game_Effect_Sub.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(65, "Action/Retinue/", "Retinue.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(66, "Action/Effect/", "Trainer_Star.npAction");
        HalvornGame::PhysicsManager::Create();
        GameConfig::Create();
        GameConfig::self->InitAdaptation(2 * GameConfig::self->GetBaseWidth(),
                                         2 * GameConfig::self->GetBaseHeight());
        // Must come before a look is built, because the option decides then which effect actors
        // are created; the Engineer test checks this by looking for null.
        GameConfig::self->UseVisualEffect(GetParam());
    }
    void TearDown() override {
        // The entity must go before the singletons that were alive while its components were
        // built. Resetting is harmless in the creature test, which never fills mEntity.
        mEntity.reset();
        GameConfig::DestroyInstance();
        HalvornGame::PhysicsManager::DestroyInstance();
        visualtest::VisualFixture::TearDown();
    }
    // A runner entity with the given look, built for the role on the mount.
    template <class Visual>
    Visual* MakeRunner(HalvornGame::RoleType role, HalvornGame::MountsType mount = HalvornGame::MOUNTS_NONE) {
        // A second call in the same test destroys the earlier runner as the new one is assigned,
        // so pointers to the old look, its actors and its recorder are invalid from here on.
        mEntity = std::make_unique<Zudad::Entity>(1, "runner", nullptr);
        mEntity->AddComponent(new HalvornGame::GameTransComponent());
        mEntity->AddComponent(new HalvornGame::PlayerPhyComp());
        auto* visual = new Visual();
        Json::Value settings;
        settings["Layer"] = "3";
        visual->OnCreate(&settings);
        mEntity->AddComponent(visual);
        mRecorder = new visualtest::Recorder();
        mEntity->AddComponent(mRecorder);
        // Load needs all components in place, and InitVisualRes comes after it to build the actors
        // for this role and mount. The returned pointer is valid only as long as mEntity holds
        // this runner.
        mEntity->Load();
        visual->InitVisualRes(role, mount, 1, 1);
        return visual;
    }
    // Stands in for an animation reaching its last frame: the event goes straight to the component
    // with the actor as its data, so a test can step through a chain of effects without running
    // time.
    static void Ended(Zudad::Component* visual, NP2DSActorRef* actor) {
        Zudad::Event event(10, HalvornGame::EVENT_ANIMATION_PLAYED_OUT, actor);
        visual->OnEvent(&event);
    }

    std::unique_ptr<Zudad::Entity> mEntity;
    visualtest::Recorder* mRecorder = nullptr;
};

TEST_P(RoleSkillVisualsTest, TheEngineersShellAppearsHoldsAndBreaksOverTheRunner) {
    const bool effects = GetParam();
    EngineerVisualComp* look = MakeRunner<EngineerVisualComp>(HalvornGame::ROLE_ENGINEER);
    // The low shell is made under both settings; the appearing, holding and breaking forms exist
    // only with the option on.
    ASSERT_NE(look->GetEngShellLow(), nullptr);
    EXPECT_EQ(look->GetEngShellAppear() != nullptr, effects);
    EXPECT_EQ(look->GetEngShell() != nullptr, effects);
    EXPECT_EQ(look->GetEngShellBreak() != nullptr, effects);
    // Drawn above the runner's own actors: the last children of the root.
    const auto& children = look->GetNode()->GetChildren();
    // Fatal on purpose, since back() on an empty list is undefined. Later children draw over
    // earlier ones, so the low shell being last puts it on top.
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.back(), look->GetEngShellLow());
    EXPECT_FALSE(look->GetEngShellLow()->IsVisible());

    // The runner's item shell gives way to the Engineer's.
    look->PlayShellEffect();
    look->PlayEngShellEffect();
    // The stock shell is started first, so the Engineer's has something to replace. With the
    // option off some of these actors do not exist, hence the null check.
    for (const char* stock : {"shell_appear", "shell", "shell_low"}) {
        if (NP2DSActorRef* actor = look->GetEffectActor(stock)) {
            EXPECT_FALSE(actor->mPlaying) << stock;
        }
    }
    if (effects) {
        EXPECT_TRUE(look->GetEngShellAppear()->mPlaying);
        // The chain moves on by the end event: when the appearing shell finishes, it stops and the
        // looping one takes over. The low shell stays out of the chain while the option is on.
        Ended(look, look->GetEngShellAppear());
        EXPECT_FALSE(look->GetEngShellAppear()->mPlaying);
        EXPECT_TRUE(look->GetEngShell()->mPlaying);
        EXPECT_FALSE(look->GetEngShellLow()->mPlaying);
    } else {
        EXPECT_TRUE(look->GetEngShellLow()->mPlaying);
    }

    // One stop call serves both settings. With the option on it also starts the breaking
    // animation, which hides itself at its own end event; with it off the low shell simply stops.
    look->StopEngShellEffect();
    EXPECT_FALSE(look->GetEngShellLow()->mPlaying);
    if (effects) {
        EXPECT_FALSE(look->GetEngShell()->mPlaying);
        EXPECT_TRUE(look->GetEngShellBreak()->mPlaying);
        Ended(look, look->GetEngShellBreak());
        EXPECT_FALSE(look->GetEngShellBreak()->IsVisible());
    }
}

// Lifts are given in design pixels and turned into screen pixels by the global scale of 2. Up is
// negative, so the lion's 30 becomes -60 and the leopard's 20 becomes -40.
TEST_P(RoleSkillVisualsTest, MountsThatCarryTheRiderHigherLiftTheShell) {
    struct Case {
        HalvornGame::MountsType mount;
        float lift;
    };
    for (const Case& c : {Case{HalvornGame::MOUNTS_NONE, 0.0f}, Case{HalvornGame::MOUNTS_LION, 30.0f},
                          Case{HalvornGame::MOUNTS_LEOPARD, 20.0f}}) {
        // Adds the mount's value to failure messages, as the same checks run for all three cases.
        SCOPED_TRACE(c.mount);
        EngineerVisualComp* look = MakeRunner<EngineerVisualComp>(HalvornGame::ROLE_ENGINEER, c.mount);
        EXPECT_FLOAT_EQ(look->GetEngShellLow()->GetLocalTrans().y, -2.0f * c.lift);
        // The lift must change only the position; the size still follows the shell scale worked
        // out from the runner's rectangles.
        EXPECT_FLOAT_EQ(look->GetEngShellLow()->GetLocalScale().x, look->GetShellScale());
    }
}

TEST_P(RoleSkillVisualsTest, TheTrainersGlowPlaysWhenTheSkillFiresAndFollowsTheSlide) {
    TrainerVisualComp* look = MakeRunner<TrainerVisualComp>(HalvornGame::ROLE_TRAINER);
    NP2DSActorRef* holy = look->GetHolyActor();
    ASSERT_NE(holy, nullptr);
    EXPECT_FALSE(holy->IsVisible());
    // The glow sits 110 pixels above the feet while running and 55 while sliding. Going back to
    // Normal must restore the first height, so the offset is set per action and not added up.
    EXPECT_FLOAT_EQ(holy->GetLocalTrans().y, -110.0f);
    ASSERT_TRUE(look->PlayActionAnim(HalvornGame::PLAY_ACTION_SKATEBOARDRUN, true, false));
    EXPECT_FLOAT_EQ(holy->GetLocalTrans().y, -55.0f);
    ASSERT_TRUE(look->PlayActionAnim(HalvornGame::PLAY_ACTION_NORMAL, true, false));
    EXPECT_FLOAT_EQ(holy->GetLocalTrans().y, -110.0f);

    // The skill's event carries no data; its category and number alone start the glow. The glow is
    // not looped, so its end event is what hides it again.
    Zudad::Event fired(5, 421);
    look->OnEvent(&fired);
    EXPECT_TRUE(holy->mPlaying);
    Ended(look, holy);
    EXPECT_FALSE(holy->IsVisible());
}

// The body comes from the file named in the settings, while the shine and the star come from the
// shared effect files. All three exist whether the option is on or off.
TEST_P(RoleSkillVisualsTest, TheCreatureLoopsAndShinesOnceWhenItsMoodChanges) {
    Json::Value settings;
    settings["Layer"] = "3";
    settings["ResPath"] = "Action/Retinue/";
    settings["ResFile"] = "Retinue.npAction";
    settings["ResName"] = "Character9_Pet1";
    auto made = Make<HalvornGame::TrainRetinueVisualComp>(2, settings, 1);
    // The cast is valid because Make was told to build exactly this type; the result holds the
    // visual under a more general type.
    auto* look = static_cast<HalvornGame::TrainRetinueVisualComp*>(made.visual);
    ASSERT_NE(look->GetBodyActor(), nullptr);
    EXPECT_TRUE(look->GetBodyActor()->mPlaying);
    ASSERT_NE(look->GetShineActor(), nullptr);
    EXPECT_FALSE(look->GetShineActor()->IsVisible());
    ASSERT_NE(look->GetStarActor(), nullptr);
    EXPECT_FALSE(look->GetStarActor()->IsVisible());

    // The event keeps the address of this variable, not its value. It must outlive both OnEvent
    // calls, and changing it later changes what the same event says.
    int32_t mood = HalvornGame::RETINUE_STATE_FLY_STAR;
    // The Trainer hands the new mood to the visual itself (the entity passes on category 10 only).
    Zudad::Event changed(HalvornGame::EVENT_CATEGORY_FOLLOWER, HalvornGame::EVENT_FOLLOWER_STATE, &mood);
    look->OnEvent(&changed);
    EXPECT_TRUE(look->GetShineActor()->mPlaying);
    // 0.3 s of real updates through the manager, enough for the short shine to finish. Here the
    // end comes from the animation itself, not from a hand-made event as in the tests above.
    for (int i = 0; i < 30; ++i) {
        Manager().Update(0.01f);
    }
    EXPECT_FALSE(look->GetShineActor()->IsVisible()) << "the shine's end hides it";
    EXPECT_TRUE(look->GetBodyActor()->mPlaying);
    // A state outside the four moods shows nothing.
    mood = 4;
    // The same event object now delivers 4, the first value past the moods. It must not start the
    // shine again.
    look->OnEvent(&changed);
    EXPECT_FALSE(look->GetShineActor()->mPlaying);
}

// Without a name function the tests end in 0 for the option off and 1 for on.
INSTANTIATE_TEST_SUITE_P(VisualEffects, RoleSkillVisualsTest, ::testing::Bool());

} // namespace

} // namespace RoleSkillVisualsTestCases

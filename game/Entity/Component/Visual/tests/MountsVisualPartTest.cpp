// The mounts' visual parts under a runner's visual on a screen of global scale 2: the mount actors
// per action with the slide's plainer form, the body taken from the mount, mount 6's trail and
// mount 8's fire, announcement and bonus layers.

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "Entity.h"
#include "Event.h"
#include "GameConfig.h"
#include "GameTransComponent.h"
#include "MTV308VisualPart.h"
#include "MotionStreak.h"
#include "MountsVisualPart.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameFileMgr.h"
#include "PhysicsManager.h"
#include "PlayerPhyComp.h"
#include "PlayerVisualComp.h"
#include "SteakMountsVisualPart.h"
#include "VisualFixture.h"

namespace MountsVisualPartTestCases {

using HalvornGame::GameConfig;
using HalvornGame::MountsVisualPart;
using HalvornGame::PlayerVisualComp;

namespace {

// Frame file Guid 70: frame 0 the rider's body, frame 1 the mount's (rider included, taller and
// wider), frame 2 a bonus decoration.
constexpr const char* kMountFrames = R"(<FrameList>
<Frame ID="0" Name="Rider"><ColliderList>
<Collider LT="-20" TP="-100" RT="20" BM="0"/><Collider LT="-15" TP="-90" RT="15" BM="-10"/>
<Collider LT="-30" TP="-110" RT="30" BM="0"/></ColliderList></Frame>
<Frame ID="1" Name="Mount"><ColliderList>
<Collider LT="-50" TP="-140" RT="50" BM="0"/><Collider LT="-40" TP="-130" RT="40" BM="-10"/>
<Collider LT="-60" TP="-150" RT="60" BM="0"/></ColliderList></Frame>
<Frame ID="2" Name="Bonus"/>
</FrameList>)";

// Actors of frame `frame` with a "Body" layer, and, with bonus, a "Seat_BE" layer.
std::string MountActors(std::initializer_list<const char*> names, int frame, bool bonus) {
    // Ids count up from 0 in the order of the names, so adding or moving a name renumbers the
    // actors after it. Two keys of the same frame, at times 0 and 8, give each layer a length
    // without changing what it shows, and the loop flag keeps a started actor from running out on
    // its own.
    std::string text = "<ActorList>";
    int id = 0;
    for (const char* name : names) {
        // The file number 70 has to be the one SetUp registers Mount.npSprite under, otherwise the
        // actors refer to frames that are not there.
        const std::string ref = "<FrameRef Resfile=\"70\" Frameid=\"" + std::to_string(frame) + "\">";
        text +=
            "<Actor ID=\"" + std::to_string(id++) + "\" Name=\"" + name + "\"><Loop>True</Loop><LayerList>";
        text += "<Layer Name=\"Body\">" + ref + "<Time>0</Time></FrameRef>" + ref +
                "<Time>8</Time></FrameRef></Layer>";
        // Written after "Body", so the bonus layer has index 1; the rocket bike test reads
        // mLayerVisible[1] and depends on this order.
        if (bonus) {
            text += "<Layer Name=\"Seat_BE\"><FrameRef Resfile=\"70\" Frameid=\"2\"><Time>0</Time></FrameRef>"
                    "<FrameRef Resfile=\"70\" Frameid=\"2\"><Time>8</Time></FrameRef></Layer>";
        }
        text += "</LayerList></Actor>";
    }
    return text + "</ActorList>";
}

// The bool parameter says whether the visual effects are on, and every test runs with both values.
// SetUp prepares content and singletons but no entity; a test calls Ride first, then drives the
// visual through mVisual, mPart or Send.
class MountsVisualTest : public visualtest::VisualFixture, public ::testing::WithParamInterface<bool> {
protected:
    // The base fixture goes first because it supplies the sandbox and the file managers used
    // below. The effects switch is set here, ahead of any Ride, since the parts look at it while
    // they are made: without effects there is no trail and no fire actor to switch on later.
    void SetUp() override {
        visualtest::VisualFixture::SetUp();
        const auto& bundle = mSandbox->Bundle();
        const auto actions = {"Normal",      "JumpUp",        "JumpDown", "JumpRoll",
                              "TumblingRun", "SkateboardRun", "Flight"};
        bundle.Write("Sprite/Mount.npSprite", kMountFrames);
        // The role's own character: no rider drawn for the mounts, so it rides them.
        bundle.Write("Action/Character/Character2.npAction", MountActors(actions, 0, true));
        // Unlike the rider's list this one has "SkateboardRun_low", the only name with a plainer
        // variant. It also shifts the ids behind it: "SkateboardRun" is actor 5 in the rider's
        // file but 6 here, so the two files can be matched by name, not by id.
        const auto mountActions = {"Normal",        "JumpUp",      "JumpDown",
                                   "JumpRoll",      "TumblingRun", "SkateboardRun_low",
                                   "SkateboardRun", "Flight"};
        bundle.Write("Action/Character/Mount7.npAction", MountActors(mountActions, 1, false));
        bundle.Write("Action/Character/Mount6.npAction", MountActors(mountActions, 1, true));
        bundle.Write("Action/Mounts/mount6.npAction", MountActors({"fire"}, 2, false));
        bundle.Write("Action/Effect/Game_Effect.npAction", MountActors({"moto"}, 2, false));
        NP2DSFrameFileMgr::sInstance->AddFile(70, "Sprite/", "Mount.npSprite");
        NP2DSActorFileMgr::sInstance->AddFile(71, "Action/Character/", "Character2.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(72, "Action/Character/", "Mount7.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(73, "Action/Character/", "Mount6.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(74, "Action/Mounts/", "mount6.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(75, "Action/Effect/", "Game_Effect.npAction");
        HalvornGame::PhysicsManager::Create();
        GameConfig::Create();
        // Twice the base size in both directions makes the global scale 2, so a design coordinate
        // of -50 in the frames becomes -100 in the expected collision body.
        GameConfig::self->InitAdaptation(2 * GameConfig::self->GetBaseWidth(),
                                         2 * GameConfig::self->GetBaseHeight());
        GameConfig::self->UseVisualEffect(GetParam());
    }
    void TearDown() override {
        // The entity goes while the config, the physics manager and the fixture's managers still
        // exist for its components to take leave of; the rest is undone in the reverse order of
        // SetUp.
        mEntity.reset();
        GameConfig::DestroyInstance();
        HalvornGame::PhysicsManager::DestroyInstance();
        visualtest::VisualFixture::TearDown();
    }
    // May be called several times in one test: each call replaces the entity and everything on it,
    // so pointers taken from an earlier ride must not be used afterwards. The transform and
    // physics components are added before the visual, and the mount's resources are asked for only
    // once the entity is loaded.
    void Ride(HalvornGame::MountsType mount, unsigned short level = 1) {
        mEntity = std::make_unique<Zudad::Entity>(1, "runner", nullptr);
        mEntity->AddComponent(new HalvornGame::GameTransComponent());
        mPhy = new HalvornGame::PlayerPhyComp();
        mEntity->AddComponent(mPhy);
        mVisual = new PlayerVisualComp();
        Json::Value settings;
        settings["Layer"] = "3";
        mVisual->OnCreate(&settings);
        mEntity->AddComponent(mVisual);
        mEntity->Load();
        mVisual->InitVisualRes(HalvornGame::ROLE_DEFAULT, mount, 1, level);
        // Read after InitVisualRes, which decides the part from the mount; the result is null for
        // MOUNTS_NONE.
        mPart = mVisual->GetMountVisualPart();
    }
    // The payload is an untyped pointer, so the caller has to match what the receiver of that id
    // reads, for instance a uint8_t for kEventSkill. Ids used without a payload send null.
    void Send(int32_t id, void* data = nullptr) {
        Zudad::Event event(10, id, data);
        mEntity->OnEvent(&event);
    }
    // Offsets are compared as design pixels times this factor, so the expectations hold for
    // whatever speed scale the adaptation yields.
    static float Scale() { return GameConfig::self->GetSpeedScale(); }

    // Owns the components; the three pointers below only borrow from it and change with each Ride.
    std::unique_ptr<Zudad::Entity> mEntity;
    HalvornGame::PlayerPhyComp* mPhy = nullptr;
    PlayerVisualComp* mVisual = nullptr;
    MountsVisualPart* mPart = nullptr;
};

TEST_P(MountsVisualTest, EveryMountButNoneGetsItsPartAndTheRoleRidesWithoutARiderFile) {
    Ride(HalvornGame::MOUNTS_NONE);
    EXPECT_EQ(mPart, nullptr);
    Ride(HalvornGame::MOUNTS_LION);
    ASSERT_NE(mPart, nullptr);
    // The exact type is compared because a dynamic_cast would also accept the special parts
    // derived from MountsVisualPart.
    EXPECT_EQ(typeid(*mPart), typeid(MountsVisualPart));
    // Mount 4 ("Mount4") is not in the content: the part makes no actors, the rider still runs.
    EXPECT_EQ(mPart->GetNormalActor(HalvornGame::PLAY_ACTION_NORMAL), nullptr);
    ASSERT_NE(mVisual->GetActionActor(HalvornGame::PLAY_ACTION_NORMAL), nullptr);
    EXPECT_NE(mVisual->GetActionActor(HalvornGame::PLAY_ACTION_NORMAL)->GetActor(), nullptr);
    // No rider file was written for this mount, so the name falls back to the role's own
    // character, the same one used without a mount.
    EXPECT_EQ(PlayerVisualComp::RiderResName(HalvornGame::ROLE_DEFAULT, HalvornGame::MOUNTS_STEAK),
              "Character2");
    EXPECT_EQ(PlayerVisualComp::RiderResName(HalvornGame::ROLE_DEFAULT, HalvornGame::MOUNTS_NONE),
              "Character2");
}

TEST_P(MountsVisualTest, TheMountsBodyIsTheRunnersAndOnlyTheSlideHasAPlainerForm) {
    Ride(HalvornGame::MOUNTS_STEAK);
    ASSERT_NE(mPart, nullptr);
    // The numbers tell the two sources apart. The mount's first rectangle has left -50 and top
    // -140, which at scale 2 gives -100 and -280; the rider's own frame would have given -40 and
    // -200.
    const auto body = mPhy->GetBodyCollision();
    EXPECT_FLOAT_EQ(body.left, -100.0f);
    EXPECT_FLOAT_EQ(body.top, -280.0f);
    // The widest rectangle, 120 design pixels, enlarges the shell.
    EXPECT_FLOAT_EQ(mVisual->GetShellScale(), 1.2f);
    for (int32_t a = HalvornGame::PLAY_ACTION_NORMAL; a < HalvornGame::PLAY_ACTION_COUNT; ++a) {
        const auto action = static_cast<HalvornGame::PlayAction>(a);
        ASSERT_NE(mPart->GetNormalActor(action), nullptr) << a;
        // Comparing two booleans checks both directions: the slide must have an alternative, and
        // no other action may have one.
        EXPECT_EQ(mPart->GetAlternativeActor(action) != nullptr,
                  action == HalvornGame::PLAY_ACTION_SKATEBOARDRUN);
    }
    // The runner's first action started the mount's.
    EXPECT_TRUE(mPart->GetNormalActor(HalvornGame::PLAY_ACTION_NORMAL)->mPlaying);
}

TEST_P(MountsVisualTest, TheSlidePlaysItsPlainerFormWhileTheVisualEffectsAreOff) {
    const bool effects = GetParam();
    // The second round starts from a fresh entity, so nothing the first mount left playing or
    // stopped can affect it.
    for (HalvornGame::MountsType mount : {HalvornGame::MOUNTS_STEAK, HalvornGame::MOUNTS_MTV308}) {
        Ride(mount);
        ASSERT_NE(mPart, nullptr);
        ASSERT_TRUE(mVisual->PlayActionAnim(HalvornGame::PLAY_ACTION_SKATEBOARDRUN, true, false));
        NP2DSActorRef* normal = mPart->GetNormalActor(HalvornGame::PLAY_ACTION_SKATEBOARDRUN);
        NP2DSActorRef* low = mPart->GetAlternativeActor(HalvornGame::PLAY_ACTION_SKATEBOARDRUN);
        // Exactly one of the two forms runs, chosen by the effects switch; both playing would draw
        // the mount twice.
        EXPECT_EQ(normal->mPlaying, effects) << mount;
        EXPECT_EQ(low->mPlaying, !effects) << mount;
        EXPECT_FALSE(mPart->GetNormalActor(HalvornGame::PLAY_ACTION_NORMAL)->mPlaying);
        // The flag picks the form directly, false for the plainer and true for the full one,
        // whatever the effects switch says.
        EXPECT_EQ(mPart->GetMountActionRef(HalvornGame::PLAY_ACTION_SKATEBOARDRUN, false), low);
        EXPECT_EQ(mPart->GetMountActionRef(HalvornGame::PLAY_ACTION_SKATEBOARDRUN, true), normal);
        // The mount replays its action even when the rider's is already shown.
        mPart->StopAction(HalvornGame::PLAY_ACTION_SKATEBOARDRUN);
        // Stopping by action has to cover both forms, as the caller does not say which one was
        // running.
        EXPECT_FALSE(normal->mPlaying || low->mPlaying);
        mPart->PlayActionAnim(HalvornGame::PLAY_ACTION_SKATEBOARDRUN, true, false);
        EXPECT_TRUE(normal->mPlaying || low->mPlaying);
        // A death stops the mount with the rider.
        mVisual->PlayHurtEffect();
        EXPECT_FALSE(normal->mPlaying || low->mPlaying);
    }
}

TEST_P(MountsVisualTest, TheCometsTrailFollowsTheSlideAndStaysOffOnceTheEffectsAreSwitchedOff) {
    Ride(HalvornGame::MOUNTS_STEAK);
    auto* steak = dynamic_cast<HalvornGame::SteakMountsVisualPart*>(mPart);
    ASSERT_NE(steak, nullptr);
    if (!GetParam()) {
        // Made without the effects, the mount has no trail at all.
        EXPECT_EQ(steak->GetSteak(), nullptr);
        EXPECT_FALSE(steak->IsSteakEnabled());
        // With no trail to show or to switch off, both events still have to pass through the part
        // without touching a null pointer.
        Send(417);
        Send(369);
        return;
    }
    MotionStreak* trail = steak->GetSteak();
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(trail->IsVisible());
    EXPECT_TRUE(trail->mWidthByAlpha);
    EXPECT_TRUE(trail->mTextureAlong);
    // Running, the trail sits at (-67, -72) design pixels; in the slide it moves to (0, -36), half
    // as high. The checks after the slide and after the jump confirm that each action applies its
    // own offset.
    EXPECT_FLOAT_EQ(steak->GetNormalOffset().x, -67.0f * Scale());
    EXPECT_FLOAT_EQ(steak->GetNormalOffset().y, -72.0f * Scale());
    EXPECT_FLOAT_EQ(steak->GetSlideOffset().y, -36.0f * Scale());
    mVisual->PlayActionAnim(HalvornGame::PLAY_ACTION_SKATEBOARDRUN, true, false);
    EXPECT_FLOAT_EQ(trail->GetLocalTransform().GetTranslation().x, 0.0f);
    EXPECT_FLOAT_EQ(trail->GetLocalTransform().GetTranslation().y, -36.0f * Scale());
    mVisual->PlayActionAnim(HalvornGame::PLAY_ACTION_JUMPUP, false, false);
    EXPECT_FLOAT_EQ(trail->GetLocalTransform().GetTranslation().y, -72.0f * Scale());

    // A scene transition hides it and shows it again.
    Send(416);
    EXPECT_FALSE(trail->IsVisible());
    Send(417);
    EXPECT_TRUE(trail->IsVisible());
    // Switched off for good: the end of a later transition leaves it hidden.
    Send(369);
    EXPECT_FALSE(trail->IsVisible());
    EXPECT_FALSE(steak->IsSteakEnabled());
    // Hiding alone would keep the old points, so the switch-off has to empty the streak as well.
    EXPECT_EQ(trail->GetPointCount(), 0u);
    Send(417);
    EXPECT_FALSE(trail->IsVisible());
}

TEST_P(MountsVisualTest, TheRocketBikeFiresWhileSprintingAndShowsItsBonusLayersDuringItsSkill) {
    const bool effects = GetParam();
    Ride(HalvornGame::MOUNTS_MTV308);
    auto* bike = dynamic_cast<HalvornGame::MTV308VisualPart*>(mPart);
    ASSERT_NE(bike, nullptr);
    // The fire belongs to the effects and exists only with them, while the announcement actor is
    // made in both runs. This is why later uses of the fire are guarded and those of the
    // announcement are not.
    EXPECT_EQ(bike->GetFireActor() != nullptr, effects);
    ASSERT_NE(bike->GetMotoActor(), nullptr);
    NP2DSActorRef* seat = mPart->GetNormalActor(HalvornGame::PLAY_ACTION_NORMAL);
    NP2DSActorRef* rider = mVisual->GetActionActor(HalvornGame::PLAY_ACTION_NORMAL);
    // Layer 1 of both is the bonus layer, hidden until the skill.
    EXPECT_FALSE(seat->mLayerVisible[1]);
    EXPECT_FALSE(rider->mLayerVisible[1]);

    // The sprint is what starts the fire; the skill event below is separate and governs the
    // announcement and the bonus layers.
    mVisual->PlaySprintEffect(HalvornGame::SPRINT_FLY);
    if (effects) {
        EXPECT_TRUE(bike->GetFireActor()->mPlaying);
    }
    // The event carries a pointer to a byte: 1 begins the skill, 0 ends it. Mount and rider have
    // to switch their bonus layers together, as each draws its own.
    uint8_t on = 1;
    Send(HalvornGame::MTV308VisualPart::kEventSkill, &on);
    EXPECT_TRUE(bike->GetMotoActor()->mPlaying);
    EXPECT_TRUE(seat->mLayerVisible[1]);
    EXPECT_TRUE(rider->mLayerVisible[1]);
    // Event 10/12 reports the end of an animation and names the actor in its data. Sending it by
    // hand saves running the frames; the part has to recognise its own announcement actor and hide
    // it.
    Zudad::Event ended(10, 12, bike->GetMotoActor());
    mEntity->OnEvent(&ended);
    EXPECT_FALSE(bike->GetMotoActor()->IsVisible());
    uint8_t off = 0;
    Send(HalvornGame::MTV308VisualPart::kEventSkill, &off);
    EXPECT_FALSE(seat->mLayerVisible[1]);
    EXPECT_FALSE(rider->mLayerVisible[1]);

    // The same event that ends the comet's trail for good also puts out a fire still burning from
    // the sprint.
    Send(369);
    if (effects) {
        EXPECT_FALSE(bike->GetFireActor()->mPlaying);
    }
}

// Runs every test twice and names the runs On and Off, so a failure shows at once which effects
// setting it belongs to.
INSTANTIATE_TEST_SUITE_P(VisualEffects, MountsVisualTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "On" : "Off";
                         });

} // namespace
} // namespace MountsVisualPartTestCases

// The mounts' AI parts on a runner: the factory's choice, the Lion's star change after every
// power-up, the Leopard's invincibility through a fever rush and the MTV308's skill every 20 star
// groups.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "../../tests/SceneObjectFixture.h"
#include "Event.h"
#include "LeopardAIPart.h"
#include "LionAIPart.h"
#include "MTV308AIPart.h"
#include "MountsAIPart.h"
#include "PlayerAIComp.h"
#include "PlayerManager.h"
#include "PlayerPhyComp.h"
#include "PlayerVisualComp.h"
#include "SceneObjectParts.h"

namespace MountsAIPartTestCases {

using HalvornGame::MountsAIPart;
using HalvornGame::MTV308AIPart;
using HalvornGame::PlayerAIComp;
using HalvornGame::PlayerManager;

namespace {

// The skill switches (10/437) the runner's entity received, by their byte.
class SkillListener : public Zudad::Component {
public:
    // Reads the event's data as a single byte and copies it at once, so the list does not depend
    // on the sender's buffer after the call. A skill that starts and then ends leaves {1, 0}.
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 10 && event->mId == MTV308AIPart::kEventSkill && event->mData != nullptr) {
            switches.push_back(*static_cast<const uint8_t*>(event->mData));
        }
    }
    // A clone starts with an empty list; switches recorded so far stay with the original.
    Zudad::Component* Clone() const override { return new SkillListener(); }
    int32_t GetFamily() const override { return 7; }
    std::vector<uint8_t> switches;
};

// One runner built from physics, AI, visual and listener components. The tests change the run's
// data through Run(), then drive the runner by events or by ticking it or its mount part directly.
class MountsAIPartTest : public sceneobjecttest::SceneObjectFixture {
protected:
    // The order matters: the base fixture and PlayerManager come first, the components are then
    // joined into one entity, and OnFinalize runs last, when the entity has all its parts and its
    // body box.
    void SetUp() override {
        SceneObjectFixture::SetUp();
        PlayerManager::Create();
        mPhy = new HalvornGame::PlayerPhyComp();
        mAI = new PlayerAIComp();
        mVisual = new HalvornGame::PlayerVisualComp();
        Json::Value settings;
        mVisual->OnCreate(&settings);
        mListener = new SkillListener();
        mRunner = &Make({mPhy, mAI, mVisual, mListener});
        // The box spans x -30 to 30 and y -100 to 0. With y growing downwards, the runner's
        // position is the middle of the box's bottom edge.
        mPhy->InitBodyCollision(Zudad::ORect<float>{-30.0f, -100.0f, 30.0f, 0.0f});
        mAI->OnFinalize();
    }
    // Undoes SetUp in reverse order. Tests that loop over cases also call this pair by hand, so
    // after it SetUp must be able to build everything again.
    void TearDown() override {
        PlayerManager::DestroyInstance();
        SceneObjectFixture::TearDown();
    }
    // Goes through SetPlayerInfo, so the mount part is made the same way as when a role is set.
    // Calling it again replaces the part, and a part pointer fetched earlier must be fetched anew.
    void Ride(HalvornGame::MountsType mount, unsigned char level = 1) {
        mAI->SetPlayerInfo(HalvornGame::ROLE_DEFAULT, 1, mount, level);
    }
    // The event lives on the stack and only passes the data pointer on, so the caller's data must
    // stay alive until this returns.
    void Send(int32_t id, void* data = nullptr) {
        Zudad::Event event(10, id, data);
        mRunner->OnEvent(&event);
    }
    // Leaves the screen downwards: the runner lies hurt.
    void Hurt() {
        // Only y is pushed far below the screen. Moving alone does not change the state; the
        // update after it notices the fall. The ASSERT ends this helper only, not the test that
        // called it.
        HalvornGame::SceneObjectParts::MoveTo(mRunner, {mAI->GetScreenPosX(), 5000.0f});
        mAI->OnUpdate(0.01f);
        ASSERT_EQ(mAI->GetState(), HalvornGame::PLAYER_STATE_HURT);
    }

    // These pointers are set by each SetUp, so a test that rebuilds the fixture must read them
    // again afterwards.
    HalvornGame::PlayerPhyComp* mPhy = nullptr;
    PlayerAIComp* mAI = nullptr;
    HalvornGame::PlayerVisualComp* mVisual = nullptr;
    SkillListener* mListener = nullptr;
    Zudad::Entity* mRunner = nullptr;
};

TEST_F(MountsAIPartTest, TheRunnerReadsItsMountFromThePartAndMakesItAgainWithEveryRole) {
    EXPECT_EQ(mAI->GetMountPart(), nullptr);
    EXPECT_EQ(mAI->GetMountType(), HalvornGame::MOUNTS_NONE);
    EXPECT_EQ(mAI->GetMountLevel(), 1);
    const struct {
        HalvornGame::MountsType mount;
        // A reference, because type_info cannot be copied; the objects typeid yields live until
        // the program ends.
        const std::type_info& part;
    } cases[] = {
        {HalvornGame::MOUNTS_1, typeid(MountsAIPart)},
        {HalvornGame::MOUNTS_LION, typeid(HalvornGame::LionAIPart)},
        {HalvornGame::MOUNTS_LEOPARD, typeid(HalvornGame::LeopardAIPart)},
        {HalvornGame::MOUNTS_STEAK, typeid(MountsAIPart)},
        {HalvornGame::MOUNTS_7, typeid(MountsAIPart)},
        {HalvornGame::MOUNTS_MTV308, typeid(MTV308AIPart)},
    };
    for (const auto& c : cases) {
        // Level 7 differs from the level 1 reported without a mount, so a level that was not taken
        // over would show.
        Ride(c.mount, 7);
        ASSERT_NE(mAI->GetMountPart(), nullptr) << c.mount;
        // typeid of the dereferenced pointer gives the part's real class, so a subclass on a plain
        // mount would fail here. The null check above must stay first, since typeid throws on a
        // null pointer.
        EXPECT_EQ(typeid(*mAI->GetMountPart()), c.part) << c.mount;
        EXPECT_EQ(mAI->GetMountType(), c.mount);
        EXPECT_EQ(mAI->GetMountLevel(), 7);
    }
    // The level given with no mount is dropped: 7 is passed in, 1 is read back.
    Ride(HalvornGame::MOUNTS_NONE, 7);
    EXPECT_EQ(mAI->GetMountPart(), nullptr);
    EXPECT_EQ(mAI->GetMountLevel(), 1);
}

TEST_F(MountsAIPartTest, EveryPowerUpTheLionPicksUpBringsThreeSecondsOfItsStarChange) {
    Ride(HalvornGame::MOUNTS_LION);
    const HalvornGame::PropsType kinds[] = {HalvornGame::PROPS_MAGNET, HalvornGame::PROPS_INVINCIBLE,
                                            HalvornGame::PROPS_CLOUDLADDER, HalvornGame::PROPS_SHELL,
                                            HalvornGame::PROPS_DOUBLEGOLD};
    for (HalvornGame::PropsType kind : kinds) {
        PlayerAIComp::PropsGetReq req{kind};
        Send(PlayerAIComp::kEventGetProps, &req);
        ASSERT_TRUE(mAI->IsPropsAffecting(HalvornGame::PROPS_MOUNTSTARCHANGE)) << kind;
        // From the second kind on, about 1.5 s are still left from the round before. Exactly 3.0
        // shows that the time is set afresh and not added up, which would give 4.5.
        EXPECT_FLOAT_EQ(mAI->GetPropsEffectTimeLeft(HalvornGame::PROPS_MOUNTSTARCHANGE), 3.0f) << kind;
        // Half of it runs down before the next pick-up asks for the whole again.
        for (int i = 0; i < 15; ++i) {
            mAI->UpdatePropsEffect(0.1f);
        }
        // 15 steps of 0.1 s leave about 1.5 of the 3.0 s; the limit of 1.6 allows for float
        // rounding.
        EXPECT_LT(mAI->GetPropsEffectTimeLeft(HalvornGame::PROPS_MOUNTSTARCHANGE), 1.6f) << kind;
    }
    EXPECT_EQ(HalvornGame::LionAIPart::s_PropsTime, 30000u);
}

TEST_F(MountsAIPartTest, AMountWithoutABehaviourOfItsOwnAddsNothingToAPickUp) {
    for (HalvornGame::MountsType mount :
         {HalvornGame::MOUNTS_NONE, HalvornGame::MOUNTS_1, HalvornGame::MOUNTS_STEAK}) {
        Ride(mount);
        // The same runner is used for each mount, so effects from the previous round are cleared
        // before the pick-up is judged.
        mAI->ClearAllPropsEffect();
        mAI->ProcessGetProps(HalvornGame::PROPS_MAGNET);
        EXPECT_FALSE(mAI->IsPropsAffecting(HalvornGame::PROPS_MOUNTSTARCHANGE)) << mount;
        EXPECT_FALSE(mAI->IsInvincibleBody()) << mount;
    }
}

TEST_F(MountsAIPartTest, TheLeopardGuardsOnlyARunnerThatTookTheRushOrWasRevivedDuringIt) {
    struct Case {
        const char* name;
        bool hurtAtRush; // the runner lies hurt when the rush begins
        bool feverOn;    // the rush still runs at the revive
        bool invincibleAtRush;
        // Compared only in the cases that begin hurt, since only those send a revive.
        bool invincibleAfterRevive;
    } cases[] = {
        {"sprinting into the rush", false, true, true, true},
        {"hurt at the rush, revived during it", true, true, false, true},
        {"hurt at the rush, revived after it", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a runner that has neither been hurt nor taken a rush. The framework's
        // own SetUp is undone first, and its final TearDown then matches the last SetUp made here.
        TearDown();
        SetUp();
        Ride(HalvornGame::MOUNTS_LEOPARD);
        if (c.hurtAtRush) {
            Hurt();
        }
        // The flag is set before the event, so the rush counts as running when the part hears of
        // it. In the third case it is cleared only before the revive.
        Run().feverOn = true;
        Send(PlayerAIComp::kEventBonusSprint);
        // The part's own state, the runner's answer and the look on screen are separate readings
        // that have to agree.
        EXPECT_EQ(mAI->GetMountPart()->IsInvincible(), c.invincibleAtRush);
        EXPECT_EQ(mAI->IsInvincibleBody(), c.invincibleAtRush);
        EXPECT_EQ(mVisual->IsInvincibleEndless(), c.invincibleAtRush);
        if (c.hurtAtRush) {
            Run().feverOn = c.feverOn;
            Send(PlayerAIComp::kEventRevive);
            EXPECT_EQ(mAI->GetMountPart()->IsInvincible(), c.invincibleAfterRevive);
            EXPECT_EQ(mVisual->IsInvincibleEndless(), c.invincibleAfterRevive);
        }
    }
}

TEST_F(MountsAIPartTest, TheLeopardLeavesTheLookOnWhileTheInvincibilityPowerUpRuns) {
    for (bool powerUp : {false, true}) {
        SCOPED_TRACE(powerUp ? "power-up running" : "no power-up");
        TearDown();
        SetUp();
        Ride(HalvornGame::MOUNTS_LEOPARD);
        Send(PlayerAIComp::kEventBonusSprint);
        ASSERT_TRUE(mAI->GetMountPart()->IsInvincible());
        if (powerUp) {
            // No update runs between this and the end of the bonus level, so the full 5 s are
            // still there when the part decides about the look.
            mAI->AddPropsEffect(HalvornGame::PROPS_INVINCIBLE, 5.0f);
        }
        Send(PlayerAIComp::kEventScreenClear); // 127: the bonus level ends
        // The part's own invincibility ends in both rounds; only the look depends on the power-up.
        EXPECT_FALSE(mAI->GetMountPart()->IsInvincible());
        EXPECT_EQ(mVisual->IsInvincibleEndless(), powerUp);
    }
}

TEST_F(MountsAIPartTest, APowerUpRunningOutDoesNotEndTheLeopardsInvincibility) {
    Ride(HalvornGame::MOUNTS_LEOPARD);
    Send(PlayerAIComp::kEventBonusSprint);
    mAI->AddPropsEffect(HalvornGame::PROPS_INVINCIBLE, 0.5f);
    for (int i = 0; i < 10; ++i) {
        // 10 steps of 0.1 s run well past the 0.5 s of the power-up, so its end is handled inside
        // this loop.
        mAI->UpdatePropsEffect(0.1f);
    }
    EXPECT_FALSE(mAI->IsPropsAffecting(HalvornGame::PROPS_INVINCIBLE));
    EXPECT_TRUE(mAI->IsInvincibleBody());
    EXPECT_TRUE(mVisual->IsInvincibleEndless());
}

TEST_F(MountsAIPartTest, TheMTV308SkillComesEveryTwentyGroupsCountedFromTheEndOfTheLast) {
    Ride(HalvornGame::MOUNTS_MTV308);
    // The cast holds because riding this mount makes exactly this class of part.
    auto* part = static_cast<MTV308AIPart*>(mAI->GetMountPart());
    const float base = PlayerManager::self->GetBonusScoreFactor();

    // 19 groups: nothing.
    Run().starGroupsCompleted = 19;
    mAI->OnUpdate(0.01f);
    EXPECT_FALSE(part->IsSkillActive());
    EXPECT_TRUE(mListener->switches.empty());
    EXPECT_FLOAT_EQ(PlayerManager::self->GetBonusScoreFactor(), base);

    // 20: the runner's tick starts the skill for 5.0 s.
    Run().starGroupsCompleted = 20;
    mAI->OnUpdate(0.01f);
    ASSERT_TRUE(part->IsSkillActive());
    // The tick that starts the skill takes nothing off: after an update of 0.01 s the whole 5.0 s
    // are left.
    EXPECT_FLOAT_EQ(part->GetSkillTimeLeft(), 5.0f);
    EXPECT_FLOAT_EQ(PlayerManager::self->GetBonusScoreFactor(), 20.0f);
    EXPECT_EQ(mListener->switches, (std::vector<uint8_t>{1}));

    // Groups completed during the skill count for nothing: it runs its 5.0 s out (20 x 0.25 s).
    Run().starGroupsCompleted = 33;
    int ticks = 0;
    // The cap of 100 ticks turns a skill that never ends into a failed check instead of a hang.
    while (part->IsSkillActive() && ticks < 100) {
        part->OnUpdate(0.25f);
        ++ticks;
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_FLOAT_EQ(PlayerManager::self->GetBonusScoreFactor(), 12.0f);
    EXPECT_EQ(mListener->switches, (std::vector<uint8_t>{1, 0}));
    // The mark is the count when the skill ends, 33, not the 20 at which it began.
    EXPECT_EQ(part->GetStarGroupMark(), 33u);

    // The next needs 20 more from 33.
    Run().starGroupsCompleted = 52;
    // 52 - 33 = 19 groups, one short; 53 - 33 = 20 starts the skill again.
    part->OnUpdate(0.25f);
    EXPECT_FALSE(part->IsSkillActive());
    Run().starGroupsCompleted = 53;
    part->OnUpdate(0.25f);
    EXPECT_TRUE(part->IsSkillActive());
    EXPECT_EQ(mListener->switches, (std::vector<uint8_t>{1, 0, 1}));
}

TEST_F(MountsAIPartTest, AGroupCountBelowTheMarkWaitsInsteadOfWrappingRound) {
    Ride(HalvornGame::MOUNTS_MTV308);
    auto* part = static_cast<MTV308AIPart*>(mAI->GetMountPart());
    Run().starGroupsCompleted = 20;
    // The first update starts the skill at 20 groups; the 20 updates after it use up its 5.0 s and
    // leave the mark at 20.
    part->OnUpdate(0.25f);
    for (int i = 0; i < 20; ++i) {
        part->OnUpdate(0.25f);
    }
    ASSERT_EQ(part->GetStarGroupMark(), 20u);
    // A new run's count starts below the mark.
    Run().starGroupsCompleted = 3;
    // Taken as an unsigned 32-bit difference, 3 - 20 would be 4294967279, far above 20, and would
    // start the skill at once.
    part->OnUpdate(0.25f);
    EXPECT_FALSE(part->IsSkillActive());
}

} // namespace
} // namespace MountsAIPartTestCases

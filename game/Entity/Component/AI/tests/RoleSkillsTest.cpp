// The role skills on a runner built by hand: the table values and their bounds, the Glider's
// glide, the Flames rush and its cool-down reports, the Adjudicator's judgements and the
// BothActer's two forms.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "../../tests/SceneObjectFixture.h"
#include "AIComponent.h"
#include "AIManager.h"
#include "AdjudicatorAIComp.h"
#include "BothActerAIComp.h"
#include "ConfigCenter.h"
#include "EntityManager.h"
#include "Event.h"
#include "FlamesAIComp.h"
#include "GUIComponent.h"
#include "GUIManager.h"
#include "GliderAIComp.h"
#include "InputData.h"
#include "PlayerInterActionComp.h"
#include "PlayerManager.h"
#include "PlayerModel.h"
#include "PlayerPhyComp.h"
#include "RoleUpdateParam.h"
#include "SceneObjectParts.h"

namespace RoleSkillsTestCases {

namespace {

using HalvornGame::AdjudicatorAIComp;
using HalvornGame::BothActerAIComp;
using HalvornGame::FlamesAIComp;
using HalvornGame::GliderAIComp;
using HalvornGame::PlayerAIComp;
using HalvornGame::SkillCoolDown;

// A page event the GUI manager handed out, with its payload read as the skill events carry it.
struct PageEvent {
    int32_t id;
    float values[2];
    uint16_t icon;
};

class PageListener : public Zudad::GUIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        PageEvent heard{event->mId, {0.0f, 0.0f}, 0};
        if (event->mId == HalvornGame::RoleSkill::kEventCooldown && event->mData != nullptr) {
            heard.values[0] = static_cast<const float*>(event->mData)[0];
            heard.values[1] = static_cast<const float*>(event->mData)[1];
        } else if (event->mId == HalvornGame::RoleSkill::kEventStateIcon && event->mData != nullptr) {
            heard.icon = *static_cast<const uint16_t*>(event->mData);
        }
        heard_.push_back(heard);
    }
    Zudad::Component* Clone() const override { return new PageListener(); }
    std::vector<PageEvent> Of(int32_t id) const {
        std::vector<PageEvent> out;
        for (const PageEvent& e : heard_) {
            if (e.id == id) {
                out.push_back(e);
            }
        }
        return out;
    }
    std::vector<PageEvent> heard_;
};

// Hears the run-control events (category 5) the AI manager hands out.
class RunListener : public Zudad::AIComponent {
public:
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory == 5) {
            heard.push_back(event->mId);
        }
    }
    Zudad::Component* Clone() const override { return new RunListener(); }
    size_t Count(int32_t id) const {
        size_t n = 0;
        for (int32_t h : heard) {
            n += h == id ? 1 : 0;
        }
        return n;
    }
    std::vector<int32_t> heard;
};

constexpr float kDt = 0.01f;
constexpr float kJumpX = 800.0f;
constexpr float kSlideX = 100.0f;

class RoleSkillsTest : public sceneobjecttest::SceneObjectFixture {
protected:
    void SetUp() override {
        SceneObjectFixture::SetUp();
        Zudad::Singleton<Zudad::AIManager>::Create();
        Zudad::Singleton<Zudad::GUIManager>::Create();
        Zudad::EntityManager::Create();
        HalvornGame::ConfigCenter::Create();
        HalvornGame::ConfigCenter::self->Init();
        mPages = new PageListener();
        mRunControl = new RunListener();
        auto* listening = new Zudad::Entity(9000, "listener", nullptr);
        listening->AddComponent(mPages);
        listening->AddComponent(mRunControl);
        Zudad::EntityManager::self->AddEntity(listening);
        SetCameraX(0.0f);
    }
    void TearDown() override {
        mEntities.clear();
        Zudad::EntityManager::self->RemoveAllEntity(true);
        Zudad::EntityManager::self->Update(0.0f);
        Zudad::EntityManager::DestroyInstance();
        HalvornGame::ConfigCenter::DestroyInstance();
        Zudad::Singleton<Zudad::GUIManager>::DestroyInstance();
        Zudad::Singleton<Zudad::AIManager>::DestroyInstance();
        SceneObjectFixture::TearDown();
    }

    // The role's skill values at level 1.
    static void SetParams(HalvornGame::RoleType role, float value1, float value2) {
        HalvornGame::UpgradeParams record;
        record.roleType = static_cast<uint16_t>(role);
        record.level = 1;
        record.value1 = value1;
        record.value2 = value2;
        HalvornGame::ConfigCenter::self->GetPlayerModel()->GetRoleUpdateParam()->SetUpgradeParamInfo(record);
    }

    // A runner with the role's AI, standing, its role set as the run's characters set it.
    template <class AI> AI* MakeRunner(HalvornGame::RoleType role) {
        auto* phy = new HalvornGame::PlayerPhyComp();
        auto* ai = new AI();
        mRunner = &Make({phy, ai, new HalvornGame::PlayerInterActionComp()});
        phy->InitBodyCollision(Zudad::ORect<float>{-30.0f, -100.0f, 30.0f, 0.0f});
        ai->OnFinalize();
        ai->SetPlayerInfo(role, 1, HalvornGame::MOUNTS_NONE, 1);
        mAI = ai;
        return ai;
    }

    // Category 10 through the entity; the run-control ones (5) reach the AI from its manager.
    void Send(int32_t id, void* data = nullptr, int32_t category = 10) {
        Zudad::Event event(category, id, data);
        if (category == 10) {
            mRunner->OnEvent(&event);
        } else {
            mAI->OnEvent(&event);
        }
    }
    void Land() {
        mAI->SetSpeedY(10.0f);
        bool stands = true;
        Send(PlayerAIComp::kEventSceneSupported, &stands);
    }
    bool Touch(float x, int32_t id, bool down) {
        Zudad::InputData input;
        input.current = {static_cast<int32_t>(x), 100};
        input.id = id;
        if (down) {
            return mAI->ProcessPressDown(&input);
        }
        mAI->ProcessPressHoldEnd(&input);
        return true;
    }
    void Tick(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) {
            mAI->OnUpdate(dt);
        }
    }
    // Runs the AI for the given seconds, keeping a runner on its feet where no ground holds it.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            if (mAI->GetState() == HalvornGame::PLAYER_STATE_RUN) {
                HalvornGame::SceneObjectParts::MoveTo(mRunner, {Pos().x, 300.0f});
            }
            mAI->OnUpdate(0.05f);
        }
    }
    Zudad::Vec2D<float> Pos() const { return HalvornGame::SceneObjectParts::Position(mRunner); }
    bool Sprinting(HalvornGame::SprintType type) const {
        return mAI->GetState() == HalvornGame::PLAYER_STATE_SPRINT && mAI->GetSprintReq().type == type;
    }
    std::vector<uint16_t> Icons() const {
        std::vector<uint16_t> icons;
        for (const PageEvent& e : mPages->Of(HalvornGame::RoleSkill::kEventStateIcon)) {
            icons.push_back(e.icon);
        }
        return icons;
    }

    PageListener* mPages = nullptr;
    RunListener* mRunControl = nullptr;
    Zudad::Entity* mRunner = nullptr;
    PlayerAIComp* mAI = nullptr;
};

TEST_F(RoleSkillsTest, TableValuesAreKeptWithinTheirBounds) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct FlamesCase {
        float value1, value2;
        int32_t cooldown, rush; // 0.0001 s
    };
    const FlamesCase flames[] = {
        {2.0f, 10.0f, 270000, 90000}, // cool-down at least 27 s, rush at most 9 s
        {45.0f, 2.0f, 450000, 20000}, // inside the bounds: as given
        {30.0f, -1.0f, 300000, 0},    // no negative rush
        {kNaN, kNaN, 270000, 20000},  // not a number: the bound, the stock rush
    };
    for (const FlamesCase& c : flames) {
        SCOPED_TRACE(c.value1);
        SetParams(HalvornGame::ROLE_FLAMES, c.value1, c.value2);
        // A later record for the same role and level never replaces the first: start afresh.
        FlamesAIComp* ai = MakeRunner<FlamesAIComp>(HalvornGame::ROLE_FLAMES);
        EXPECT_EQ(ai->GetCoolDown().GetTotal(), c.cooldown);
        EXPECT_EQ(ai->GetCoolDown().GetLeft(), c.cooldown);
        EXPECT_EQ(ai->GetRushUnits(), c.rush);
        HalvornGame::ConfigCenter::self->GetPlayerModel()->GetRoleUpdateParam()->FinalizeUpgradeParams();
    }
    struct JudgeCase {
        float value1, value2;
        uint32_t judgements;
        int32_t seconds; // 0.0001 s
    };
    const JudgeCase judges[] = {
        {5.0f, 30.0f, 2, 210000}, // at most 2 judgements and 21 s
        {1.0f, 10.0f, 1, 100000},
        {-3.0f, kNaN, 0, 100000}, // no negative count; the stock 10 s
    };
    for (const JudgeCase& c : judges) {
        SCOPED_TRACE(c.value1);
        SetParams(HalvornGame::ROLE_ADJUDICATOR, c.value1, c.value2);
        AdjudicatorAIComp* ai = MakeRunner<AdjudicatorAIComp>(HalvornGame::ROLE_ADJUDICATOR);
        EXPECT_EQ(ai->GetJudgements(), c.judgements);
        EXPECT_EQ(ai->GetJudgementUnits(), c.seconds);
        HalvornGame::ConfigCenter::self->GetPlayerModel()->GetRoleUpdateParam()->FinalizeUpgradeParams();
    }
    // Without a record the stock values stay: 45 s and 2 s, one judgement of 10 s.
    EXPECT_EQ(MakeRunner<FlamesAIComp>(HalvornGame::ROLE_FLAMES)->GetCoolDown().GetTotal(), 450000);
    EXPECT_EQ(static_cast<FlamesAIComp*>(mAI)->GetRushUnits(), 20000);
    EXPECT_EQ(MakeRunner<AdjudicatorAIComp>(HalvornGame::ROLE_ADJUDICATOR)->GetJudgements(), 1u);
}

TEST_F(RoleSkillsTest, TheCooldownCountsBelowZeroAndBecomesReady) {
    // The charge overruns its end within a tick: still ready, never wrapped.
    SkillCoolDown cooldown(SkillCoolDown::SecondsToUnits(0.05f));
    cooldown.Restart();
    EXPECT_FALSE(cooldown.Tick(0.03f));
    EXPECT_TRUE(cooldown.Tick(0.03f));
    EXPECT_TRUE(cooldown.IsReady());
    EXPECT_LT(cooldown.GetLeft(), 0);
    EXPECT_EQ(cooldown.GetUsed(), 600);
    EXPECT_FALSE(cooldown.Tick(0.03f)) << "a ready skill charges no further";
    EXPECT_EQ(cooldown.SecondsLeft(), 0.0f);
    EXPECT_EQ(cooldown.Fraction(), 1.0f);
    cooldown.Restart();
    cooldown.Tick(0.01f);
    EXPECT_NEAR(cooldown.SecondsLeft(), 0.04f, 1e-6f);
    EXPECT_NEAR(cooldown.Fraction(), 0.2f, 1e-5f);
}

TEST_F(RoleSkillsTest, TheGliderGlidesOncePerFlightWhileTheJumpTouchIsHeld) {
    GliderAIComp* ai = MakeRunner<GliderAIComp>(HalvornGame::ROLE_GLIDER);
    ASSERT_EQ(ai->GetJumpMax(), 1u);
    ASSERT_TRUE(Touch(kJumpX, 1, true)); // ground jump
    Touch(kJumpX, 1, false);
    ASSERT_TRUE(Touch(kJumpX, 2, true)); // air jump
    Touch(kJumpX, 2, false);
    EXPECT_FALSE(ai->IsGliding()) << "air jumps come first";
    ASSERT_TRUE(Touch(kJumpX, 3, true));
    ASSERT_TRUE(ai->IsGliding());
    EXPECT_EQ(ai->GetSpeedY(), 0.0f);
    // It sinks at 50 px/s and moves on at the run speed; no gravity while held.
    HalvornGame::PlayerManager::Create();
    HalvornGame::PlayerManager::self->SetCurSpeed(600.0f);
    const Zudad::Vec2D<float> before = Pos();
    Tick(10);
    EXPECT_NEAR(Pos().y - before.y, 0.1f * GliderAIComp::kGlideFallSpeed, 1e-3f);
    EXPECT_NEAR(Pos().x - before.x, 0.1f * 600.0f, 1e-2f);
    EXPECT_EQ(ai->GetSpeedY(), 0.0f);
    // Released: the glide ends and the runner falls.
    Touch(kJumpX, 3, false);
    EXPECT_FALSE(ai->IsGliding());
    Tick(1);
    EXPECT_GT(ai->GetSpeedY(), 0.0f);
    // No second glide in the same flight.
    ASSERT_TRUE(Touch(kJumpX, 4, true));
    EXPECT_FALSE(ai->IsGliding());
    Touch(kJumpX, 4, false);
    // A landing allows the next one; a glide held to its end stops after the glide time, using
    // only the part of the last tick that was left.
    Land();
    ai->ReqJump();
    ai->ReqJump();
    ai->ReqJump();
    ASSERT_TRUE(ai->IsGliding());
    const float startY = Pos().y;
    const int ticks = static_cast<int>(std::ceil(ai->GetGlideTime() / 0.15f));
    Tick(ticks, 0.15f);
    EXPECT_FALSE(ai->IsGliding());
    EXPECT_NEAR(Pos().y - startY, ai->GetGlideTime() * GliderAIComp::kGlideFallSpeed, 1e-2f);
    HalvornGame::PlayerManager::DestroyInstance();
}

TEST_F(RoleSkillsTest, TheFlamesRushIsRefusedWhileSprintingOrCooling) {
    SetParams(HalvornGame::ROLE_FLAMES, 30.0f, 3.0f);
    FlamesAIComp* ai = MakeRunner<FlamesAIComp>(HalvornGame::ROLE_FLAMES);
    // Charging after the role was set: the button does nothing.
    Send(HalvornGame::RoleSkill::kEventUseSkill, nullptr, 5);
    EXPECT_EQ(ai->GetState(), HalvornGame::PLAYER_STATE_RUN);
    // Waiting for the run recovers the skill; the button (any category) fires the rush.
    ai->OnChangeGameState(HalvornGame::PLAYER_GAME_WAITING);
    ai->OnChangeGameState(HalvornGame::PLAYER_GAME_PLAYING);
    ASSERT_TRUE(ai->IsSkillReady());
    Send(HalvornGame::RoleSkill::kEventUseSkill, nullptr, 5);
    ASSERT_TRUE(Sprinting(HalvornGame::SPRINT_FLAMES_RUSH));
    EXPECT_FLOAT_EQ(ai->GetSprintReq().amount, 3.0f);
    EXPECT_FLOAT_EQ(ai->GetSprintReq().speedCoeff, FlamesAIComp::kRushSpeedCoeff);
    EXPECT_FALSE(ai->IsSkillReady());
    // The use is reported at once: the whole cool-down left, nothing charged.
    ASSERT_EQ(mPages->Of(HalvornGame::RoleSkill::kEventCooldown).size(), 1u);
    EXPECT_FLOAT_EQ(mPages->Of(HalvornGame::RoleSkill::kEventCooldown)[0].values[0], 30.0f);
    EXPECT_FLOAT_EQ(mPages->Of(HalvornGame::RoleSkill::kEventCooldown)[0].values[1], 0.0f);
    // Cooling: refused.
    EXPECT_FALSE(ai->ReqFlamesRush());
    // Ready again but still sprinting: refused too.
    ai->SkillRecover();
    EXPECT_FALSE(ai->ReqFlamesRush());
    Send(HalvornGame::RoleSkill::kEventUseSkill);
    EXPECT_TRUE(ai->IsSkillReady());
}

TEST_F(RoleSkillsTest, ASecondFingerOnTheOtherHalfFiresTheRush) {
    // Jump first: while charging, the two fingers are a jump and a slide as for any runner.
    FlamesAIComp* ai = MakeRunner<FlamesAIComp>(HalvornGame::ROLE_FLAMES);
    ASSERT_TRUE(Touch(kJumpX, 1, true));
    ASSERT_TRUE(Touch(kSlideX, 2, true));
    EXPECT_EQ(ai->GetJumpTouchId(), 1);
    EXPECT_EQ(ai->GetSlideTouchId(), 2);
    EXPECT_FALSE(Sprinting(HalvornGame::SPRINT_FLAMES_RUSH));
    Touch(kSlideX, 2, false);
    // Ready: the second finger is taken by the rush and held by neither area.
    ai->SkillRecover();
    ASSERT_TRUE(Touch(kSlideX, 3, true));
    EXPECT_TRUE(Sprinting(HalvornGame::SPRINT_FLAMES_RUSH));
    EXPECT_EQ(ai->GetSlideTouchId(), PlayerAIComp::INVALID_TOUCH_ID);

    // Slide first, then the jump finger.
    ai = MakeRunner<FlamesAIComp>(HalvornGame::ROLE_FLAMES);
    ai->SkillRecover();
    ASSERT_TRUE(Touch(kSlideX, 1, true));
    EXPECT_EQ(ai->GetState(), HalvornGame::PLAYER_STATE_SLIDE);
    ASSERT_TRUE(Touch(kJumpX, 2, true));
    EXPECT_TRUE(Sprinting(HalvornGame::SPRINT_FLAMES_RUSH));
    EXPECT_EQ(ai->GetJumpTouchId(), PlayerAIComp::INVALID_TOUCH_ID);

    // One finger alone never fires it.
    ai = MakeRunner<FlamesAIComp>(HalvornGame::ROLE_FLAMES);
    ai->SkillRecover();
    ASSERT_TRUE(Touch(kJumpX, 1, true));
    EXPECT_EQ(ai->GetState(), HalvornGame::PLAYER_STATE_AIR);
    EXPECT_TRUE(ai->IsSkillReady());
}

TEST_F(RoleSkillsTest, TheFlamesCooldownIsReportedEveryTenthOfASecond) {
    SetParams(HalvornGame::ROLE_FLAMES, 27.0f, 1.0f);
    FlamesAIComp* ai = MakeRunner<FlamesAIComp>(HalvornGame::ROLE_FLAMES);
    ai->SkillRecover();
    Tick(100); // 1 s ready: a report on the first tick, then every 0.1 s
    std::vector<PageEvent> reports = mPages->Of(HalvornGame::RoleSkill::kEventCooldown);
    EXPECT_GE(reports.size(), 10u);
    EXPECT_LE(reports.size(), 11u);
    for (const PageEvent& r : reports) {
        EXPECT_EQ(r.values[0], 0.0f);
        EXPECT_EQ(r.values[1], 1.0f);
    }
    // The rush rises to the flames' hover line, higher than the other sprints'.
    ASSERT_TRUE(ai->ReqFlamesRush());
    Tick(30);
    EXPECT_NEAR(Pos().y, 360.0f, 30.0f + 1.0f);
    // A paused or hurt runner neither charges nor reports.
    mPages->heard_.clear();
    Zudad::Event pause(5, 107);
    ai->OnEvent(&pause);
    const int32_t left = ai->GetCoolDown().GetLeft();
    Tick(50);
    EXPECT_EQ(ai->GetCoolDown().GetLeft(), left);
    EXPECT_TRUE(mPages->Of(HalvornGame::RoleSkill::kEventCooldown).empty());
    Zudad::Event resume(5, 108);
    ai->OnEvent(&resume);
    // After the whole cool-down it is ready again and says so.
    Run(28.0f);
    EXPECT_TRUE(ai->IsSkillReady());
    EXPECT_EQ(mPages->Of(HalvornGame::RoleSkill::kEventCooldown).back().values[1], 1.0f);
}

TEST_F(RoleSkillsTest, TheAdjudicatorSurvivesTwoDeathsAndTheThirdEndsTheRun) {
    SetParams(HalvornGame::ROLE_ADJUDICATOR, 2.0f, 5.0f);
    AdjudicatorAIComp* ai = MakeRunner<AdjudicatorAIComp>(HalvornGame::ROLE_ADJUDICATOR);
    int32_t role = HalvornGame::ROLE_ADJUDICATOR;
    Send(HalvornGame::RoleSkill::kEventAskStateIcon, &role);
    int32_t other = HalvornGame::ROLE_FLAMES;
    Send(HalvornGame::RoleSkill::kEventAskStateIcon, &other);
    EXPECT_EQ(Icons(), std::vector<uint16_t>{AdjudicatorAIComp::kIconJudgementLeft});
    SetCameraX(500.0f);
    for (uint32_t death = 1; death <= 2; ++death) {
        SCOPED_TRACE(death);
        ai->ReqHurted();
        ASSERT_EQ(ai->GetState(), HalvornGame::PLAYER_STATE_HURT);
        // The death's effect has played (no visual here: at once).
        ai->ReqHurtedEnd();
        EXPECT_EQ(mRunControl->Count(HalvornGame::PlayerAIComp::kEventHurtOver), 0u);
        EXPECT_EQ(ai->GetJudgements(), 2 - death);
        EXPECT_FLOAT_EQ(Pos().x, 500.0f + ai->GetScreenPosX());
        // The rise: a revive sprint, protected for the judgement time, the run's AI resumed.
        EXPECT_TRUE(Sprinting(HalvornGame::SPRINT_REVIVE));
        EXPECT_TRUE(ai->IsCollidable());
        EXPECT_TRUE(ai->IsInvincible());
        EXPECT_TRUE(ai->IsPropsAffecting(HalvornGame::PROPS_CLOUDLADDER));
        EXPECT_EQ(ai->GetJudgementLeft(), 50000);
        EXPECT_EQ(mRunControl->Count(HalvornGame::GameObjAIComponent::kEventResume), death);
        // The protection runs out.
        Run(6.0f);
        EXPECT_EQ(ai->GetJudgementLeft(), 0);
        EXPECT_FALSE(ai->IsInvincible());
    }
    EXPECT_EQ(Icons(), (std::vector<uint16_t>{AdjudicatorAIComp::kIconJudgementLeft,
                                              AdjudicatorAIComp::kIconJudgementLeft,
                                              AdjudicatorAIComp::kIconNoJudgement}));
    ai->ReqHurted();
    ai->ReqHurtedEnd();
    EXPECT_EQ(mRunControl->Count(HalvornGame::PlayerAIComp::kEventHurtOver), 1u);
    EXPECT_EQ(ai->GetState(), HalvornGame::PLAYER_STATE_HURT);
    // A hurt runner does not answer the icon request.
    Send(HalvornGame::RoleSkill::kEventAskStateIcon, &role);
    EXPECT_EQ(Icons().size(), 3u);
}

// The protection of a risen Adjudicator lasts the whole judgement time, long after its revive
// sprint: a monster met from the side is broken instead of hurting until the time is up, and hurts
// once it is.
TEST_F(RoleSkillsTest, TheRisenAdjudicatorIsProtectedForTheWholeJudgementTime) {
    SetParams(HalvornGame::ROLE_ADJUDICATOR, 1.0f, 5.0f);
    AdjudicatorAIComp* ai = MakeRunner<AdjudicatorAIComp>(HalvornGame::ROLE_ADJUDICATOR);
    SetCameraX(500.0f);
    ai->ReqHurted();
    ai->ReqHurtedEnd();
    ASSERT_EQ(ai->GetJudgementLeft(), 50000);
    HalvornGame::SceneCollisonData side;
    side.collideType = HalvornGame::CT_RIGHT;
    side.type = HalvornGame::ET_MONSTER;
    Run(4.5f);
    ASSERT_FALSE(Sprinting(HalvornGame::SPRINT_REVIVE)) << "the sprint's own protection is over";
    ASSERT_GT(ai->GetJudgementLeft(), 0);
    ai->ProcessSceneCollision(&side);
    EXPECT_NE(ai->GetState(), HalvornGame::PLAYER_STATE_HURT);
    Run(0.6f);
    EXPECT_EQ(ai->GetJudgementLeft(), 0);
    ai->ProcessSceneCollision(&side);
    EXPECT_EQ(ai->GetState(), HalvornGame::PLAYER_STATE_HURT);
}

TEST_F(RoleSkillsTest, ClearingTheEffectsEndsTheJudgementProtection) {
    AdjudicatorAIComp* ai = MakeRunner<AdjudicatorAIComp>(HalvornGame::ROLE_ADJUDICATOR);
    ai->ReqHurted();
    ai->ReqHurtedEnd();
    ASSERT_GT(ai->GetJudgementLeft(), 0);
    ai->ClearAllPropsEffect();
    EXPECT_EQ(ai->GetJudgementLeft(), 0);
    EXPECT_FALSE(ai->IsPropsAffecting(HalvornGame::PROPS_CLOUDLADDER));
}

TEST_F(RoleSkillsTest, ABothActerSwitchAskedInTheAirAppliesAtLanding) {
    BothActerAIComp* ai = MakeRunner<BothActerAIComp>(HalvornGame::ROLE_BOTHACTER);
    int32_t role = HalvornGame::ROLE_BOTHACTER;
    Send(HalvornGame::RoleSkill::kEventAskStateIcon, &role);
    EXPECT_EQ(Icons(), std::vector<uint16_t>{BothActerAIComp::kIconJumper});
    EXPECT_EQ(ai->GetJumpMax(), 2u);
    // The jumper: two air jumps, and no glide after them.
    ai->ReqJump();
    ai->ReqJump();
    ai->ReqJump();
    EXPECT_EQ(ai->GetJumpsLeft(), 0u);
    Send(HalvornGame::RoleSkill::kEventUseSkill, nullptr, 5);
    ai->ReqJump();
    EXPECT_FALSE(ai->IsGliding());
    // Asked in the air: wanted, not yet applied.
    EXPECT_TRUE(ai->IsGliderFormWanted());
    EXPECT_FALSE(ai->IsGliderForm());
    EXPECT_EQ(Icons().size(), 1u);
    Land();
    EXPECT_TRUE(ai->IsGliderForm());
    EXPECT_EQ(ai->GetJumpMax(), 1u);
    EXPECT_EQ(Icons().back(), BothActerAIComp::kIconGlider);
    // The glider: one air jump, then a glide.
    ai->ReqJump();
    ai->ReqJump();
    ai->ReqJump();
    EXPECT_TRUE(ai->IsGliding());
    Land();
    // Asked on the ground: at once.
    Send(HalvornGame::RoleSkill::kEventUseSkill);
    EXPECT_FALSE(ai->IsGliderForm());
    EXPECT_EQ(ai->GetJumpMax(), 2u);
    EXPECT_EQ(Icons().back(), BothActerAIComp::kIconJumper);
    // Asked twice in the air: nothing changes at the landing.
    ai->ReqJump();
    Send(HalvornGame::RoleSkill::kEventUseSkill);
    Send(HalvornGame::RoleSkill::kEventUseSkill);
    const size_t icons = Icons().size();
    Land();
    EXPECT_FALSE(ai->IsGliderForm());
    EXPECT_EQ(Icons().size(), icons);
}

} // namespace

} // namespace RoleSkillsTestCases

// The Engineer: the clamps of its role values, the shell at the start of a run and after each
// charge, a hazard breaking it into a sprint, the item shell left to the runner, and the aircraft
// that follows it and drops fly stars after 15 s, 15.5 s and 16 s, and again.

#include "EngineerAIComp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GameStrDef.h"
#include "PlayerModel.h"
#include "RoleSkillFixture.h"
#include "SceneCollision.h"
#include "SceneObjectParts.h"

namespace EngineerAICompTestCases {

using HalvornGame::EngineerAIComp;

namespace {

class EngineerAICompTest : public roleskilltest::RoleSkillFixture {
protected:
    void SetUp() override {
        RoleSkillFixture::SetUp();
        mEngineer = MakeRunner<EngineerAIComp>();
    }
    void Apply(float coolDown, float sprint) {
        HalvornGame::UpgradeParams params;
        params.roleType = 5;
        params.value1 = coolDown;
        params.value2 = sprint;
        mEngineer->ApplyUpgradeParams(&params);
    }
    // A cloud hits the runner.
    void Hazard() {
        Zudad::Entity cloud(500, "cloud", nullptr);
        HalvornGame::SceneCollisonData hit{HalvornGame::CT_OVERLAP, HalvornGame::ET_CLOUD, &cloud};
        Zudad::Event event(10, HalvornGame::PlayerAIComp::kEventSceneCollision, &hit);
        mEngineer->OnEvent(&event);
    }

    EngineerAIComp* mEngineer = nullptr;
};

TEST_F(EngineerAICompTest, RoleValuesAreClampedToTwentyTwoAndFiveSeconds) {
    EXPECT_EQ(mEngineer->GetJumpMax(), 2u);
    EXPECT_EQ(mEngineer->GetCoolDown().GetTotal(), 450000);
    EXPECT_EQ(mEngineer->GetBreakSprintUnits(), 10000);
    struct Case {
        float coolDown, sprint;
        int32_t total, breakSprint;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {2.0f, 10.0f, 220000, 50000},
        {40.0f, 2.0f, 400000, 20000},
        {22.0f, 5.0f, 220000, 50000},
        {nan, nan, 220000, 50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coolDown << " s, " << c.sprint << " s");
        Apply(c.coolDown, c.sprint);
        EXPECT_EQ(mEngineer->GetCoolDown().GetTotal(), c.total);
        EXPECT_EQ(mEngineer->GetCoolDown().GetLeft(), c.total);
        EXPECT_EQ(mEngineer->GetBreakSprintUnits(), c.breakSprint);
    }
}

TEST_F(EngineerAICompTest, ShelledAtTheStartAndAfterEachChargeAHazardBreaksItIntoASprint) {
    Apply(22.0f, 3.0f);
    // Waiting for the run makes the skill ready; the next tick shells the Engineer.
    mEngineer->OnChangeGameState(HalvornGame::PLAYER_GAME_WAITING);
    EXPECT_FALSE(mEngineer->IsEngineerShell());
    mPage->heard.clear();
    mEngineer->UpdateSkill(0.016f);
    EXPECT_TRUE(mEngineer->IsEngineerShell());
    EXPECT_TRUE(mEngineer->IsInShell());
    ASSERT_FALSE(mPage->Of(395).empty());
    EXPECT_FLOAT_EQ(mPage->Of(395).front().values[0], 0.0f);
    // The shell holds as long as nothing hits it; the charge waits meanwhile.
    mEngineer->OnChangeGameState(HalvornGame::PLAYER_GAME_PLAYING);
    for (int i = 0; i < 100; ++i) {
        mEngineer->UpdateSkill(0.5f);
    }
    EXPECT_TRUE(mEngineer->IsEngineerShell());
    EXPECT_EQ(mEngineer->GetShellTime(), 500000 + 160);

    // A hazard breaks it: no hurt, a sprint of kind 10 for the break time, and the charge again.
    mPage->heard.clear();
    Hazard();
    EXPECT_FALSE(mEngineer->IsEngineerShell());
    EXPECT_FALSE(mEngineer->IsInShell());
    EXPECT_EQ(mEngineer->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
    EXPECT_EQ(mEngineer->GetSprintReq().type, HalvornGame::SPRINT_SHELL_BREAK);
    EXPECT_FLOAT_EQ(mEngineer->GetSprintReq().amount, 3.0f);
    EXPECT_FLOAT_EQ(mEngineer->GetSprintReq().speedCoeff, 2.0f);
    EXPECT_FALSE(mEngineer->IsPassingThrough()) << "the sprint protects, not the blink";
    EXPECT_EQ(mEngineer->GetCoolDown().GetLeft(), 220000);
    ASSERT_EQ(mPage->Of(59).size(), 1u) << "the shell's end is shown";

    // Charged again after 22 s, it shells itself again.
    mEngineer->StopSprint();
    mEngineer->UpdateSkill(21.5f);
    EXPECT_FALSE(mEngineer->IsEngineerShell());
    mEngineer->UpdateSkill(0.5f);
    mEngineer->UpdateSkill(0.016f);
    EXPECT_TRUE(mEngineer->IsEngineerShell());
}

TEST_F(EngineerAICompTest, TheItemShellStaysTheRunners) {
    mEngineer->ReqShell();
    ASSERT_TRUE(mEngineer->IsInShell());
    EXPECT_FALSE(mEngineer->IsEngineerShell());
    Hazard();
    EXPECT_FALSE(mEngineer->IsInShell());
    EXPECT_TRUE(mEngineer->IsPassingThrough()) << "the runner's blink after a broken shell";
    EXPECT_NE(mEngineer->GetState(), HalvornGame::PLAYER_STATE_SPRINT);
    // Without any shell a hazard hurts.
    mEngineer->SetPassingThrough(false);
    Hazard();
    EXPECT_EQ(mEngineer->GetState(), HalvornGame::PLAYER_STATE_HURT);
}

TEST_F(EngineerAICompTest, TheAircraftDropsStarsAfterFifteenSecondsThenTwiceHalfASecondApart) {
    Zudad::Entity* aircraft = mEngineer->GetAircraft();
    ASSERT_NE(aircraft, nullptr);
    EXPECT_EQ(aircraft->GetTemplateName(), HalvornGame::GameStrDef::AIRCRAFT);
    HalvornGame::SceneObjectParts::MoveTo(aircraft, {500.0f, 400.0f});
    std::vector<int> dropTicks;
    for (int tick = 1; tick <= 320; ++tick) {
        const size_t before = mSpawner->drops.size();
        mEngineer->UpdateSpawnFlyStar(0.1f);
        if (mSpawner->drops.size() != before) {
            dropTicks.push_back(tick);
        }
    }
    EXPECT_EQ(dropTicks, (std::vector<int>{150, 155, 160, 310, 315, 320}));
    ASSERT_FALSE(mSpawner->drops.empty());
    EXPECT_FLOAT_EQ(mSpawner->drops[0].x, 500.0f - 60.0f);
    EXPECT_FLOAT_EQ(mSpawner->drops[0].y, 400.0f - 135.0f);
}

TEST_F(EngineerAICompTest, TheAircraftComesAndGoesWithTheEngineer) {
    Zudad::Entity* engineer = mEngineer->GetEntity();
    Zudad::Entity* aircraft = mEngineer->GetAircraft();
    ASSERT_NE(aircraft, nullptr);
    EXPECT_EQ(aircraft->GetComponent<HalvornGame::RetinueAIComp>(Zudad::kFamilyAI)->GetFollowTarget(),
              engineer);
    Zudad::EntityManager::self->RemoveEntity(engineer, false);
    EndFrame();
    ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(engineer));
    EXPECT_EQ(mEngineer->GetAircraft(), aircraft);
    EXPECT_TRUE(aircraft->IsLive());
    Zudad::EntityManager::self->RemoveEntity(engineer, true);
    EXPECT_EQ(mEngineer->GetAircraft(), nullptr);
    EndFrame();
}

} // namespace

} // namespace EngineerAICompTestCases

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "../../tests/CourseObjectFixture.h"
#include "FlyStarAIComp.h"
#include "FlyStarPhyComp.h"
#include "FlyStarVisualComp.h"
#include "PickupTestSupport.h"
#include "SpawnTestWorld.h"
#include "WeightedDraw.h"

namespace FlyStarAICompTestCases {

using HalvornGame::FlyStarAIComp;

namespace {

// Fly-star actions for the coin kinds and one power-up; each shows a test frame on its "Body"
// layer (frame i has the body (0, 0)-(10 + i, 20 + i)).
std::string FlyStarActions() {
    return courseobjects::ActorsXml(
        {{"FlyStar_Gold", 0, 4, true}, {"FlyStar_Siliver", 1, 4, true}, {"Magnet", 2, 4, true}});
}

class FlyStarTest : public courseobjects::CourseObjectFixture {
protected:
    void SetUp() override {
        CourseObjectFixture::SetUp();
        mSandbox->Bundle().Write("Action/Test/FlyStar.npAction", FlyStarActions());
        NP2DSActorFileMgr::sInstance->AddFile(70, "Action/Test/", "FlyStar.npAction");
        Run().BeginGame();
    }

    // A live fly star at (x, y) with its visual, body and the camera where it is.
    FlyStarAIComp* MakeStar(float x, float y) {
        Json::Value visual;
        visual["ResPath"] = "Action/Test/";
        visual["ResFile"] = "FlyStar.npAction";
        auto* ai = new FlyStarAIComp();
        Zudad::Entity* entity = MakeObject({{ai, Json::Value()},
                                            {new HalvornGame::FlyStarPhyComp(), Json::Value()},
                                            {new HalvornGame::FlyStarVisualComp(), visual}},
                                           x, y);
        Adopt(entity);
        return ai;
    }

    // Ticks until the star has risen; returns the time it took (-1 when it never ends).
    static float Rise(FlyStarAIComp* star, float dt, int maxTicks = 1000) {
        float elapsed = 0.0f;
        for (int i = 0; i < maxTicks && star->GetState() == FlyStarAIComp::STATE_RISING; ++i) {
            star->OnUpdate(dt);
            elapsed += dt;
        }
        return star->GetState() == FlyStarAIComp::STATE_RISING ? -1.0f : elapsed;
    }

    static float Y(const FlyStarAIComp* star) {
        return HalvornGame::SceneObjectParts::Position(star->GetEntity()).y;
    }
};

TEST_F(FlyStarTest, WithTheLowestDrawAStarRisesToOneAndAHalfAmplitudesInExactlyTheRiseTime) {
    struct Case {
        float startY;
        int ticks; // 0: frames of 16 ms instead of rise time / ticks
    };
    for (const Case c : {Case{500.0f, 10}, Case{40.0f, 7}, Case{600.0f, 0}, Case{150.0f, 0}}) {
        SCOPED_TRACE(c.startY);
        FlyStarAIComp* star = MakeStar(300.0f, c.startY);
        star->SetStarType(HalvornGame::FST_GOLD);
        star->BeginFly(0.0);
        const float t = star->GetRiseTime();
        const float dt = c.ticks > 0 ? t / static_cast<float>(c.ticks) : 0.016f;
        // Not catchable while it rises.
        star->OnUpdate(dt);
        EXPECT_FALSE(star->IsCollidable());
        Send(star->GetEntity(), 10, FlyStarAIComp::kEventCaughtByPlayer, star->GetEntity());
        EXPECT_EQ(star->GetState(), FlyStarAIComp::STATE_RISING);
        const float elapsed = dt + Rise(star, dt);
        // It stops rising on the first frame that reaches the rise time, at 1.5 A, and stands still
        // horizontally there.
        EXPECT_GE(elapsed + 1e-4f, t);
        EXPECT_LT(elapsed - dt, t);
        if (c.ticks > 0) {
            EXPECT_NEAR(elapsed, t, 1e-4f);
        }
        EXPECT_NEAR(Y(star), 1.5f * star->GetWaveAmplitude(), 1e-3f);
        EXPECT_NEAR(star->GetHorizontalSpeed(), 0.0f, 1e-2f);
        EXPECT_TRUE(star->IsCollidable());
    }
}

TEST_F(FlyStarTest, ACaughtCoinScoresOnceAndAPowerUpGoesToTheRunner) {
    pickuptest::TestRunner runner;
    runner.entity = MakeObject({{new pickuptest::Listener(), Json::Value()}});
    auto* taken = static_cast<pickuptest::Listener*>(runner.entity->GetComponent(7));
    pickuptest::RunnerScope scope(&runner);

    FlyStarAIComp* coin = MakeStar(300.0f, 300.0f);
    coin->SetStarType(16);
    coin->BeginFly(0.5);
    Rise(coin, 0.016f);
    Send(coin->GetEntity(), 10, FlyStarAIComp::kEventCaughtByPet, coin->GetEntity());
    Send(coin->GetEntity(), 10, FlyStarAIComp::kEventCaughtByPlayer, coin->GetEntity());
    EXPECT_EQ(coin->GetState(), FlyStarAIComp::STATE_CAUGHT);
    EXPECT_FALSE(coin->IsCollidable());
    ASSERT_EQ(mRecorder->Count(168), 1u);
    EXPECT_EQ(mRecorder->heard_.back().score.score, Run().GetGold(16));
    EXPECT_EQ(Run().scoreParts[HalvornGame::SCORE_TYPE_FLYSTAR_COUNT], 1u);
    EXPECT_TRUE(taken->Of(FlyStarAIComp::kEventGivePowerUp).empty());

    FlyStarAIComp* magnet = MakeStar(300.0f, 300.0f);
    magnet->SetStarType(22);
    magnet->BeginFly(0.5);
    Rise(magnet, 0.016f);
    Send(magnet->GetEntity(), 10, FlyStarAIComp::kEventCaughtByPlayer, magnet->GetEntity());
    const auto given = taken->Of(FlyStarAIComp::kEventGivePowerUp);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].value, 1); // the magnet
    EXPECT_EQ(mRecorder->Count(168), 1u);
}

TEST_F(FlyStarTest, TheVisualShowsTheKindsActionAndTakesItsBody) {
    FlyStarAIComp* star = MakeStar(0.0f, 0.0f);
    auto* visual = HalvornGame::SceneObjectParts::VisualOf<HalvornGame::FlyStarVisualComp>(star->GetEntity());
    star->SetStarType(22);
    EXPECT_EQ(visual->GetStarType(), 22);
    auto body = HalvornGame::SceneObjectParts::Physics(star->GetEntity())->GetBodyCollision();
    EXPECT_FLOAT_EQ(body.right, 12.0f); // frame 2
    // A kind without an action of its own shows the gold star.
    star->SetStarType(29);
    EXPECT_EQ(star->GetStarType(), HalvornGame::FST_GOLD);
    EXPECT_EQ(visual->GetStarType(), HalvornGame::FST_GOLD);
    body = HalvornGame::SceneObjectParts::Physics(star->GetEntity())->GetBodyCollision();
    EXPECT_FLOAT_EQ(body.right, 10.0f);
}

TEST(FlyStarKindTest, SectionKindsGiveCoinsPowerUpsOrNothing) {
    struct Case {
        int32_t k;
        bool powerUps;
        int32_t kind;
    };
    const Case cases[] = {{0, true, 15},  {5, true, 20},  {6, true, 21},  {12, true, 27}, {13, true, 15},
                          {14, true, 15}, {7, false, 15}, {2, false, 17}, {15, true, -1}, {-1, true, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(FlyStarAIComp::KindFromSection(c.k, c.powerUps), c.kind) << c.k << " " << c.powerUps;
    }
}

// The spawner draws the kind first: the seed's first rand() decides it.
class FlyStarSpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string flyStar =
            R"({"EntitySystem":{"EntityTemplate":{"Template":[{"TemplateName":"FlyStar","TemplateType":"Normal",)"
            R"("Component":[{"ClassName":"GameTransComponent"},{"ClassName":"FlyStarAIComp"},)"
            R"({"ClassName":"FlyStarVisualComp"},{"ClassName":"FlyStarPhyComp"}]}]}}})";
        ASSERT_TRUE(Zudad::EntityManager::self->ReadTemplates(flyStar.data(), flyStar.size(), "fly star"));
        world.AddCourse("C", spawntest::MakeCourse("C", 2000, {{"Ground", {{0, 0, 500, 12.0f, 0.6f, {}}}}}));
        world.AddSection("C", "1");
        spawner = world.StartSpawner();
    }

    // The kind the spawner gave the fly star it made last, or -1 when it made none.
    int32_t Spawn(unsigned seed, const std::string& kinds, const std::string& weights, bool powerUps) {
        const size_t before = spawner->GetFlyStars().size();
        std::srand(seed);
        spawner->CreateFlyStar(Zudad::Vec2D<float>(500.0f, 300.0f), kinds, weights, powerUps);
        if (spawner->GetFlyStars().size() == before) {
            return -1;
        }
        const auto* ai = spawner->GetFlyStars().back().entity->GetComponent<FlyStarAIComp>(Zudad::kFamilyAI);
        return ai->GetStarType();
    }

    spawntest::World world;
    HalvornGame::SceneSpawnAIComp* spawner = nullptr;
};

TEST_F(FlyStarSpawnTest, TheKindIsDrawnByWeightAndPowerUpsTurnGoldWithoutThem) {
    const std::vector<float> weights = {0.2f, 0.5f, 0.3f};
    std::set<int32_t> seen;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::srand(seed);
        const int index = HalvornGame::WeightedDraw::Pick(weights, HalvornGame::WeightedDraw::NextRandom());
        const int32_t expected[] = {15, 22, 18};
        const int32_t kind = Spawn(seed, "0;7;3", "0.2;0.5;0.3", true);
        EXPECT_EQ(kind, expected[index]) << seed;
        seen.insert(kind);
        EXPECT_EQ(Spawn(seed, "0;7;3", "0.2;0.5;0.3", false), index == 1 ? 15 : expected[index]) << seed;
    }
    EXPECT_EQ(seen.size(), 3u);
    // A kind of 15 or more, or weights that never reach the draw, spawn nothing.
    EXPECT_EQ(Spawn(3, "15", "1", true), -1);
    EXPECT_EQ(Spawn(3, "0", "0", true), -1);
    // The fly star is live and placed where it was asked for, and it rises.
    const auto* star = spawner->GetFlyStars().back().entity->GetComponent<FlyStarAIComp>(Zudad::kFamilyAI);
    EXPECT_EQ(star->GetState(), FlyStarAIComp::STATE_RISING);
    EXPECT_FLOAT_EQ(star->GetOffset().x, 500.0f);
}

} // namespace

} // namespace FlyStarAICompTestCases

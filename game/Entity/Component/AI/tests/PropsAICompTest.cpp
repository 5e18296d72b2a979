/*
 * These tests drive collectable items through their whole life: taking a power-up's frame and
 * body, being caught, being pulled by the magnet and being reset on removal. The fixture writes a
 * small frame sheet and an effect file into a sandbox, then builds each item from an AI, a physics
 * and a visual component. Tests act on the AI part directly or through category 10 events and read
 * the outcome from the other two. The last test skips the fixture and lets a spawner build the
 * items from a course.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "../../tests/CourseObjectFixture.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "NuboVisualManager.h"
#include "PickupTestSupport.h"
#include "PropsAIComp.h"
#include "PropsPhyComp.h"
#include "PropsVisualComp.h"
#include "SpawnTestWorld.h"

namespace PropsAICompTestCases {

using HalvornGame::PropsAIComp;
using HalvornGame::PropsVisualComp;

namespace {

// The item frames: power-up i has the body (i, 2i)-(40 + i, 50 + 2i).
std::string ItemFrames() {
    // The position in this array is the power-up number and becomes the frame ID, so reordering
    // the names breaks the expected boxes. Each index gives a different box, which lets a test
    // tell from the body alone which frame was taken: index 2 gives (2, 4)-(42, 54).
    const char* names[] = {"Invincible_2", "Magnet_2", "Fly_2",  "CloudLadder_2",
                           "ChangeGold_2", "BigFly_2", "Shell_2"};
    std::string xml = "<FrameList>\n";
    for (int i = 0; i < 7; ++i) {
        xml += "<Frame ID=\"" + std::to_string(i) + "\" Name=\"" + names[i] +
               "\"><ColliderList><Collider LT=\"" + std::to_string(i) + "\" TP=\"" + std::to_string(2 * i) +
               "\" RT=\"" + std::to_string(40 + i) + "\" BM=\"" + std::to_string(50 + 2 * i) +
               "\"/></ColliderList></Frame>\n";
    }
    return xml + "</FrameList>";
}

class PropsTest : public courseobjects::CourseObjectFixture {
protected:
    void SetUp() override {
        CourseObjectFixture::SetUp();
        mSandbox->Bundle().Write("Sprite/Test/Items.npSprite", ItemFrames());
        // The sheet is registered under the same folder and file name that MakeItem passes as
        // ResPath and ResFile; the two must stay in step.
        NP2DSFrameFileMgr::sInstance->AddFile(71, "Sprite/Test/", "Items.npSprite");
        mSandbox->Bundle().Write("Action/Effect/Game_Effect.npAction",
                                 courseobjects::ActorsXml({{"get_item", 0, 3, false}}));
    }

    // The entity is handed to Adopt, so the returned AI pointer is only borrowed and callers must
    // not delete it.
    PropsAIComp* MakeItem(float x, float y) {
        Json::Value visual;
        visual["ResPath"] = "Sprite/Test/";
        visual["ResFile"] = "Items.npSprite";
        auto* ai = new PropsAIComp();
        Adopt(MakeObject({{ai, Json::Value()},
                          {new HalvornGame::PropsPhyComp(), Json::Value()},
                          {new PropsVisualComp(), visual}},
                         x, y));
        return ai;
    }
    static PropsVisualComp* Visual(const PropsAIComp* item) {
        return HalvornGame::SceneObjectParts::VisualOf<PropsVisualComp>(item->GetEntity());
    }
    static Zudad::ORect<float> Body(const PropsAIComp* item) {
        return HalvornGame::SceneObjectParts::Physics(item->GetEntity())->GetBodyCollision();
    }
};

TEST_F(PropsTest, TheItemShowsItsPowerUpsFrameAndTakesTheBodyFromIt) {
    PropsAIComp* item = MakeItem(100.0f, 200.0f);
    item->SetPropsType(2);
    EXPECT_EQ(item->GetPropsType(), 2);
    EXPECT_EQ(Body(item), Zudad::ORect<float>(2.0f, 4.0f, 42.0f, 54.0f));
    EXPECT_EQ(Visual(item)->GetBounding(), Body(item));
    // Double gold and the mount's star change have no item of their own: the magnet's stands in.
    for (int32_t type : {7, 8, -1}) {
        // The magnet is index 1, hence the box (1, 2)-(41, 52) for all three types.
        item->SetPropsType(type);
        EXPECT_EQ(Body(item), Zudad::ORect<float>(1.0f, 2.0f, 41.0f, 52.0f)) << type;
    }
}

TEST_F(PropsTest, ACaughtItemFlashesOnceIgnoresLaterReportsAndComesBackOnRemoval) {
    PropsAIComp* item = MakeItem(100.0f, 200.0f);
    item->SetPropsType(0);
    PropsVisualComp* visual = Visual(item);
    // A fatal check, because the actor is dereferenced further down.
    ASSERT_NE(visual->GetEffectActor(), nullptr);
    Send(item->GetEntity(), 10, PropsAIComp::kEventCaught);
    EXPECT_EQ(item->GetState(), PropsAIComp::STATE_CAUGHT);
    EXPECT_FALSE(item->IsCollidable());
    EXPECT_FALSE(visual->GetItemFrame()->IsVisible());
    EXPECT_TRUE(visual->IsTracked(visual->GetEffectActor()));
    // A second report must leave the caught state as it is.
    Send(item->GetEntity(), 10, PropsAIComp::kEventCaught);
    EXPECT_EQ(item->GetState(), PropsAIComp::STATE_CAUGHT);

    // The flash sits beside the item's frame under a plain group node; it still ends.
    for (int frame = 0; frame < 30; ++frame) {
        // Thirty steps of 0.01 s give the flash 0.3 s to finish; the visual manager advances it,
        // not the item's own update.
        HalvornGame::NuboVisualManager::self->Update(0.01f);
    }
    EXPECT_FALSE(visual->IsTracked(visual->GetEffectActor()));
    EXPECT_FALSE(visual->GetEffectActor()->IsVisible());

    // Removal resets the item without destroying it: the same entity is waiting again, with its
    // frame shown and its flash hidden.
    item->GetEntity()->OnRemove(false);
    EXPECT_EQ(item->GetState(), PropsAIComp::STATE_WAITING);
    EXPECT_TRUE(visual->GetItemFrame()->IsVisible());
    EXPECT_FALSE(visual->GetEffectActor()->IsVisible());
}

TEST_F(PropsTest, WithEffectsOffThereIsNoFlash) {
    // Switched off before the item is made, so the item has no effect actor even before the catch.
    HalvornGame::GameConfig::self->UseVisualEffect(false);
    PropsAIComp* item = MakeItem(100.0f, 200.0f);
    EXPECT_EQ(Visual(item)->GetEffectActor(), nullptr);
    Send(item->GetEntity(), 10, PropsAIComp::kEventCaught);
    EXPECT_FALSE(Visual(item)->GetItemFrame()->IsVisible());
}

TEST_F(PropsTest, TheMagnetPullsOnlyItemsAheadAndAPulledItemKeepsFlying) {
    pickuptest::TestRunner runner;
    // Declared after the runner, so it is destroyed first and never outlives the object it points
    // to.
    pickuptest::RunnerScope scope(&runner);
    runner.PlaceAt(300.0f, 200.0f);
    runner.magnet = true;
    PropsAIComp* behind = MakeItem(290.0f, 200.0f); // close, but behind the runner's centre
    PropsAIComp* ahead = MakeItem(500.0f, 200.0f);
    behind->OnUpdate(0.016f);
    ahead->OnUpdate(0.016f);
    EXPECT_EQ(behind->GetState(), PropsAIComp::STATE_WAITING);
    EXPECT_EQ(ahead->GetState(), PropsAIComp::STATE_PULLED);
    const float x = HalvornGame::SceneObjectParts::Position(ahead->GetEntity()).x;
    // Item and runner share the height 200, so the whole step of 0.016 s at pull speed shows up in
    // x.
    EXPECT_NEAR(x, 500.0f - 0.016f * runner.pullSpeed, 1e-3f);
    // With the magnet off, only the pulled state reached earlier can keep the item moving.
    runner.magnet = false;
    ahead->OnUpdate(0.016f);
    EXPECT_LT(HalvornGame::SceneObjectParts::Position(ahead->GetEntity()).x, x);
    EXPECT_FLOAT_EQ(HalvornGame::SceneObjectParts::Position(behind->GetEntity()).x, 290.0f);
}

// The spawner draws an item's power-up by the block's weights: numbers are power-up + 1.
TEST(PropsSpawnTest, TheBlocksWeightsChooseThePowerUp) {
    spawntest::World world;
    // Each pair holds the numbers and their weights, both split by semicolons. A zero weight rules
    // a number out, which makes the draw certain: "3;5" with "0;1" gives 5, stored as power-up 4.
    const std::vector<std::pair<std::string, std::string>> params[] = {
        {{"3;5", "0;1"}},  // always 5: change gold
        {{"7", "1"}},      // the shell
        {{"9;10", "1;0"}}, // 9: the mount's star change, kept
    };
    spawntest::Layer props{"Props", {}};
    for (size_t i = 0; i < 3; ++i) {
        props.nodes.push_back({0, 100 + 200 * static_cast<int32_t>(i), 380, 0.25f, 0.2f, params[i]});
    }
    world.AddCourse("P", spawntest::MakeCourse("P", 2000, {props}));
    world.AddSection("P", "1");
    HalvornGame::SceneSpawnAIComp* spawner = world.StartSpawner();
    std::vector<int32_t> types;
    for (const auto& block : spawner->GetStream()) {
        // A spawned item may sit in either list, so both are searched.
        for (const auto* list : {&block.live, &block.sleeping}) {
            for (const auto& data : *list) {
                if (data.type == HalvornGame::ET_PROPS) {
                    types.push_back(data.entity->GetComponent<PropsAIComp>(Zudad::kFamilyAI)->GetPropsType());
                }
            }
        }
    }
    // The stream may hold more than the three items checked; with fewer, begin() + 3 would run
    // past the end.
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(types.begin(), types.begin() + 3), (std::vector<int32_t>{4, 6, 8}));
}

} // namespace

} // namespace PropsAICompTestCases

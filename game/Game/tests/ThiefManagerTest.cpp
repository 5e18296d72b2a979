// The run's thief from creation to destruction: none unless the server enabled it (and then no
// warning either), kept outside the world until let in, out again after its catch animation.

#include "ThiefManager.h"

#include <gtest/gtest.h>

#include "../../Entity/Component/AI/tests/ThiefTestWorld.h"
#include "CameraAIComp.h"

namespace ThiefManagerTestCases {

namespace {

using HalvornGame::ThiefManager;

class ThiefManagerTest : public thieftest::ThiefWorld {
protected:
    static bool Held(const Zudad::Entity* entity) {
        return entity != nullptr && Zudad::EntityManager::self->GetEntity(entity->GetId()) == entity;
    }
};

// Flag clear: no thief entity, and the camera never announces one however far the run goes.
TEST_F(ThiefManagerTest, WithTheThiefFlagClearThereIsNoThiefAndNoWarning) {
    Data().thiefParams[HalvornGame::GameData::kThiefParamDistance] = 5;
    const size_t entities = Zudad::EntityManager::self->GetEntityCount();
    ThiefManager::self->CreateThief();
    Zudad::EntityManager::self->Update(0.0f);
    EXPECT_EQ(ThiefManager::self->GetCurThief(), nullptr);
    EXPECT_EQ(Zudad::EntityManager::self->GetEntityCount(), entities);
    EXPECT_EQ(ThiefManager::self->getThiefPos(), Zudad::Vec2D<float>());

    HalvornGame::CameraAIComp camera;
    camera.OnCreate(static_cast<Json::Value*>(nullptr));
    for (int metre = 0; metre < 20; ++metre) {
        PlaceRunner(kRunnerScreenX + 69.0f * static_cast<float>(metre + 1), kGroundY);
        camera.MoveDistance(69.0f);
    }
    EXPECT_GE(camera.GetMetres(), 10u);
    EXPECT_EQ(Heard("10/148"), 0u);
    // Letting in or taking out a thief that does not exist does nothing.
    ThiefManager::self->EmancipateThief();
    ThiefManager::self->RecoverThief();
    EXPECT_EQ(Heard("10/149"), 0u);
    EXPECT_EQ(Heard("10/150"), 0u);
}

TEST_F(ThiefManagerTest, TheThiefWaitsOutsideTheWorldUntilLetInAndLeavesAfterItsCatch) {
    EnableThief();
    ThiefManager::self->CreateThief();
    Zudad::Entity* thief = ThiefManager::self->GetCurThief();
    ASSERT_NE(thief, nullptr);
    EXPECT_EQ(thief->GetName(), "Thief");
    EXPECT_FALSE(ThiefManager::self->IsReleased());
    Zudad::EntityManager::self->Update(0.0f);
    EXPECT_FALSE(Held(thief)) << "kept outside the world";
    // Its visual was built for the box and its body taken from "Normal".
    ASSERT_NE(Visual(), nullptr);
    EXPECT_EQ(Visual()->GetCurAction(), HalvornGame::ThiefVisualComp::THIEF_ACTION_NORMAL);
    Zudad::ORect<float> body = HalvornGame::SceneObjectParts::Physics(thief)->GetBodyCollision();
    EXPECT_EQ(body, (Zudad::ORect<float>{-24.0f, -130.0f, 24.0f, 0.0f}));

    ThiefManager::self->EmancipateThief();
    EXPECT_TRUE(Held(thief));
    EXPECT_TRUE(ThiefManager::self->IsReleased());
    EXPECT_EQ(Heard("10/149"), 1u);
    EXPECT_EQ(ThiefManager::self->getThiefPos(), Zudad::Vec2D<float>(960.0f - 100.0f, 0.0f));
    ThiefManager::self->EmancipateThief();
    EXPECT_EQ(Heard("10/149"), 1u) << "let in once";

    // Caught: when the catch animation is over it leaves the world (10/150), kept for the run.
    AI()->EntrappedThief();
    for (int i = 0; i < 20 && ThiefManager::self->IsReleased(); ++i) {
        Animate(0.01f);
    }
    EXPECT_FALSE(ThiefManager::self->IsReleased());
    EXPECT_EQ(Heard("10/150"), 1u);
    Zudad::EntityManager::self->Update(0.0f);
    EXPECT_FALSE(Held(thief));
    EXPECT_EQ(ThiefManager::self->GetCurThief(), thief);

    ThiefManager::self->DestroyThief();
    EXPECT_EQ(ThiefManager::self->GetCurThief(), nullptr);
}

// A thief never caught stays in the world until the run's entities go; destroying it then (and a
// retry's re-creation) leaves one thief at most.
TEST_F(ThiefManagerTest, DestroyingAReleasedThiefAndRecreatingItForARetry) {
    ReleasedThief();
    Zudad::Entity* first = ThiefManager::self->GetCurThief();
    ASSERT_TRUE(Held(first));
    const size_t entities = Zudad::EntityManager::self->GetEntityCount();
    ThiefManager::self->DestroyThief();
    ThiefManager::self->CreateThief();
    Zudad::EntityManager::self->Update(0.0f);
    EXPECT_EQ(Zudad::EntityManager::self->GetEntityCount(), entities - 1) << "the old one destroyed";
    ASSERT_NE(ThiefManager::self->GetCurThief(), nullptr);
    EXPECT_FALSE(ThiefManager::self->IsReleased());
    EXPECT_FALSE(Held(ThiefManager::self->GetCurThief()));
    // The manager's end destroys the kept thief (the sanitizer's leak check would tell).
}

} // namespace

} // namespace ThiefManagerTestCases

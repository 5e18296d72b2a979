/*
 * Pins down how the last transform lags behind the local one: a setter changes only the local
 * transform, and OnUpdate then copies it whole into the last one. A clone begins with both at
 * their defaults.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Entity.h"
#include "GameTransComponent.h"

namespace GameTransComponentTestCases {

using HalvornGame::GameTransComponent;
using Vec = Zudad::Vec2D<float>;

namespace {

TEST(GameTransComponentTest, LastTransformTrailsTheLocalOneByOneUpdate) {
    Zudad::Entity entity(1, "mover", nullptr);
    auto* transform = new GameTransComponent();
    entity.AddComponent(transform);
    entity.Load();
    transform->SetPosition({30, 40});
    // Wherever the entity was placed, the last position is the default until the first update.
    EXPECT_EQ(transform->GetLastPosition(), Vec(0, 0));
    EXPECT_EQ(transform->GetPosition(), Vec(30, 40));

    transform->OnUpdate(0.016f);
    EXPECT_EQ(transform->GetLastPosition(), Vec(30, 40));
    // Changed after the update, so only the local transform moves on: the last position stays at
    // 30, 40 until the next OnUpdate.
    transform->SetPosition({35, 38});
    transform->SetScale({2, 3});
    EXPECT_EQ(transform->GetLastPosition(), Vec(30, 40));

    transform->OnUpdate(0.016f);
    EXPECT_EQ(transform->GetLastTransform(), transform->GetLocalTransform());
    EXPECT_EQ(transform->GetLastTransform().scale, Vec(2, 3));
}

TEST(GameTransComponentTest, CloneStartsFromTheDefaultTransform) {
    GameTransComponent prototype;
    prototype.SetPosition({5, 6});
    // Gives the prototype a last transform other than the default, so a clone that copied it would
    // fail below.
    prototype.OnUpdate(0.016f);
    std::unique_ptr<Zudad::Component> copy(prototype.Clone());
    auto* transform = Zudad::Component::Cast<GameTransComponent>(copy.get());
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->GetLastTransform(), Zudad::Transform());
    EXPECT_EQ(transform->GetLocalTransform(), Zudad::Transform());
    EXPECT_TRUE(Zudad::Component::Cast<Zudad::TransformComponent>(copy.get()) != nullptr);
}

} // namespace

} // namespace GameTransComponentTestCases

/*
 * Takes the shipped pick-up templates through their kinds and checks what each switch leaves
 * behind. A test builds one entity, sets the kind on its AI component, then reads the look from
 * the visual and the rectangle from the physics component of that same entity, so the kind must be
 * set before either is read.
 */
#include <gtest/gtest.h>

#include "FlyStarAIComp.h"
#include "FlyStarVisualComp.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "PhysicsComponent.h"
#include "PropsAIComp.h"
#include "PropsVisualComp.h"
#include "ShippedContentFixture.h"

namespace PickupContentTestCases {

// The shipped "Props" and "FlyStar" templates and their sprite files: every power-up and fly-star
// kind has its look and a body, and the pick-up flash exists.

namespace {

class PickupContentTest : public contenttest::ShippedContentFixture {
protected:
    // Both comparisons are strict, so a rectangle collapsed to a line has no area: 0 to 40 across
    // but 10 to 10 down gives false.
    static bool HasArea(const Zudad::ORect<float>& r) { return r.right > r.left && r.bottom > r.top; }
};

TEST_F(PickupContentTest, EveryPowerUpItemHasItsFrameAndABody) {
    Zudad::Entity& item = FromTemplate("Props");
    auto* ai = item.GetComponent<HalvornGame::PropsAIComp>(Zudad::kFamilyAI);
    auto* visual = item.GetComponent<HalvornGame::PropsVisualComp>(HalvornGame::kFamilyNuboVisual);
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(visual, nullptr);
    ASSERT_NE(visual->GetEffectActor(), nullptr);
    EXPECT_NE(visual->GetEffectActor()->GetActor(), nullptr) << "get_item";
    // EXPECT lets the loop go on after a failure, so one run reports each type that lacks a frame
    // or a body.
    for (int32_t type = 0; type <= 6; ++type) {
        ai->SetPropsType(type);
        EXPECT_NE(visual->GetItemFrame()->GetFrame(), nullptr)
            << HalvornGame::PropsVisualComp::SGetPropsFrameName(type);
        EXPECT_TRUE(HasArea(item.GetComponent<HalvornGame::PhysicsComponent>(HalvornGame::kFamilyPhysicsRect)
                                ->GetBodyCollision()))
            << type;
    }
}

TEST_F(PickupContentTest, EveryFlyStarKindHasItsActionAndABody) {
    Zudad::Entity& star = FromTemplate("FlyStar");
    auto* ai = star.GetComponent<HalvornGame::FlyStarAIComp>(Zudad::kFamilyAI);
    auto* visual = star.GetComponent<HalvornGame::FlyStarVisualComp>(HalvornGame::kFamilyNuboVisual);
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(visual, nullptr);
    // Counts down with both ends included, which relies on FST_SHELL being the larger value; the
    // signed counter can step below FST_GOLD even if that is zero.
    for (int32_t kind = HalvornGame::FST_SHELL; kind >= HalvornGame::FST_GOLD; --kind) {
        ai->SetStarType(kind);
        EXPECT_NE(visual->GetActor()->GetActor(), nullptr)
            << HalvornGame::FlyStarVisualComp::SGetActionName(kind);
        EXPECT_TRUE(HasArea(star.GetComponent<HalvornGame::PhysicsComponent>(HalvornGame::kFamilyPhysicsRect)
                                ->GetBodyCollision()))
            << kind;
    }
}

} // namespace

} // namespace PickupContentTestCases

/*
 * Checks how PlayerPhyComp's body rectangle and its two extra rectangles shrink for a slide,
 * return afterwards, follow the entity's scale and move into world coordinates. Each test gets a
 * fresh manager, entity, transform and physics component from the fixture, changes the transform
 * or requests a slide, then reads the rectangles back. The expected values are computed from the
 * same constants the fixture passed in, so a change to those constants carries through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Entity.h"
#include "GameTransComponent.h"
#include "PhysicsManager.h"
#include "PlayerPhyComp.h"

namespace PlayerPhyCompTestCases {

using HalvornGame::GameTransComponent;
using HalvornGame::PhysicsManager;
using HalvornGame::PlayerPhyComp;
using Rect = Zudad::ORect<float>;

namespace {

// Compares edge by edge, so a failure names the edge that moved; a tolerance of 0 demands equal
// values.
void ExpectNear(const Rect& got, const Rect& want, float tolerance) {
    EXPECT_NEAR(got.left, want.left, tolerance);
    EXPECT_NEAR(got.top, want.top, tolerance);
    EXPECT_NEAR(got.right, want.right, tolerance);
    EXPECT_NEAR(got.bottom, want.bottom, tolerance);
}

class PlayerPhyTest : public ::testing::Test {
protected:
    // The manager exists before the physics component is created, and both components are attached
    // before Load.
    void SetUp() override {
        PhysicsManager::Create();
        mEntity = std::make_unique<Zudad::Entity>(1, "runner", nullptr);
        mTransform = new GameTransComponent();
        mEntity->AddComponent(mTransform);
        mPhy = new PlayerPhyComp();
        mEntity->AddComponent(mPhy);
        mEntity->Load();
        // Odd values, so that re-deriving them would round differently each time.
        mPhy->InitBodyCollision(kBody);
        mPhy->InitExtraBodyCollision(PlayerPhyComp::kExtraDead, kDead);
        mPhy->InitExtraBodyCollision(PlayerPhyComp::kExtraGetItem, kItem);
    }
    void TearDown() override {
        // The entity goes first, so its components are torn down while the manager still exists.
        mEntity.reset();
        PhysicsManager::DestroyInstance();
    }

    const Rect kBody{-22.3f, -104.7f, 22.1f, 0.3f};
    const Rect kDead{-16.1f, -96.9f, 16.7f, -6.3f};
    const Rect kItem{-30.9f, -112.1f, 30.3f, 0.7f};
    std::unique_ptr<Zudad::Entity> mEntity;
    // These two point at the components handed to mEntity; the fixture never deletes them itself.
    GameTransComponent* mTransform = nullptr;
    PlayerPhyComp* mPhy = nullptr;
};

TEST_F(PlayerPhyTest, TheSlideBodyKeepsTheFeetAndLowersTheTops) {
    // The manager is new for each test, so the first component gets id 1.
    EXPECT_EQ(mPhy->GetPhyID(), 1);
    mPhy->ReqSlideBody();
    // The height is 0.3 + 104.7 = 105, of which 35% is 36.75, so the top drops from -104.7 to
    // -36.45 while the bottom stays at 0.3.
    const float bodyTop = kBody.bottom - 0.35f * (kBody.bottom - kBody.top);
    ExpectNear(mPhy->GetBodyCollision(), {kBody.left, bodyTop, kBody.right, kBody.bottom}, 1e-4f);
    // The extras keep half their height instead: kDead is 90.6 high, so its top becomes -6.3 -
    // 45.3 = -51.6.
    ExpectNear(mPhy->GetExtraBodyCollision(0), {kDead.left, kDead.bottom - 0.5f * (kDead.bottom - kDead.top),
                                                kDead.right, kDead.bottom},
               1e-4f);
    ExpectNear(mPhy->GetExtraBodyCollision(1), {kItem.left, kItem.bottom - 0.5f * (kItem.bottom - kItem.top),
                                                kItem.right, kItem.bottom},
               1e-4f);
    // A second request while sliding changes nothing.
    mPhy->ReqSlideBody();
    EXPECT_NEAR(mPhy->GetBodyCollision().top, bodyTop, 1e-4f);
    EXPECT_FLOAT_EQ(mPhy->GetBodyFactor(), 0.35f);
    EXPECT_FLOAT_EQ(mPhy->GetExtraFactor(), 0.5f);
}

TEST_F(PlayerPhyTest, AThousandSlidesLeaveTheRectanglesWhereTheyWere) {
    // An error of only 0.00001 per round trip would add up to 0.01 here, ten times the tolerance
    // below.
    for (int i = 0; i < 1000; ++i) {
        mPhy->ReqSlideBody();
        mPhy->ResetNormalBody();
    }
    ExpectNear(mPhy->GetBodyCollision(), kBody, 1e-3f);
    ExpectNear(mPhy->GetExtraBodyCollision(0), kDead, 1e-3f);
    ExpectNear(mPhy->GetExtraBodyCollision(1), kItem, 1e-3f);
    EXPECT_FLOAT_EQ(mPhy->GetBodyFactor(), 1.0f);
    // A reset without a slide is a no-op.
    mPhy->ResetNormalBody();
    // With no tolerance, the body must equal its starting values exactly, even after the thousand
    // slides.
    ExpectNear(mPhy->GetBodyCollision(), kBody, 0.0f);
}

TEST_F(PlayerPhyTest, RectanglesFollowTheEntityScaleOnce) {
    // The global scale 2 times the invincible growth 1.71.
    mTransform->SetScale({3.42f, 3.42f});
    // The top becomes -104.7 * 3.42, about -358.07; applying the scale a second time would give
    // about -1224.6.
    ExpectNear(mPhy->GetBodyCollision(),
               {kBody.left * 3.42f, kBody.top * 3.42f, kBody.right * 3.42f, kBody.bottom * 3.42f}, 1e-3f);
    ExpectNear(mPhy->GetExtraBodyCollision(1),
               {kItem.left * 3.42f, kItem.top * 3.42f, kItem.right * 3.42f, kItem.bottom * 3.42f}, 1e-3f);
    // An x scale of exactly 1 leaves them as they are.
    mTransform->SetScale({1.0f, 2.0f});
    // Coming back from 3.42 to the exact values also shows that scaling leaves nothing behind in
    // the stored rectangle.
    ExpectNear(mPhy->GetBodyCollision(), kBody, 0.0f);
}

TEST_F(PlayerPhyTest, ExtraWorldRectangleAndItsSweep) {
    mTransform->SetPosition({100.0f, 400.0f});
    mTransform->OnUpdate(0.016f); // the last position is now (100, 400)
    mTransform->SetPosition({110.0f, 380.0f});
    // Unswept, only the current position counts: the left edge is 110 - 16.1 = 93.9 and the bottom
    // 380 - 6.3 = 373.7.
    ExpectNear(mPhy->GetExtraPhyCollision(0, false),
               {110.0f + kDead.left, 380.0f + kDead.top, 110.0f + kDead.right, 380.0f + kDead.bottom}, 1e-4f);
    // Swept, the result encloses the rectangle at both positions: left and top come from the
    // smaller coordinates (83.9 and 283.1), right and bottom from the larger (126.7 and 393.7).
    ExpectNear(mPhy->GetExtraPhyCollision(0, true),
               {100.0f + kDead.left, 380.0f + kDead.top, 110.0f + kDead.right, 400.0f + kDead.bottom}, 1e-4f);
    // Out-of-range indexes are refused and read as zero.
    mPhy->InitExtraBodyCollision(2, kBody);
    mPhy->InitExtraBodyCollision(-1, kBody);
    EXPECT_EQ(mPhy->GetExtraBodyCollision(2), Rect());
    EXPECT_EQ(mPhy->GetExtraBodyCollision(-1), Rect());
}

} // namespace

} // namespace PlayerPhyCompTestCases

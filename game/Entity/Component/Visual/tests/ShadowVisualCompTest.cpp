#include <gtest/gtest.h>

#include <json/json.h>

#include "../../tests/ShippedContentFixture.h"
#include "Entity.h"
#include "Event.h"
#include "NP2DSActor.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NPVector3.h"
#include "PlayerManager.h"
#include "SceneSpawnAIComp.h"
#include "ShadowVisualComp.h"
#include "TestSupport.h"
#include "TransformComponent.h"

namespace ShadowVisualCompTestCases {

namespace {

using HalvornGame::ShadowVisualComp;

// A course streamer that reports a fixed ground under everyone.
class GroundStreamer : public HalvornGame::SceneSpawnAIComp {
public:
    // All three owners get the same answer, so the shadow type under test does not change the
    // expected height.
    bool GetPlayerBottomGroundPos(float& out) const override { return Report(out); }
    bool GetPetBottomGroundPos(float& out) const override { return Report(out); }
    bool GetThiefBottonGroundPos(float& out) const override { return Report(out); }

    // Tests may change this between updates; the next query gives the new answer.
    bool hasGround = true;
    float ground = 300.0f;

private:
    // Leaves the out value untouched when there is no ground, so a caller must look at the result
    // before using it.
    bool Report(float& out) const {
        if (hasGround) {
            out = ground;
        }
        return hasGround;
    }
};

class ShadowVisualCompTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates the actor file manager only when none exists and remembers that, so TearDown
        // shuts down just what this fixture made.
        if (NP2DSActorFileMgr::sInstance == nullptr) {
            NP2DSActorFileMgr::Init();
            mOwnsActors = true;
        }
        mStreamer = new GroundStreamer();
        ASSERT_TRUE(mSpawner.AddComponent(mStreamer));
        // An empty description names no sprite file, so the shadow starts with no file and nothing
        // to show.
        Json::Value description(Json::objectValue);
        mShadow.OnCreate(&description);
    }
    void TearDown() override {
        if (mOwnsActors) {
            NP2DSActorFileMgr::ShutDown();
        }
    }

    const NPVector3& Scale() const { return mShadow.GetNode()->GetLocalTransform().GetScale(); }
    bool Shown() const { return mShadow.GetNode()->IsVisible(); }

    testsupport::FileSandbox mSandbox;
    bool mOwnsActors = false;
    // Declared before the shadow, so it is destroyed after it; the shadow keeps a pointer to the
    // streamer this entity owns.
    Zudad::Entity mSpawner{7, "Spawner", nullptr};
    GroundStreamer* mStreamer = nullptr; // owned by the spawner
    ShadowVisualComp mShadow;
};

TEST_F(ShadowVisualCompTest, StartsInertWithAnEmptyHiddenActor) {
    // The node exists even without an animation, so callers can read its transform and visibility
    // from the start.
    ASSERT_NE(dynamic_cast<NP2DSActorRef*>(mShadow.GetNode()), nullptr);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(mShadow.GetSpriteFileID(), ShadowVisualComp::kNoFile);
    EXPECT_EQ(mShadow.GetShadowType(), HalvornGame::SHADOW_NONE);
    // An update before Init has no streamer to ask and must leave the shadow hidden.
    mShadow.OnUpdate(0.016f);
    EXPECT_FALSE(Shown());
}

// The shadow sits on the ground and shrinks by 0.15 % per pixel of the owner's height; an owner
// slightly below the ground counts as on it, one far below has no shadow.
TEST_F(ShadowVisualCompTest, TheOwnersHeightScalesTheShadow) {
    mShadow.Init(HalvornGame::SHADOW_PLAYER, &mSpawner);
    ASSERT_EQ(mShadow.GetCourseStreamer(), mStreamer);
    // Reads the ground once and keeps it as 300. The cases below pass an owner position directly
    // and are measured against that stored height.
    mShadow.UpdateCurShadow();
    ASSERT_TRUE(Shown());
    EXPECT_FLOAT_EQ(mShadow.GetGroundHeight(), 300.0f);
    EXPECT_FLOAT_EQ(mShadow.GetNode()->GetLocalTransform().GetTranslation().y, 300.0f);

    struct Case {
        float ownerY;
        float scale;
        float expectX;
        float expectY;
    };
    // The factor is 1 - 0.0015 * height. An owner at y 280 is 20 above the ground: 1 - 0.03 =
    // 0.97; at y 100 it is 200 above: 1 - 0.3 = 0.7. In the last case only x takes the owner's
    // scale, -2 * 0.97 = -1.94, while y stays 0.97.
    const Case cases[] = {
        {280.0f, 1.0f, 0.97f, 0.97f},  // 20 above
        {300.0f, 1.0f, 1.0f, 1.0f},    // on the ground
        {310.0f, 1.0f, 1.0f, 1.0f},    // 10 below: full size
        {100.0f, 1.0f, 0.7f, 0.7f},    // 200 above
        {280.0f, -2.0f, -1.94f, 0.97f} // the runner's x scale carries over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownerY);
        mShadow.UpdateShadowScale(Zudad::Vec2D<float>(50.0f, c.ownerY), c.scale);
        EXPECT_TRUE(Shown());
        EXPECT_NEAR(Scale().x, c.expectX, 1e-5f);
        EXPECT_NEAR(Scale().y, c.expectY, 1e-5f);
    }
    // 30 below: hidden, the scale left as it was.
    mShadow.UpdateShadowScale(Zudad::Vec2D<float>(50.0f, 330.0f), 1.0f);
    EXPECT_FALSE(Shown());
    // This is the factor of the last case, 280 against 300, so hiding did not recompute the scale.
    EXPECT_NEAR(Scale().y, 0.97f, 1e-5f);
}

TEST_F(ShadowVisualCompTest, NoGroundHidesTheShadow) {
    mShadow.Init(HalvornGame::SHADOW_PET, &mSpawner);
    mShadow.UpdateCurShadow();
    EXPECT_TRUE(Shown());
    mStreamer->hasGround = false;
    // The update asks the streamer again, notices the lost ground and hides the shadow, yet the
    // last known height stays at 300.
    mShadow.OnUpdate(0.016f);
    EXPECT_FALSE(Shown());
    EXPECT_FLOAT_EQ(mShadow.GetGroundHeight(), 300.0f);

    // A spawner without a course streamer leaves the shadow as it is.
    Zudad::Entity bare(8, "Bare", nullptr);
    // A second Init replaces the streamer, here with null, rather than keeping the old one.
    mShadow.Init(HalvornGame::SHADOW_PET, &bare);
    EXPECT_EQ(mShadow.GetCourseStreamer(), nullptr);
    mShadow.UpdateCurShadow();
    // Still hidden from the lost ground: without a streamer the update neither shows nor moves
    // anything.
    EXPECT_FALSE(Shown());
}

TEST_F(ShadowVisualCompTest, TheRunnersFormSwitchesItsShadow) {
    mShadow.Init(HalvornGame::SHADOW_PLAYER, &mSpawner);
    int32_t mounted = 1;
    int32_t dismounted = 0;
    // The mount event points at a number that tells whether the runner is mounted, so that number
    // must outlive the event. The on-foot event carries no data.
    Zudad::Event mount(10, 130, &mounted);
    Zudad::Event stayOnFoot(10, 130, &dismounted);
    Zudad::Event onFoot(10, 129);
    // A zero in the mount event means the runner did not mount, and the player shadow has to stay.
    mShadow.OnEvent(&stayOnFoot);
    EXPECT_EQ(mShadow.GetShadowType(), HalvornGame::SHADOW_PLAYER);
    mShadow.OnEvent(&mount);
    EXPECT_EQ(mShadow.GetShadowType(), HalvornGame::SHADOW_MOUNT);
    mShadow.OnEvent(&onFoot);
    EXPECT_EQ(mShadow.GetShadowType(), HalvornGame::SHADOW_PLAYER);

    // The pet's and the box's shadows keep their type.
    for (int32_t type : {HalvornGame::SHADOW_PET, HalvornGame::SHADOW_THIEF}) {
        // Set directly, without Init. Both form events follow, and neither may turn the type into
        // a mount or player shadow.
        mShadow.SwitchType(type);
        mShadow.OnEvent(&mount);
        mShadow.OnEvent(&onFoot);
        EXPECT_EQ(mShadow.GetShadowType(), type);
    }
}

// The runner's shadow sits on the ground under the runner the player service reports, wherever it
// runs, and takes the runner's x scale (a mirrored runner mirrors it).
TEST_F(ShadowVisualCompTest, TheRunnersShadowFollowsTheRunner) {
    HalvornGame::PlayerManager::Create();
    Zudad::Entity runner(9, "Runner", nullptr);
    auto* transform = new Zudad::TransformComponent();
    ASSERT_TRUE(runner.AddComponent(transform));
    // The shadow finds the runner through the player service, so the runner must be registered
    // before the first update.
    HalvornGame::PlayerManager::self->SwitchUseCharactor(&runner);
    mShadow.Init(HalvornGame::SHADOW_PLAYER, &mSpawner);

    struct Case {
        float x;
        float y;
        float scaleX;
    };
    for (const Case& c :
         {Case{250.0f, 200.0f, 1.0f}, Case{1730.5f, 300.0f, 1.0f}, Case{4000.0f, 100.0f, -1.5f}}) {
        SCOPED_TRACE(c.x);
        // Only the transform is changed; the update has to pick up the new position and scale by
        // itself.
        transform->SetPosition(Zudad::Vec2D<float>(c.x, c.y));
        transform->SetScale(Zudad::Vec2D<float>(c.scaleX, 1.0f));
        mShadow.OnUpdate(0.016f);
        ASSERT_TRUE(Shown());
        const NPVector3& at = mShadow.GetNode()->GetLocalTransform().GetTranslation();
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.y, 300.0f) << "on the ground, not under the runner's feet";
        // For y 200 this gives 1 - 0.15 = 0.85. For y 100 it gives 0.7, and with the mirrored
        // scale the x value is -1.5 * 0.7 = -1.05.
        const float factor = 1.0f - 0.0015f * (300.0f - c.y);
        EXPECT_NEAR(Scale().x, c.scaleX * factor, 1e-5f);
        EXPECT_NEAR(Scale().y, factor, 1e-5f);
    }
    // The runner is a local of this test, so the service lets go of it before either is destroyed.
    HalvornGame::PlayerManager::self->SwitchUseCharactor(nullptr);
    HalvornGame::PlayerManager::DestroyInstance();
}

// The shipped "Shadow" entity finds an animation for every kind of owner in the effect file, and
// plays it.
class ShippedShadowTest : public contenttest::ShippedContentFixture {};

TEST_F(ShippedShadowTest, EveryShadowTypeHasItsAnimation) {
    Zudad::Entity& entity = FromTemplate("Shadow");
    auto* shadow = entity.GetComponent<ShadowVisualComp>(HalvornGame::kFamilyNuboVisual);
    ASSERT_NE(shadow, nullptr);
    const struct {
        int32_t type;
        const char* name;
    } cases[] = {{HalvornGame::SHADOW_PLAYER, "Shadow_role"},
                 {HalvornGame::SHADOW_MOUNT, "Shadow_mounts"},
                 {HalvornGame::SHADOW_PET, "Shadow_pet"},
                 {HalvornGame::SHADOW_THIEF, "Shadow_box"}};
    for (const auto& c : cases) {
        // Switching the type is enough to pick the animation and start it; no spawner, ground or
        // update is involved.
        shadow->SwitchType(c.type);
        auto* actor = dynamic_cast<NP2DSActorRef*>(shadow->GetNode());
        ASSERT_NE(actor, nullptr);
        // Stops the test here for a type without an animation, since the next line reads the name
        // through this pointer.
        ASSERT_NE(actor->GetActor(), nullptr) << c.name;
        EXPECT_EQ(actor->GetActor()->GetName(), c.name);
        EXPECT_TRUE(actor->mPlaying) << c.name;
    }
}

} // namespace

} // namespace ShadowVisualCompTestCases

/*
 * Takes falling aerolites and ice awls through their states by moving the camera or the character
 * and calling OnUpdate by hand. An aerolite goes from waiting through warning and falling to
 * finished, at most one step for each update, and a sprint or a screen clear can end it early.
 * SoundLog sits in the entity as its audio component and writes the sounds it is handed into the
 * fixture's mSounds, which tests clear when they want to look at one phase alone. Dodged meteors
 * are counted in ConfigCenter, which is why the fixture creates it for each test.
 */
#include <gtest/gtest.h>

#include "AeroPhyComp.h"
#include "AeroliteAIComp.h"
#include "AeroliteVisualComp.h"
#include "ConfigCenter.h"
#include "CourseObjectFixture.h"
#include "DailyTaskModel.h"
#include "IceAwlAIComp.h"
#include "IceAwlPhyComp.h"
#include "IceAwlVisualComp.h"
#include "NP2DSActorRef.h"

namespace HazardTestCases {

using namespace HalvornGame;
using courseobjects::CourseObjectFixture;

namespace {

// Records the sound events (205 to 210) an object's AI hands its own audio component.
class SoundLog : public Zudad::Component {
public:
    // The list belongs to the fixture and is only borrowed, so it must outlive the component.
    // Clones write into the same list.
    explicit SoundLog(std::vector<int32_t>* ids) : mIds(ids) {}
    void OnEvent(Zudad::Event* event) override {
        // Just the id is compared, not the category. Other events are dropped, so the expected
        // lists contain nothing but sounds.
        if (event->mId >= 205 && event->mId <= 210) {
            mIds->push_back(event->mId);
        }
    }
    Zudad::Component* Clone() const override { return new SoundLog(mIds); }
    int32_t GetFamily() const override { return kFamilyAudio; }

private:
    std::vector<int32_t>* mIds;
};

class HazardTest : public CourseObjectFixture {
protected:
    void SetUp() override {
        CourseObjectFixture::SetUp();
        // Created after the base set-up and destroyed before the base tear-down, so the two are
        // undone in reverse order.
        ConfigCenter::Create();
        ConfigCenter::self->Init();
    }
    void TearDown() override {
        ConfigCenter::DestroyInstance();
        CourseObjectFixture::TearDown();
    }
    // Reads report task 1, the value that rises by one when a meteor is dodged.
    static uint32_t Dodged() { return ConfigCenter::self->GetDailyTaskModel()->GetReportTaskValue(1); }

    struct Aerolite {
        Zudad::Entity* entity;
        AeroliteAIComp* ai;
        AeroliteVisualComp* visual;
    };

    // An aerolite whose target is (gx, 200), as the course streamer places it.
    Aerolite MakeAerolite(float gx, const char* falling = "1000") {
        auto* ai = new AeroliteAIComp();
        auto* visual = new AeroliteVisualComp();
        Json::Value settings;
        // The settings are texts, which is what lets a test pass "nonsense" as the falling
        // distance.
        settings["WarningDistance"] = "1000";
        settings["FallingDistance"] = falling;
        // A negative speed moves the meteor to the left: half a second takes it from 3000 to 2950.
        settings["Speed"] = "-100";
        Json::Value look;
        look["Layer"] = "2";
        Zudad::Entity* entity = MakeObject({{ai, settings},
                                            {new AeroPhyComp(), Json::Value()},
                                            {visual, look},
                                            {new SoundLog(&mSounds), Json::Value()}},
                                           gx, 200.0f);
        // The target is kept apart from the entity's position, because during the warning the
        // entity rides along with the camera and has to find its way back afterwards.
        ai->SetAerolitePos(Zudad::Vec2D<float>(gx, 200.0f));
        return {entity, ai, visual};
    }

    std::vector<int32_t> mSounds;
};

TEST_F(HazardTest, AeroliteWarnsUnder1960AheadAndFallsUnder960WhateverFallingDistanceSays) {
    for (const char* falling : {"1000", "5000", "nonsense"}) {
        mSounds.clear();
        Aerolite a = MakeAerolite(3000.0f, falling);
        // The warning distance is the configured 1000 plus 960, the width of one screen. The
        // falling distance stays 960 for all three texts.
        EXPECT_FLOAT_EQ(a.ai->GetWarningDistance(), 1960.0f);
        EXPECT_FLOAT_EQ(a.ai->GetFallingDistance(), 960.0f);
        EXPECT_FALSE(a.ai->IsCollidable());
        SetCameraX(1040.0f); // exactly 1960 ahead
        a.ai->OnUpdate(0.016f);
        EXPECT_EQ(a.ai->GetState(), AEROLITE_WAITING) << falling;
        // The target is now 1959 ahead. Both limits are strict, so the exact distance tried just
        // before still leaves the state alone.
        SetCameraX(1041.0f);
        a.ai->OnUpdate(0.016f);
        ASSERT_EQ(a.ai->GetState(), AEROLITE_WARNING) << falling;
        EXPECT_TRUE(a.visual->GetWarningActor()->mPlaying);
        // The marker rides the right edge at the target's height.
        EXPECT_FLOAT_EQ(SceneObjectParts::Position(a.entity).x, 1041.0f + 960.0f);
        EXPECT_FLOAT_EQ(SceneObjectParts::Position(a.entity).y, 200.0f);
        // The marker has to follow the camera on later updates too, not just on the one that
        // started the warning: 1500 + 960 = 2460.
        SetCameraX(1500.0f);
        a.ai->OnUpdate(0.016f);
        EXPECT_FLOAT_EQ(SceneObjectParts::Position(a.entity).x, 2460.0f);
        SetCameraX(2040.0f); // exactly 960 ahead
        a.ai->OnUpdate(0.016f);
        EXPECT_EQ(a.ai->GetState(), AEROLITE_WARNING) << falling;
        SetCameraX(2041.0f);
        a.ai->OnUpdate(0.016f);
        ASSERT_EQ(a.ai->GetState(), AEROLITE_FALLING) << falling;
        EXPECT_TRUE(a.ai->IsCollidable());
        // The marker would stand at 2041 + 960 = 3001 by now. The fall starts from the target
        // itself, so the entity is moved back to 3000.
        EXPECT_FLOAT_EQ(SceneObjectParts::Position(a.entity).x, 3000.0f);
        EXPECT_FALSE(a.visual->GetWarningActor()->mPlaying);
        EXPECT_TRUE(a.visual->GetFallingActor()->mPlaying);
        // The body is the light meteor's "Body" (frame 11).
        EXPECT_FLOAT_EQ(SceneObjectParts::Physics(a.entity)->GetBodyCollision().right, 21.0f);
        a.ai->OnUpdate(0.5f);
        EXPECT_FLOAT_EQ(SceneObjectParts::Position(a.entity).x, 2950.0f);
        // One sound for the warning and one for the fall, although the warning lasted several
        // updates.
        EXPECT_EQ(mSounds, (std::vector<int32_t>{205, 206})) << falling;
    }
}

TEST_F(HazardTest, AnAeroliteWhoseWarningFallsInASprintNeverShowsUp) {
    Aerolite a = MakeAerolite(3000.0f);
    // The sprint is on when the target comes 1900 ahead, inside the warning distance, so the
    // aerolite goes straight to finished.
    mFactors.sprinting = true;
    SetCameraX(1100.0f);
    a.ai->OnUpdate(0.016f);
    EXPECT_EQ(a.ai->GetState(), AEROLITE_FINISHED);
    mFactors.sprinting = false;
    // These positions cover the warning range, the falling range and a camera well past the
    // target. Ending the sprint must not revive the aerolite, and passing it must not count as a
    // dodge.
    for (float cx : {2100.0f, 2500.0f, 3100.0f}) {
        SetCameraX(cx);
        a.ai->OnUpdate(0.016f);
        EXPECT_EQ(a.ai->GetState(), AEROLITE_FINISHED);
        EXPECT_FALSE(a.ai->IsCollidable());
    }
    EXPECT_TRUE(mSounds.empty());
    EXPECT_EQ(Dodged(), 0u);
}

TEST_F(HazardTest, AFallingAeroliteCountsAsDodgedOnlyOnceTheCameraIsItsWidthPastTheTarget) {
    Aerolite a = MakeAerolite(3000.0f);
    SetCameraX(1100.0f);
    a.ai->OnUpdate(0.016f);
    // The warning and the fall take separate updates, so the camera stops once in each range.
    SetCameraX(2100.0f);
    a.ai->OnUpdate(0.016f);
    ASSERT_EQ(a.ai->GetState(), AEROLITE_FALLING);
    // The light meteor's frame is 40 wide.
    const float width = a.ai->GetWidth();
    EXPECT_FLOAT_EQ(width, 40.0f);
    // The limit is 3000 + 40 = 3040, measured from the target and not from the moving meteor.
    // Standing exactly on it is not enough; one pixel further finishes the fall and counts the
    // dodge.
    SetCameraX(3000.0f + width);
    a.ai->OnUpdate(0.016f);
    EXPECT_EQ(a.ai->GetState(), AEROLITE_FALLING);
    EXPECT_EQ(Dodged(), 0u);
    SetCameraX(3000.0f + width + 1.0f);
    a.ai->OnUpdate(0.016f);
    EXPECT_EQ(a.ai->GetState(), AEROLITE_FINISHED);
    EXPECT_EQ(Dodged(), 1u);
}

TEST_F(HazardTest, AScreenClearRemovesTheWarningSilentlyAndSmashesAFallingMeteor) {
    Aerolite warned = MakeAerolite(3000.0f);
    SetCameraX(1100.0f);
    warned.ai->OnUpdate(0.016f);
    // The warning has just played its own sound. Without clearing, the check for silence below
    // would find it.
    mSounds.clear();
    Send(warned.entity, 10, 120);
    EXPECT_EQ(warned.ai->GetState(), AEROLITE_FINISHED);
    EXPECT_FALSE(warned.visual->GetWarningActor()->mPlaying);
    EXPECT_FALSE(warned.visual->GetBreakActor()->mPlaying);
    EXPECT_TRUE(mSounds.empty());

    Aerolite falling = MakeAerolite(2500.0f);
    SetCameraX(1600.0f);
    // At 900 ahead both distances are already met, but an update moves the state on by one step
    // only, so two are needed to reach the fall.
    falling.ai->OnUpdate(0.016f);
    falling.ai->OnUpdate(0.016f);
    ASSERT_EQ(falling.ai->GetState(), AEROLITE_FALLING);
    mSounds.clear();
    Send(falling.entity, 10, 120);
    EXPECT_EQ(falling.ai->GetState(), AEROLITE_FINISHED);
    EXPECT_TRUE(falling.visual->GetBreakActor()->mPlaying);
    EXPECT_EQ(mSounds, std::vector<int32_t>{207});
    // A smashed meteor is not counted as dodged, and it hides once the smash has played out.
    SetCameraX(4000.0f);
    falling.ai->OnUpdate(0.016f);
    EXPECT_EQ(Dodged(), 0u);
    // Category 10 with id 12 reports that an actor has played to its end. The actor travels as the
    // payload so that the visual can tell which of its actors is meant.
    Send(falling.entity, 10, 12, falling.visual->GetBreakActor());
    EXPECT_FALSE(falling.visual->GetNode()->IsVisible());
    // Pooled, it waits again.
    falling.entity->OnRemove(false);
    EXPECT_EQ(falling.ai->GetState(), AEROLITE_WAITING);
    EXPECT_FLOAT_EQ(falling.ai->GetTargetPos().x, 0.0f);
}

TEST_F(HazardTest, AnIceAwlAppearsWithinItsDistanceOnceAndIsCollidableThroughout) {
    struct Case {
        const char* distance;
        float charactorX;
        bool appears;
    };
    // The awl stands at x 1000; "AppearDistance" 0 needs the character past it.
    const Case cases[] = {
        {"300", 699.0f, false}, {"300", 700.0f, false}, {"300", 701.0f, true},
        {"0", 1000.0f, false},  {"0", 1000.5f, true},   {nullptr, 1001.0f, true},
    };
    // At 700 the character is exactly 300 away, which does not trigger the awl; at 701 it is 299
    // away and does. A missing distance is tried with the character one pixel past the awl, where
    // it appears just as it does for 0.
    for (const Case& c : cases) {
        MakeCharactor(c.charactorX);
        auto* ai = new IceAwlAIComp();
        auto* visual = new IceAwlVisualComp();
        Json::Value settings;
        if (c.distance != nullptr) {
            settings["AppearDistance"] = c.distance;
        }
        Json::Value look;
        look["ResPath"] = "Action/Test/";
        look["CommonResFile"] = "Common.npAction";
        // The list is shared by all cases, so the sound of an earlier awl has to go first.
        mSounds.clear();
        Zudad::Entity* awl = MakeObject({{ai, settings},
                                         {new IceAwlPhyComp(), Json::Value()},
                                         {visual, look},
                                         {new SoundLog(&mSounds), Json::Value()}},
                                        1000.0f, 300.0f);
        EXPECT_TRUE(ai->IsCollidable());
        EXPECT_FALSE(visual->GetNode()->IsVisible());
        ai->OnUpdate(0.016f);
        // The second update shows that an awl that has already appeared does not play its sound
        // again.
        ai->OnUpdate(0.016f);
        const std::string name = std::string(c.distance != nullptr ? c.distance : "missing") + " at " +
                                 std::to_string(c.charactorX);
        EXPECT_EQ(ai->HasAppeared(), c.appears) << name;
        EXPECT_EQ(visual->GetNode()->IsVisible(), c.appears) << name;
        EXPECT_EQ(mSounds, c.appears ? std::vector<int32_t>{210} : std::vector<int32_t>{}) << name;
        EXPECT_TRUE(ai->IsCollidable()) << name;
        if (c.appears) {
            EXPECT_TRUE(visual->GetAppearActor()->mPlaying);
            // The end of the appearing animation is what starts the idle one.
            Send(awl, 10, 12, visual->GetAppearActor());
            EXPECT_TRUE(visual->GetIdleActor()->mPlaying);
        }
    }
}

TEST_F(HazardTest, ChurchIceAwlsBeyondTheThemeSwitchUseTheChurchActors) {
    // Style and switch are set before the awls are made, because the visual chooses its file by
    // them and by the awl's x.
    Run().SetGameStyle(GAME_STYLE_CHURCH);
    Run().countedCourseDistance = 500;
    Json::Value look;
    look["ResPath"] = "Action/Test/";
    look["CommonResFile"] = "Common.npAction";
    look["ChurchResFile"] = "Church.npAction";
    // One pixel before the switch and exactly on it: the switch point itself belongs to the church
    // side.
    for (float x : {499.0f, 500.0f}) {
        auto* visual = new IceAwlVisualComp();
        MakeObject(
            {{new IceAwlAIComp(), Json::Value()}, {new IceAwlPhyComp(), Json::Value()}, {visual, look}}, x,
            0.0f);
        EXPECT_EQ(visual->GetIdleActor()->GetActorFileID(),
                  x < 500.0f ? ActorID("Common.npAction") : ActorID("Church.npAction"))
            << x;
        // Both files give the same bounding, so changing the theme leaves the awl's size as it
        // was.
        EXPECT_EQ(visual->GetBounding(), Zudad::ORect<float>(0.0f, 0.0f, 57.0f, 99.0f));
    }
}

} // namespace

} // namespace HazardTestCases

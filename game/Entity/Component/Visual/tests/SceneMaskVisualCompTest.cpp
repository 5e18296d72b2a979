// The scene masks: each kind answers only its own triggers, fades in, posts its pending event once
// the screen is covered, fades out, follows the view while fading and returns to idle on a reset.

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "SceneMaskVisualComp.h"
#include "SurroundEffectDefs.h"
#include "TransformComponent.h"
#include "VisualFixture.h"

namespace SceneMaskVisualCompTestCases {

using HalvornGame::SceneMaskVisualComp;

namespace {

// Four-frame fades of the fixture's "Square" (10 ms a frame).
constexpr const char* kFades = R"(<ActorList>
<Actor ID="0" Name="Bonus_Fade_in"><LayerList><Layer Name="Fill"><FrameRef Resfile="50" Frameid="0"><Time>0</Time></FrameRef><FrameRef Resfile="50" Frameid="0"><Time>4</Time></FrameRef></Layer></LayerList></Actor>
<Actor ID="1" Name="Bonus_Fade_out"><LayerList><Layer Name="Fill"><FrameRef Resfile="50" Frameid="0"><Time>0</Time></FrameRef><FrameRef Resfile="50" Frameid="0"><Time>4</Time></FrameRef></Layer></LayerList></Actor>
<Actor ID="2" Name="Hole_Fade_in"><LayerList><Layer Name="Fill"><FrameRef Resfile="50" Frameid="0"><Time>0</Time></FrameRef><FrameRef Resfile="50" Frameid="0"><Time>4</Time></FrameRef></Layer></LayerList></Actor>
<Actor ID="3" Name="Hole_Fade_out"><LayerList><Layer Name="Fill"><FrameRef Resfile="50" Frameid="0"><Time>0</Time></FrameRef><FrameRef Resfile="50" Frameid="0"><Time>4</Time></FrameRef></Layer></LayerList></Actor>
</ActorList>)";

// What the entity manager broadcast: ids and the effect requests of 10/154.
class Broadcasts : public Zudad::Component {
public:
    // Keeps category 10 only, in order of arrival, so a test can compare the whole list and so
    // also prove that nothing else was posted.
    void OnEvent(Zudad::Event* event) override {
        if (event->mCategory != 10) {
            return;
        }
        ids.push_back(event->mId);
        // The request is copied, because the event only points at it and the sender may drop it
        // after the call. A request without data still leaves its id in the list.
        if (event->mId == SceneMaskVisualComp::kEventSurroundEffect && event->mData != nullptr) {
            effects.push_back(*static_cast<const HalvornGame::SurroundEffectReqData*>(event->mData));
        }
    }
    // A clone starts with empty lists; what was heard so far is not carried over.
    Zudad::Component* Clone() const override { return new Broadcasts(); }
    int32_t GetFamily() const override { return 7; }
    // Tests clear this list between stages to look at one stage alone. The effects list is not
    // cleared with it.
    std::vector<int32_t> ids;
    std::vector<HalvornGame::SurroundEffectReqData> effects;
};

// Places a listening entity in the entity manager and builds masks next to it, so a test triggers
// a mask directly and reads what the mask posted from the listener.
class SceneMaskTest : public visualtest::VisualFixture {
protected:
    void SetUp() override {
        VisualFixture::SetUp();
        mSandbox->Bundle().Write("Action/Effect/Mask.npAction", kFades);
        // A valid list with no actors in it, for the mask that finds neither of its fades.
        mSandbox->Bundle().Write("Action/Effect/Empty.npAction", "<ActorList></ActorList>");
        NP2DSActorFileMgr::sInstance->AddFile(70, "Action/Effect/", "Mask.npAction");
        NP2DSActorFileMgr::sInstance->AddFile(71, "Action/Effect/", "Empty.npAction");
        // The manager has to exist before the listener, which takes its id from it and is then
        // added to it.
        Zudad::Singleton<Zudad::EntityManager>::Create();
        auto heard =
            std::make_unique<Zudad::Entity>(Zudad::EntityManager::self->GenerateEntityID(), "heard", nullptr);
        mHeard = new Broadcasts();
        heard->AddComponent(mHeard);
        // The manager takes the entity over here. The raw mHeard pointer stays usable until
        // TearDown destroys the manager.
        ASSERT_TRUE(Zudad::EntityManager::self->AddEntity(heard.release()));
    }
    void TearDown() override {
        // The masks go before the entity manager, since they post their events through it.
        mEntities.clear();
        Zudad::Singleton<Zudad::EntityManager>::DestroyInstance();
        VisualFixture::TearDown();
    }

    // Builds a mask from one of the two registered files. Send and Position act on the mask made
    // last, so a test that makes a second one no longer reaches the first through them.
    SceneMaskVisualComp* MakeMask(bool bonus, const char* file = "Mask.npAction") {
        Json::Value settings;
        settings["ResPath"] = "Action/Effect/";
        settings["ResFile"] = file;
        mMade = Make<SceneMaskVisualComp>(static_cast<uint32_t>(mEntities.size() + 1), settings);
        auto* mask = static_cast<SceneMaskVisualComp*>(mMade.visual);
        // The kind is not part of the settings and has to be set after creation, before the first
        // trigger is sent.
        mask->SetIsBonusMask(bonus);
        return mask;
    }
    void Send(int32_t id) {
        // The trigger goes straight to the mask's entity and not through the entity manager, so
        // the listener hears only what the mask itself posts.
        Zudad::Event event(10, id, nullptr);
        mMade.entity->OnEvent(&event);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // One step is 10 ms, the length of one animation frame, so the count given is also the
            // number of frames played.
            Manager().Update(0.01f);
        }
    }
    Zudad::Vec2D<float> Position() const {
        return mMade.entity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
            ->GetLocalTransform()
            .position;
    }

    Made mMade{};
    // Owned by the listening entity, not by the fixture.
    Broadcasts* mHeard = nullptr;
};

// Follows one bonus mask through entering and leaving the level. The order matters: speed lines at
// the trigger, the jump once the screen is covered, and the reveal only when the second fade has
// ended.
TEST_F(SceneMaskTest, TheBonusMaskFadesInPostsTheJumpThenFadesOutAndReportsTheReveal) {
    SceneMaskVisualComp* mask = MakeMask(true);
    EXPECT_EQ(mask->GetSubLayer(), SceneMaskVisualComp::kMaskSubLayer);
    ASSERT_NE(mask->GetFadeIn(), nullptr);
    EXPECT_FALSE(mask->GetFadeIn()->IsVisible());
    EXPECT_EQ(mask->GetFadeIn()->GetLocalTrans(), NPVector3(SceneMaskVisualComp::kActorX, 0.0f, 0.0f));
    EXPECT_EQ(mask->GetFadeOut()->GetLocalScale().x, SceneMaskVisualComp::kActorScale);

    Send(SceneMaskVisualComp::kEventFeverBegins);
    EXPECT_EQ(mask->GetState(), SceneMaskVisualComp::MASK_FADING_IN);
    EXPECT_TRUE(mask->GetFadeIn()->IsVisible());
    // The speed lines start with the fade: screen-local, looping.
    ASSERT_EQ(mHeard->effects.size(), 1u);
    EXPECT_EQ(mHeard->effects[0].type, HalvornGame::SURROUND_EFFECT_SPEED_LINE);
    EXPECT_TRUE(mHeard->effects[0].play);
    EXPECT_TRUE(mHeard->effects[0].loop);

    // Ten steps end inside the fade out: the jump has been posted exactly once and the second fade
    // is still showing. The next ten steps finish it.
    Frames(10);
    EXPECT_EQ(mHeard->ids, (std::vector<int32_t>{SceneMaskVisualComp::kEventSurroundEffect,
                                                 SceneMaskVisualComp::kEventBonusStart}));
    EXPECT_EQ(mask->GetState(), SceneMaskVisualComp::MASK_FADING_OUT);
    EXPECT_FALSE(mask->GetFadeIn()->IsVisible());
    EXPECT_TRUE(mask->GetFadeOut()->IsVisible());

    Frames(10);
    EXPECT_EQ(mHeard->ids.back(), SceneMaskVisualComp::kEventBonusRevealed);
    EXPECT_EQ(mask->GetState(), SceneMaskVisualComp::MASK_IDLE);
    EXPECT_FALSE(mask->GetFadeOut()->IsVisible());

    // Leaving the level: the end jump, no speed lines and no reveal report.
    mHeard->ids.clear();
    // With the list cleared, the single expected id also proves that leaving asks for no speed
    // lines and reports no reveal.
    Send(SceneMaskVisualComp::kEventBonusEndComing);
    Frames(20);
    EXPECT_EQ(mHeard->ids, std::vector<int32_t>{SceneMaskVisualComp::kEventBonusEnd});
}

TEST_F(SceneMaskTest, ASecondTriggerWhileFadingOnlyReplacesThePendingEvent) {
    SceneMaskVisualComp* mask = MakeMask(true);
    Send(SceneMaskVisualComp::kEventFeverBegins);
    Frames(2);
    // Taken two steps into the fade, so that a restart caused by the second trigger would show up
    // as a different frame time.
    const uint16_t frameTime = mask->GetFadeIn()->GetFrameTime();
    Send(SceneMaskVisualComp::kEventBonusEndComing);
    // The end jump takes the place of the start jump that was still waiting, so only the later of
    // the two is ever posted.
    EXPECT_EQ(mask->GetPendingEvent(), SceneMaskVisualComp::kEventBonusEnd);
    EXPECT_EQ(mask->GetState(), SceneMaskVisualComp::MASK_FADING_IN);
    EXPECT_EQ(mask->GetFadeIn()->GetFrameTime(), frameTime); // not restarted
    // Enough steps for what is left of the first fade and the whole of the second. The speed-line
    // request appears once in the list, so the second trigger did not add another.
    Frames(30);
    // The replaced event is posted, and a fade that did not open the level reports no reveal.
    EXPECT_EQ(mHeard->ids, (std::vector<int32_t>{SceneMaskVisualComp::kEventSurroundEffect,
                                                 SceneMaskVisualComp::kEventBonusEnd}));
    EXPECT_EQ(mask->GetState(), SceneMaskVisualComp::MASK_IDLE);
}

// Runs both kinds through the same script: the other kind's two triggers first, which must do
// nothing, then its own enter and leave.
TEST_F(SceneMaskTest, EachMaskAnswersOnlyItsOwnKindsTriggers) {
    struct Case {
        bool bonus;
        int32_t ignored[2];
        int32_t enter;
        int32_t leave;
        // The first event belongs to the enter trigger and the second to the leave trigger.
        int32_t posted[2];
    };
    const Case cases[] = {
        {true,
         {SceneMaskVisualComp::kEventBlackHoleEntered, SceneMaskVisualComp::kEventBlackHoleEndComing},
         SceneMaskVisualComp::kEventFeverBegins,
         SceneMaskVisualComp::kEventBonusEndComing,
         {SceneMaskVisualComp::kEventBonusStart, SceneMaskVisualComp::kEventBonusEnd}},
        {false,
         {SceneMaskVisualComp::kEventFeverBegins, SceneMaskVisualComp::kEventBonusEndComing},
         SceneMaskVisualComp::kEventBlackHoleEntered,
         SceneMaskVisualComp::kEventBlackHoleEndComing,
         {SceneMaskVisualComp::kEventBlackHoleStart, SceneMaskVisualComp::kEventBlackHoleEnd}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus);
        // The listener is shared by both cases, so the ids of the bonus case must be dropped
        // before the black hole case is compared.
        mHeard->ids.clear();
        SceneMaskVisualComp* mask = MakeMask(c.bonus);
        for (int32_t id : c.ignored) {
            Send(id);
            EXPECT_EQ(mask->GetState(), SceneMaskVisualComp::MASK_IDLE);
        }
        // Gives an ignored trigger time to show a late effect; an idle state right after sending
        // would not rule that out.
        Frames(20);
        EXPECT_TRUE(mHeard->ids.empty());

        Send(c.enter);
        Frames(20);
        Send(c.leave);
        Frames(20);
        // The bonus mask should give four ids: speed lines, start, revealed, end. The black hole
        // mask gives three, as it reports no reveal.
        std::vector<int32_t> expected{SceneMaskVisualComp::kEventSurroundEffect, c.posted[0]};
        if (c.bonus) {
            expected.push_back(SceneMaskVisualComp::kEventBonusRevealed);
        }
        expected.push_back(c.posted[1]);
        EXPECT_EQ(mHeard->ids, expected);
        EXPECT_EQ(mask->GetState(), SceneMaskVisualComp::MASK_IDLE);
    }
}

TEST_F(SceneMaskTest, TheMaskFollowsTheViewWhileFadingAndARunResetStopsIt) {
    SceneMaskVisualComp* mask = MakeMask(false);
    // The view moves while the mask is idle, and the mask must stay at zero until a fade starts.
    Manager().SetCameraOffset({2500.0f, -40.0f});
    Frames(1);
    EXPECT_EQ(Position().x, 0.0f); // idle: left where it is
    Send(SceneMaskVisualComp::kEventBlackHoleEntered);
    Frames(1);
    EXPECT_EQ(Position().x, 2500.0f);
    EXPECT_EQ(Position().y, -40.0f);
    // Moving the view again in mid-fade shows that the mask takes the offset on each step, not
    // just once at the start.
    Manager().SetCameraOffset({2600.0f, -40.0f});
    Frames(1);
    EXPECT_EQ(Position().x, 2600.0f);

    // The reset arrives two steps into the fade in, before the pending event has been posted.
    Send(HalvornGame::EVENT_RUN_RETRIED);
    EXPECT_EQ(mask->GetState(), SceneMaskVisualComp::MASK_IDLE);
    EXPECT_FALSE(mask->GetFadeIn()->IsVisible());
    EXPECT_FALSE(mask->GetFadeOut()->IsVisible());
    // Long enough for both fades to have run, so an event that had survived the reset would be in
    // the list by now.
    Frames(20);
    // Only the speed-line request went out: the reset fade posts nothing.
    EXPECT_EQ(mHeard->ids, std::vector<int32_t>{SceneMaskVisualComp::kEventSurroundEffect});
}

// With no animation to wait for, the whole sequence runs inside Send and no frame is stepped. The
// speed lines come last here because they are asked for after the fade is started, and by then the
// start and the reveal have already gone out.
TEST_F(SceneMaskTest, AMaskWithoutItsFadesStillHandsThePendingEventOn) {
    SceneMaskVisualComp* mask = MakeMask(true, "Empty.npAction");
    Send(SceneMaskVisualComp::kEventFeverBegins);
    EXPECT_EQ(mHeard->ids, (std::vector<int32_t>{SceneMaskVisualComp::kEventBonusStart,
                                                 SceneMaskVisualComp::kEventBonusRevealed,
                                                 SceneMaskVisualComp::kEventSurroundEffect}));
    EXPECT_EQ(mask->GetState(), SceneMaskVisualComp::MASK_IDLE);
}

} // namespace

} // namespace SceneMaskVisualCompTestCases

/*
 * Drives single visual components through the fixture's manager and checks the node they build,
 * the events they send and the touches they accept. Make attaches a recorder to each entity; it
 * collects what the component sends back, and most checks read it. Animations advance only when
 * Frames or the manager's Update runs, and the end of a watched one arrives as event 12. Touches
 * go in as events 5 to 8 of group 10 and come out as 14 to 19 when they concern the node.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "IAComponent.h"
#include "NP2DSActor.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "TransformChangeData.h"
#include "VisualFixture.h"

namespace NuboVisualComponentTestCases {

// The visual component: what OnCreate builds, the animation watch (10/12, 10/13) and the touch
// hit test (10/14 to 10/19).

namespace {

using HalvornGame::NuboVisualComponent;
using visualtest::Settings;

class NuboVisualComponentTest : public visualtest::VisualFixture {
protected:
    // Frames of 10 ms each, with the manager's whole update.
    void Frames(int count) {
        // Several small updates rather than one long one, because the watch looks at the animation
        // once per update and one big step would jump over its stop frame.
        for (int i = 0; i < count; ++i) {
            Manager().Update(0.01f);
        }
    }
    // An unchecked cast: valid only for a visual made with the actor flag set in Settings, as
    // Frame below is only for one made without it.
    static NP2DSActorRef* Actor(const Made& made) {
        return static_cast<NP2DSActorRef*>(made.visual->GetNode());
    }
    static NP2DSFrameRef* Frame(const Made& made) {
        return static_cast<NP2DSFrameRef*>(made.visual->GetNode());
    }

    // A touch the interaction component would re-send to the entity (10/5 down .. 10/8 click).
    static bool Touch(const Made& made, int32_t kind, int32_t x, int32_t y, int32_t px, int32_t py) {
        // The result is the event's continue flag, so false means that some receiver stopped the
        // touch, not that it missed the node.
        Zudad::IAEventData data;
        data.current = {x, y};
        data.previous = {px, py};
        Zudad::Event event(10, kind, &data);
        made.entity->OnEvent(&event);
        return event.mContinue;
    }
};

TEST_F(NuboVisualComponentTest, OnCreateBuildsTheNodeOfItsKind) {
    auto frame = Make(1, Settings(3, false, "Big"));
    EXPECT_EQ(frame.visual->GetSubLayer(), 3);
    // Comparing the RTTI address demands this exact class, which also makes the unchecked casts in
    // the helpers valid.
    EXPECT_EQ(frame.visual->GetNode()->GetRTTI(), &NP2DSFrameRef::sRTTI);
    EXPECT_EQ(Frame(frame)->GetFrameID(), 1u);
    EXPECT_EQ(frame.visual->GetSpriteFileID(), Frame(frame)->GetFrameFileID());

    auto actor = Make(2, Settings(0, true, "Walk"));
    ASSERT_EQ(actor.visual->GetNode()->GetRTTI(), &NP2DSActorRef::sRTTI);
    EXPECT_TRUE(Actor(actor)->mPlaying);
    ASSERT_NE(Actor(actor)->GetActor(), nullptr);
    EXPECT_EQ(Actor(actor)->GetActor()->GetName(), "Walk");
    EXPECT_FALSE(Actor(actor)->GetActor()->GetLoop());
    EXPECT_TRUE(actor.visual->IsTracked(Actor(actor)));
    EXPECT_FALSE(actor.visual->IsDetached());
}

TEST_F(NuboVisualComponentTest, AFrameWithoutStartChildShowsNothingUntilShowFrame) {
    auto made = Make(1, Settings(0, false));
    EXPECT_EQ(Frame(made)->GetFrame(), nullptr);
    made.visual->ShowFrame("Big");
    EXPECT_EQ(Frame(made)->GetFrameID(), 1u);
    // An empty name selects frame 0, unlike a missing start child, which leaves the node without a
    // frame.
    made.visual->ShowFrame("");
    EXPECT_EQ(Frame(made)->GetFrameID(), 0u);
    EXPECT_NE(Frame(made)->GetFrame(), nullptr);
    // Animations do nothing on a frame visual, frames nothing on an actor visual.
    made.visual->PlayAnim("Walk", true);
    made.visual->StopAnim();
    EXPECT_EQ(made.recorder->Count(12), 0u);
    auto actor = Make(2, Settings(0, true));
    // No frame node exists here to take the frame, and the actor stays unset because no animation
    // was named.
    actor.visual->ShowFrame("Big");
    EXPECT_EQ(Actor(actor)->GetActor(), nullptr);
}

TEST_F(NuboVisualComponentTest, MissingFilesAndNamesLeaveTheNodeEmpty) {
    Json::Value settings = Settings(0, true, "Walk");
    // The two cases fail at different points: here the file is unknown and its id becomes kNoFile,
    // while below the file is found but the animation is not.
    settings["SpriteName"] = "Missing.npAction";
    auto missing = Make(1, settings);
    EXPECT_EQ(missing.visual->GetSpriteFileID(), NuboVisualComponent::kNoFile);
    EXPECT_EQ(Actor(missing)->GetActor(), nullptr);
    auto unnamed = Make(2, Settings(0, true, "NoSuchAnim"));
    EXPECT_EQ(Actor(unnamed)->GetActor(), nullptr);
    // An actor that never started must not be watched, or the following updates could report an
    // end for it.
    EXPECT_FALSE(unnamed.visual->IsTracked(Actor(unnamed)));
    Frames(3);
    EXPECT_EQ(unnamed.recorder->Count(12), 0u);
}

TEST_F(NuboVisualComponentTest, AStopFrameReportsTheEndOnce) {
    auto made = Make(1, Settings(0, true));
    // Starts at frame 2 and stops at 6. One animation frame lasts 10 units of the clock, so frame
    // 2 is clock 20, and each call of Frames(1) moves one frame on.
    made.visual->PlayAnim("Walk", 2, 6);
    NP2DSActorRef* actor = Actor(made);
    EXPECT_EQ(actor->GetFrameTime(), 2u);
    EXPECT_EQ(actor->GetClock(), 20u);
    EXPECT_EQ(made.visual->GetStopFrame(actor), 6);
    // Three updates lead from frame 2 to 5 at most, one short of the stop frame, so no end may
    // have been reported yet.
    Frames(3);
    EXPECT_EQ(made.recorder->Count(12), 0u) << actor->GetFrameTime();
    Frames(10);
    EXPECT_EQ(made.recorder->Count(12), 1u);
    EXPECT_FALSE(actor->mPlaying);
    EXPECT_GE(actor->GetFrameTime(), 6u);
    EXPECT_LT(actor->GetFrameTime(), 10u) << "played past its stop frame";
    EXPECT_EQ(made.recorder->LastEnded(), actor);
    // Reporting the end also ends the watch, which is what keeps the event from being sent again
    // on the next update.
    EXPECT_FALSE(made.visual->IsTracked(actor));
}

// Frame by frame: the update whose watch sees the stop frame reports the end, and the animation
// stays on that frame; it is never drawn one frame past it.
TEST_F(NuboVisualComponentTest, AnAnimationEndsOnItsStopFrameNotOneLater) {
    auto made = Make(1, Settings(0, true));
    made.visual->PlayAnim("Walk", 2, 6);
    NP2DSActorRef* actor = Actor(made);
    std::vector<uint32_t> shown;
    // The limit of 12 lets a missing end event fail the assertion below instead of looping for
    // ever.
    for (int i = 0; i < 12 && made.recorder->Count(12) == 0; ++i) {
        Frames(1);
        shown.push_back(actor->GetFrameTime());
    }
    ASSERT_EQ(made.recorder->Count(12), 1u);
    EXPECT_EQ(shown.back(), 6u) << "ended past its stop frame";
    // The last value alone could hide an overshoot that was set back, so the highest frame ever
    // shown is checked too.
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), 6u);
    // The actor has to stay put as well: further updates may neither move it nor report a second
    // end.
    Frames(5);
    EXPECT_EQ(actor->GetFrameTime(), 6u);
    EXPECT_EQ(made.recorder->Count(12), 1u);
}

TEST_F(NuboVisualComponentTest, AnAnimationPlayedToItsEndReportsOnce) {
    auto made = Make(1, Settings(0, true, "Walk"));
    // No stop frame is set, so the animation's own length ends it; 300 ms is more than it needs,
    // and the surplus updates show that the end is not repeated.
    Frames(30);
    EXPECT_EQ(made.recorder->Count(12), 1u);
    EXPECT_TRUE(Actor(made)->WasPlayOver());
    // The marks of the crossed keys, in order.
    EXPECT_EQ(made.recorder->marks, (std::vector<std::string>{"step", "step"}));
}

TEST_F(NuboVisualComponentTest, ALoopNeverEndsUnlessStopped) {
    auto made = Make(1, Settings(0, true));
    made.visual->PlayAnim("Loop", true);
    Frames(50);
    EXPECT_EQ(made.recorder->Count(12), 0u);
    EXPECT_TRUE(Actor(made)->mPlaying);
    // A loop has no end of its own, so stopping it is what sends the event, and it does so at
    // once, without an update.
    made.visual->StopAnim();
    EXPECT_FALSE(Actor(made)->mPlaying);
    ASSERT_EQ(made.recorder->Count(12), 1u);
    EXPECT_EQ(made.recorder->LastEnded(), Actor(made));
    Frames(5);
    EXPECT_EQ(made.recorder->Count(12), 1u);
}

TEST_F(NuboVisualComponentTest, ChildActorsAreWatchedAndStoppedWithoutAnEvent) {
    auto made = Make(1, Settings(0, true));
    // The parent loops on purpose: it never reports an end, so any event 12 counted later must
    // come from the child.
    made.visual->PlayAnim("Loop", true);
    // Owned by the component's node from here on.
    NP2DSActorRef* child = NuboVisualComponent::CreateActorRef("Action/", "T.npAction", "Walk");
    Actor(made)->AddChild(child);
    made.visual->PlayAnim(child, false);
    EXPECT_TRUE(made.visual->IsTracked(child));
    EXPECT_TRUE(child->mPlaying);
    // Already playing: not started again.
    made.visual->PlayAnim(child, true);
    // The second call asked for a loop; the flag still being false proves that the call left the
    // running animation alone.
    EXPECT_FALSE(child->GetActor()->GetLoop());
    // With false as the second argument the stop is silent: the actor is hidden and dropped from
    // the watch, and nobody is told.
    made.visual->StopAnim(child, false);
    EXPECT_FALSE(child->mPlaying);
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(made.visual->IsTracked(child));
    EXPECT_EQ(made.recorder->Count(12), 0u);

    // Being dropped is not final, as a new play puts the child back under watch and its natural
    // end is reported again.
    made.visual->PlayAnim(child, false);
    Frames(30);
    ASSERT_EQ(made.recorder->Count(12), 1u);
    EXPECT_EQ(made.recorder->LastEnded(), child);
}

TEST_F(NuboVisualComponentTest, TouchEventsOfTheFrame) {
    // Square at (100, 100): inside from (100, 100) to (107, 107).
    auto made = Make(1, Settings(0, false, "Square"), 1, true, 100.0f, 100.0f);
    Manager().Update(0.0f);
    Manager().Display();
    struct Case {
        int32_t kind;
        int32_t x, y, px, py;
        std::vector<int32_t> ids;
    };
    // Each row holds the kind, the current and the previous point, and the expected ids. Down, 6
    // and click look at the current point only and give 14, 15 and 17. A move (7) gives 16 if
    // either point is inside, then 19 when it came in from outside or 18 when it went out. From
    // (103, 103) to (120, 120) it therefore yields 16 and 18, and nothing when both points are
    // outside.
    const Case cases[] = {
        {5, 103, 103, 0, 0, {14}},         {5, 90, 90, 103, 103, {}},     {6, 103, 103, 0, 0, {15}},
        {8, 103, 103, 0, 0, {17}},         {8, 120, 103, 103, 103, {}},   {7, 103, 103, 120, 120, {16, 19}},
        {7, 120, 120, 103, 103, {16, 18}}, {7, 104, 104, 103, 103, {16}}, {7, 120, 120, 130, 130, {}},
    };
    for (const Case& c : cases) {
        made.recorder->received.clear();
        EXPECT_TRUE(Touch(made, c.kind, c.x, c.y, c.px, c.py));
        EXPECT_EQ(made.recorder->Ids(14), c.ids) << "kind " << c.kind << " at " << c.x << "," << c.y;
        for (const visualtest::Received& r : made.recorder->received) {
            // Ids below 14 are the touches going in; those from 14 up are the component's own, and
            // each has to name the node that was hit.
            EXPECT_TRUE(r.id < 14 || r.node == made.visual->GetNode());
        }
    }
}

TEST_F(NuboVisualComponentTest, AReceiverThatClearsTheFlagStopsTheTouch) {
    auto made = Make(1, Settings(0, false, "Square"), 1, true, 100.0f, 100.0f);
    Manager().Display();
    // A move onto the node would send 16 and then 19. Clearing the flag at 16 holds back the 19,
    // while stopping at 19 comes too late to affect the 16; in both cases the caller sees the
    // touch as stopped.
    made.recorder->stopAt = {16};
    EXPECT_FALSE(Touch(made, 7, 103, 103, 120, 120));
    EXPECT_EQ(made.recorder->Ids(14), std::vector<int32_t>{16});
    made.recorder->received.clear();
    made.recorder->stopAt = {19};
    EXPECT_FALSE(Touch(made, 7, 103, 103, 120, 120));
    EXPECT_EQ(made.recorder->Ids(14), (std::vector<int32_t>{16, 19}));
    made.recorder->stopAt = {14};
    EXPECT_FALSE(Touch(made, 5, 103, 103, 0, 0));
}

TEST_F(NuboVisualComponentTest, ADownOnTheNodeAndAChildActorReachesBothUnlessStopped) {
    auto made = Make(1, Settings(0, true, "Loop"), 1, true, 100.0f, 100.0f);
    NP2DSActorRef* child = NuboVisualComponent::CreateActorRef("Action/", "T.npAction", "Loop");
    Actor(made)->AddChild(child);
    // A plain transform node among the children is never hit.
    Actor(made)->AddChild(new NP2DSTransRef());
    Manager().Update(0.0f);
    Manager().Display();
    EXPECT_TRUE(Touch(made, 5, 103, 103, 0, 0));
    // Both actors play the same animation at the same place, so the point lies in both. The
    // component's own node is told before its child, and a stop at the first keeps the child from
    // hearing of it.
    ASSERT_EQ(made.recorder->Ids(14), (std::vector<int32_t>{14, 14}));
    EXPECT_EQ(made.recorder->received[made.recorder->received.size() - 2].node, Actor(made));
    EXPECT_EQ(made.recorder->received.back().node, child);

    made.recorder->received.clear();
    made.recorder->stopAt = {14};
    EXPECT_FALSE(Touch(made, 5, 103, 103, 0, 0));
    EXPECT_EQ(made.recorder->Ids(14), std::vector<int32_t>{14});
}

TEST_F(NuboVisualComponentTest, TheTransformPlacesTheNodeAndTheDepthIsKept) {
    auto made = Make(1, Settings(0, false, "Square"), 1, true, 40.0f, 50.0f);
    NP2DSTransRef* node = made.visual->GetNode();
    EXPECT_EQ(node->GetWorldTrans(), NPVector3(40.0f, 50.0f, 0.0f));
    auto* transform = made.entity->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform);
    transform->SetScale({2.0f, 3.0f});
    // The entity's scale has two axes, so the node's third stays at 1.
    EXPECT_EQ(node->GetWorldScale(), NPVector3(2.0f, 3.0f, 1.0f));
    // The depth arrives as a pointer to a float and is kept as a whole number.
    float depth = 4.0f;
    Zudad::Event event(10, 2, &depth);
    made.entity->OnEvent(&event);
    EXPECT_EQ(made.visual->GetTransDepth(), 4);
    // A set-transform event straight to the component moves the node's own level.
    Zudad::TransformChangeData change;
    change.newLocal.position = {5.0f, 6.0f};
    change.newLocal.rotation = 30.0f;
    Zudad::Event apply(3, 3, &change);
    // Given to the visual itself and not to the entity, so the transform component takes no part
    // and the values checked below can come only from this event.
    made.visual->OnEvent(&apply);
    EXPECT_EQ(node->GetLocalTrans(), NPVector3(5.0f, 6.0f, 0.0f));
    EXPECT_EQ(node->GetLocalAngle(), 30.0f);
}

TEST_F(NuboVisualComponentTest, SetVisibleAndGetFrameID) {
    auto made = Make(1, Settings(0, false, "Square"));
    made.visual->SetVisible(false);
    EXPECT_FALSE(made.visual->GetNode()->IsVisible());
    made.visual->SetVisible(true);
    EXPECT_TRUE(made.visual->GetNode()->IsVisible());
    const uint32_t file = made.visual->GetSpriteFileID();
    // The lookup is static and works from the file id alone. It gives -1 for an unknown name and,
    // once the file is deleted, for a name that used to be found.
    EXPECT_EQ(NuboVisualComponent::GetFrameID(file, "Big"), 1);
    EXPECT_EQ(NuboVisualComponent::GetFrameID(file, "Nothing"), -1);
    NP2DSFrameFileMgr::sInstance->DelFile(file);
    EXPECT_EQ(NuboVisualComponent::GetFrameID(file, "Big"), -1);
}

// The watched actors: found, changed and erased by actor whatever their order, and an animation
// played again and again once the list has room costs no allocation.
TEST(NuboTrackedAnimsTest, WatchesActorsByIdentityAndReusesItsRoom) {
    // Never dereferenced: only their identities are kept.
    char slots[4] = {};
    NP2DSActorRef* actors[4];
    for (int i = 0; i < 4; ++i) {
        actors[i] = reinterpret_cast<NP2DSActorRef*>(&slots[i]);
    }
    HalvornGame::NuboTrackedAnims tracked;
    tracked[actors[0]] = -1;
    tracked[actors[1]] = 12;
    tracked[actors[2]] = 30;
    // Assigning to an actor already in the list changes its stop value in place, so four
    // assignments leave three entries.
    tracked[actors[1]] = 14;
    EXPECT_EQ(tracked.size(), 3u);
    tracked.erase(actors[0]);
    // This actor was never added; erasing it has to leave the others as they are.
    tracked.erase(actors[3]);
    // Expected state after the erasures: actor 1 with its second value 14, actor 2 still with 30,
    // the other two absent. The stop value is looked up only where the count is not 0, as find has
    // no entry to return otherwise.
    const struct {
        int actor;
        size_t count;
        int32_t stop;
    } cases[] = {{0, 0, 0}, {1, 1, 14}, {2, 1, 30}, {3, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(tracked.count(actors[c.actor]), c.count) << c.actor;
        if (c.count != 0) {
            EXPECT_EQ(tracked.find(actors[c.actor])->second, c.stop) << c.actor;
        }
    }
    // The list has held three entries and now holds two, so a third fits in the room it already
    // has. A hundred rounds of adding and erasing must therefore leave this thread's allocation
    // count unchanged.
    const uint64_t before = testsupport::ThreadAllocationCount();
    for (int play = 0; play < 100; ++play) {
        tracked[actors[3]] = -1;
        tracked.erase(tracked.find(actors[3]));
    }
    EXPECT_EQ(testsupport::ThreadAllocationCount() - before, 0u);
    tracked.clear();
    EXPECT_EQ(tracked.size(), 0u);
    EXPECT_EQ(tracked.count(actors[1]), 0u);
}

} // namespace

} // namespace NuboVisualComponentTestCases

/*
 * Builds springboards, glue, pipelines, boxes, billboards and black holes through
 * CourseObjectFixture and checks how they answer events. A test hands components and their
 * settings to MakeObject, then delivers an event with Send to the entity or straight to the AI's
 * OnEvent. The outcome is read from two places: the AI tells whether the object still collides,
 * the visual component which actors are shown or playing. OnRemove(false) stands for the return to
 * the pool, after which the object must be whole again. Style and switch distance live in Run(),
 * so they are set before the objects that depend on them are made.
 */
#include <gtest/gtest.h>

#include <set>

#include "BillboardVisualComp.h"
#include "BlackHoleAIComp.h"
#include "BlackHoleVisualComp.h"
#include "BoxAIComp.h"
#include "BoxVisualComp.h"
#include "CourseObjectFixture.h"
#include "GlueAIComp.h"
#include "GluePhyComp.h"
#include "GlueVisualComp.h"
#include "NP2DSActorRef.h"
#include "NP2DSFrameRef.h"
#include "PipelineAIComp.h"
#include "PipelineVisualComp.h"
#include "StrategemAIComp.h"
#include "StrategemPhyComp.h"
#include "StrategemVisualComp.h"

namespace CourseObjectsTestCases {

using namespace HalvornGame;
using courseobjects::CourseObjectFixture;

namespace {

// The file key is a parameter because the visuals read different ones: springboards and glue take
// ResFile, while a pipeline takes SeaResFile or ChurchResFile depending on the style.
Json::Value Files(const char* fileKey, const char* file) {
    Json::Value v;
    v["ResPath"] = "Action/Test/";
    v[fileKey] = file;
    return v;
}

class CourseObjectsTest : public CourseObjectFixture {};

TEST_F(CourseObjectsTest, OneSprintEndDisablesEveryLiveSpringboardAndLaterOnesStayActive) {
    std::vector<std::pair<StrategemAIComp*, StrategemVisualComp*>> boards;
    for (int i = 0; i < 3; ++i) {
        // The pointers are kept beside the entity because the checks further down need the AI and
        // the visual of the same board.
        auto* ai = new StrategemAIComp();
        auto* visual = new StrategemVisualComp();
        MakeObject({{ai, Json::Value()},
                    {new StrategemPhyComp(), Json::Value()},
                    {visual, Files("ResFile", "Objects.npAction")}},
                   100.0f * static_cast<float>(i), 0.0f);
        boards.push_back({ai, visual});
    }
    // Body and bounding from "super_jump" (frame 12); the puff waits at (53, 50).
    EXPECT_FLOAT_EQ(boards[0].second->GetBounding().right, 22.0f);
    // The break actor already has its place while the board is whole, so the later break only has
    // to show and play it.
    EXPECT_FLOAT_EQ(boards[0].second->GetBreakActor()->GetLocalTrans().x, 53.0f);
    EXPECT_TRUE(boards[0].second->GetMainActor()->mPlaying);
    for (auto& [ai, visual] : boards) {
        // The first number is the event's category and the second its id. A board must match both,
        // which the event sent with category 10 further down relies on.
        Zudad::Event sprintEnd(5, 136);
        ai->OnEvent(&sprintEnd);
    }
    for (auto& [ai, visual] : boards) {
        EXPECT_FALSE(ai->IsCollidable());
        EXPECT_FALSE(visual->GetMainActor()->IsVisible());
        EXPECT_TRUE(visual->GetBreakActor()->mPlaying);
    }
    // The same id in another category is not a sprint's end.
    auto* later = new StrategemAIComp();
    Zudad::Entity* entity = MakeObject({{later, Json::Value()},
                                        {new StrategemPhyComp(), Json::Value()},
                                        {new StrategemVisualComp(), Files("ResFile", "Objects.npAction")}});
    Send(entity, 10, 136);
    EXPECT_TRUE(later->IsCollidable());
    // Pooled, a used one springs again.
    Zudad::Entity* used = boards[0].first->GetEntity();
    // This board was used up by the sprint's end above, so the checks that follow show a real
    // reset and not just the state of a fresh board.
    used->OnRemove(false);
    EXPECT_TRUE(boards[0].first->IsCollidable());
    EXPECT_TRUE(boards[0].second->GetMainActor()->mPlaying);
    EXPECT_FALSE(boards[0].second->GetBreakActor()->IsVisible());
}

TEST_F(CourseObjectsTest, GlueAndPipelinesBreakByTheScreenClearOnlyOnce) {
    auto* glue = new GlueAIComp();
    auto* glueLook = new GlueVisualComp();
    Zudad::Entity* glueEntity = MakeObject({{glue, Json::Value()},
                                            {new GluePhyComp(), Json::Value()},
                                            {glueLook, Files("ResFile", "Objects.npAction")}},
                                           100.0f, 0.0f);
    // The bounding comes from the glue's own frame in the shared action file, so the 23 also shows
    // that the right actor was picked out of it.
    EXPECT_FLOAT_EQ(glueLook->GetBounding().right, 23.0f);
    auto* pipe = new PipelineAIComp();
    auto* pipeLook = new PipelineVisualComp();
    Zudad::Entity* pipeEntity = MakeObject({{pipe, Json::Value()},
                                            {new PhysicsComponent(), Json::Value()},
                                            {pipeLook, Files("SeaResFile", "Objects.npAction")}},
                                           200.0f, 0.0f);
    // Both kinds listen to the same event, category 10 with id 120, though their visuals name
    // their actors differently: main and break for glue, obstacle and pow for the pipeline.
    for (Zudad::Entity* e : {glueEntity, pipeEntity}) {
        Send(e, 10, 120);
    }
    EXPECT_FALSE(glue->IsCollidable());
    EXPECT_FALSE(pipe->IsCollidable());
    EXPECT_FALSE(glueLook->GetMainActor()->IsVisible());
    EXPECT_TRUE(glueLook->GetBreakActor()->mPlaying);
    EXPECT_FALSE(pipeLook->GetObstacleActor()->IsVisible());
    EXPECT_TRUE(pipeLook->GetPowActor()->mPlaying);
    // Pooled, the pipeline's obstacle stands again (shown, not playing) and the puff is gone.
    pipeEntity->OnRemove(false);
    EXPECT_TRUE(pipeLook->GetObstacleActor()->IsVisible());
    EXPECT_FALSE(pipeLook->GetPowActor()->IsVisible());
}

TEST_F(CourseObjectsTest, PipelineObstaclesFollowTheStyleAndTheThemeSwitch) {
    struct Case {
        GameStyle style;
        bool before;
        // Holds the complete set of obstacle numbers the style may show on that side of the
        // switch.
        std::set<int32_t> numbers;
    };
    const Case cases[] = {
        {GAME_STYLE_SEA, true, {0, 1}},         {GAME_STYLE_CHURCH, false, {0, 1}},
        {GAME_STYLE_CHURCH, true, {2, 3, 4}},   {GAME_STYLE_WAREHOUSE, true, {0, 1, 2, 3}},
        {GAME_STYLE_GULF, false, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        // The third argument picks one of the allowed numbers. A run of 24 values covers every
        // remainder for sets of two, three and four, and comparing whole sets catches a missing
        // number as well as a forbidden one.
        for (int32_t r = 0; r < 24; ++r) {
            seen.insert(PipelineVisualComp::ObstacleNumber(c.style, c.before, r));
        }
        EXPECT_EQ(seen, c.numbers) << c.style << (c.before ? " before" : " beyond");
    }
    // A church pipeline before the switch shows obstacle 2 to 4 (frames 16 to 18 carry the body).
    Run().SetGameStyle(GAME_STYLE_CHURCH);
    // With the switch at 10000, the pipelines placed at x 100 lie well before it.
    Run().countedCourseDistance = 10000;
    // The obstacle may differ from one pipeline to the next, so ten are made, and the check is a
    // lower bound that all three allowed frames satisfy.
    for (int i = 0; i < 10; ++i) {
        auto* look = new PipelineVisualComp();
        MakeObject({{new PipelineAIComp(), Json::Value()},
                    {new PhysicsComponent(), Json::Value()},
                    {look, Files("ChurchResFile", "Objects.npAction")}},
                   100.0f, 0.0f);
        EXPECT_GE(look->GetBounding().right, 26.0f);
    }
}

TEST_F(CourseObjectsTest, AClimbedBoxIsPassableOnlyForTheRestOfItsLife) {
    auto* box = new BoxAIComp();
    auto* look = new BoxVisualComp();
    Json::Value files;
    files["ResPath"] = "Sprite/Test/";
    files["ResFile"] = "Objects.npSprite";
    Zudad::Entity* entity =
        MakeObject({{box, Json::Value()}, {new PhysicsComponent(), Json::Value()}, {look, files}});
    // Frame 19's first rectangle.
    EXPECT_EQ(look->GetBounding(), Zudad::ORect<float>(0.0f, 0.0f, 29.0f, 39.0f));
    EXPECT_TRUE(box->IsCollidable());
    // Category 9 with id 332 tells the box it has been climbed, and from then on the character
    // passes through it.
    Zudad::Event climbed(9, 332);
    box->OnEvent(&climbed);
    EXPECT_FALSE(box->IsCollidable());
    // An unrelated event must not bring the collision back; only the return to the pool does so in
    // this test.
    Zudad::Event pause(5, 107);
    box->OnEvent(&pause);
    EXPECT_FALSE(box->IsCollidable());
    entity->OnRemove(false);
    EXPECT_TRUE(box->IsCollidable());
}

TEST_F(CourseObjectsTest, ABillboardStretchesItsFrameOverItsSize) {
    auto* look = new BillboardVisualComp();
    Json::Value files;
    files["ResPath"] = "Sprite/Test/";
    files["ResFile"] = "Objects.npSprite";
    auto* physics = new PhysicsComponent();
    // No AI component is needed here: the physics component takes its body from the visual's
    // frame.
    Zudad::Entity* entity = MakeObject({{physics, Json::Value()}, {look, files}});
    EXPECT_EQ(physics->GetBodyCollision(), Zudad::ORect<float>(0.0f, 0.0f, 27.0f, 37.0f));
    EXPECT_FLOAT_EQ(SceneObjectParts::Transform(entity)->GetLocalTransform().scale.x, 1.0f);
    // The stretch is the wanted size over the frame's size, so 80 / 40 gives 2 across and 30 / 30
    // gives 1 down. The bounding becomes the full 80 x 30 and no longer the frame's own rectangle.
    look->SetSize(80.0f, 30.0f); // the frame is 40 x 30
    EXPECT_EQ(look->GetBounding(), Zudad::ORect<float>(0.0f, 0.0f, 80.0f, 30.0f));
    EXPECT_FLOAT_EQ(look->GetFrame()->GetLocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(look->GetFrame()->GetLocalScale().y, 1.0f);
}

TEST_F(CourseObjectsTest, ABlackHoleAsksForItsLevelOnceUntilTheRunRestarts) {
    auto* hole = new BlackHoleAIComp();
    auto* physics = new PhysicsComponent();
    Zudad::Entity* entity = MakeObject(
        {{hole, Json::Value()}, {physics, Json::Value()}, {new BlackHoleVisualComp(), Json::Value()}});
    // The body is 400 wide, centred on the entity, and reaches 300 up from it, although the visual
    // gets no settings at all.
    EXPECT_EQ(physics->GetBodyCollision(), Zudad::ORect<float>(-200.0f, -300.0f, 200.0f, 0.0f));
    Send(entity, 10, 112);
    // The first event already made the hole passable, so the repeat must not send a second 419.
    Send(entity, 10, 112);
    EXPECT_EQ(mRecorder->Count(419), 1u);
    EXPECT_FALSE(hole->IsCollidable());
    // Id 91 arms the hole again. The recorder is not cleared in between, so the count of 2 below
    // means exactly one more request.
    Send(entity, 10, 91);
    EXPECT_TRUE(hole->IsCollidable());
    Send(entity, 10, 112);
    EXPECT_EQ(mRecorder->Count(419), 2u);
    // The hole has just been used a second time, so it is the removal that makes it collidable
    // again.
    entity->OnRemove(false);
    EXPECT_TRUE(hole->IsCollidable());
}

} // namespace

} // namespace CourseObjectsTestCases

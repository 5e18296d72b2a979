/*
 * Drives SceneSpawnAIComp through a small test world and checks how courses become a stream of
 * blocks whose entities sleep, wake, shake and go back to pools. A test first registers courses
 * and the sections that name them, along with any templates or profile values it needs. It then
 * starts the spawner, which fills the pools and lays out the first courses, and from there moves
 * the camera and ticks. The camera has to be set before the tick, since each tick lays out, wakes
 * and recycles by the camera's position. A restart event only empties the stream; the next tick
 * fills it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "GroundVisualComp.h"
#include "NP2DSFrameRef.h"
#include "PlayerAIComp.h"
#include "PlayerManager.h"
#include "ProfileManager.h"
#include "SceneSpawnAIComp.h"
#include "ShopModel.h"
#include "SpawnTestWorld.h"
#include "StarAIComp.h"

namespace SceneSpawnAICompTestCases {

using HalvornGame::EntityData;
using HalvornGame::SceneSpawnAIComp;
using spawntest::Layer;
using spawntest::MakeCourse;

namespace {

constexpr float kWidth = 960.0f; // the base width stands in for the render width without a renderer
constexpr float kTick = 0.016f;

// Each test runs on its own fixture object, so the world below and the courses added to it are
// never carried from one test to the next.
class SceneSpawnTest : public ::testing::Test {
protected:
    // Every entity of a kind in the stream, live and sleeping.
    static std::vector<EntityData> OfKind(const SceneSpawnAIComp& ai, HalvornGame::EntityType type) {
        // Returns copies in stream order: block by block, and within a block the live entries
        // before the sleeping ones, which is not necessarily by x. The entity pointers in the
        // copies stay shared with the stream. Star groups that have outlived their block are kept
        // in a separate list and are not found here.
        std::vector<EntityData> found;
        for (const auto& block : ai.GetStream()) {
            for (const auto* list : {&block.live, &block.sleeping}) {
                for (const EntityData& data : *list) {
                    if (data.type == type) {
                        found.push_back(data);
                    }
                }
            }
        }
        return found;
    }

    // Asks whether the entity is in a block's live list, not what state the entity itself reports.
    // One that sleeps, has gone back to its pool or has become a stray star group gives false.
    static bool IsLive(const SceneSpawnAIComp& ai, const Zudad::Entity* entity) {
        for (const auto& block : ai.GetStream()) {
            for (const EntityData& data : block.live) {
                if (data.entity == entity) {
                    return true;
                }
            }
        }
        return false;
    }

    // One 16 ms tick with the camera moved on at the current section's speed.
    void RunTick(SceneSpawnAIComp* ai, float& cameraX) {
        // The speed is read before the tick, so a section change made by this tick moves the
        // camera only from the next one on. At 800 px/s a step is 800 * 0.016 = 12.8 px.
        cameraX += static_cast<float>(ai->GetSectionSpeed()) * kTick;
        world.SetCamera(cameraX);
        world.Tick(ai, kTick);
    }

    spawntest::World world;
};

// Pins the stop condition from both sides: the stream must end past 960 plus the margin, and
// without its last course it must not. Together they show that no course is laid out earlier than
// needed.
TEST_F(SceneSpawnTest, AFreshRunStreamsUntilTheLastCourseEndsBeyondTheScreenAndMargin) {
    world.AddCourse("A", spawntest::MixedCourse("A"));
    world.AddSection("A", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    ASSERT_FALSE(ai->GetStream().empty());
    EXPECT_GT(ai->GetRunningEndX(), 0.0f + kWidth + SceneSpawnAIComp::kActivationMargin);
    // One course fewer would not have reached it.
    EXPECT_LE(ai->GetRunningEndX() - ai->GetStream().back().length,
              kWidth + SceneSpawnAIComp::kActivationMargin);

    // A jump of 5000 px in one go spans several courses, so a single tick has to lay out as many
    // as it takes to get past the new edge, not just one.
    world.SetCamera(5000.0f);
    world.Tick(ai, kTick);
    EXPECT_GT(ai->GetRunningEndX(), 5000.0f + kWidth + SceneSpawnAIComp::kActivationMargin);
    EXPECT_EQ(world.Data().curSection, static_cast<uint32_t>(ai->GetSections().GetCurSection()));
}

// Both limits are strict, so each is tried exactly on the edge and half a pixel past it. The
// cloud's edge at 1000 plus 100 gives 1100, which keeps it, and 1100.5 lets it go. The block's end
// at 2000 plus 500 gives 2500, which keeps it, and 2500.5 drops it.
TEST_F(SceneSpawnTest, EntitiesGoBackOnceTheirRightEdgeIsMoreThan100BehindAndBlocks500AfterTheirEnd) {
    world.AddCourse("C", MakeCourse("C", 2000, {{"Cloud", {{0, 1000, 250, 1.0f, 0.3f, {}}}}}));
    world.AddSection("C", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    const std::vector<EntityData> clouds = OfKind(*ai, HalvornGame::ET_CLOUD);
    ASSERT_FALSE(clouds.empty());
    Zudad::Entity* first = clouds.front().entity;
    ASSERT_TRUE(IsLive(*ai, first));
    // The stand-in cloud's bounding is empty: its right edge is its x, 1000.
    world.SetCamera(1100.0f);
    world.Tick(ai, kTick);
    EXPECT_TRUE(IsLive(*ai, first));
    world.SetCamera(1100.5f);
    world.Tick(ai, kTick);
    EXPECT_FALSE(IsLive(*ai, first));
    EXPECT_EQ(first->GetState(), Zudad::kEntityUnloaded);

    ASSERT_FLOAT_EQ(ai->GetStream().front().startX, 0.0f);
    world.SetCamera(2500.0f);
    world.Tick(ai, kTick);
    EXPECT_FLOAT_EQ(ai->GetStream().front().startX, 0.0f);
    world.SetCamera(2500.5f);
    world.Tick(ai, kTick);
    // Courses lie end to end, so with the first block gone the front one starts at 2000, where the
    // first ended.
    EXPECT_FLOAT_EQ(ai->GetStream().front().startX, 2000.0f);
}

// The grounds cover 0 to 348, 418 to 766 and 837 to 1185 in a course of 1256. The gap of 70 stays
// open, while the two of 71, from 766 to 837 and from 1185 to 1256, each get a ladder exactly as
// wide as the gap.
TEST_F(SceneSpawnTest, CloudLaddersSpanOnlyGapsWiderThan70) {
    // Grounds 348 wide: gaps of 70 and 71 between them, and 71 up to the course end.
    world.AddCourse(
        "G",
        MakeCourse(
            "G", 1256,
            {{"Ground",
              {{0, 0, 500, 2.0f, 0.6f, {}}, {0, 418, 500, 2.0f, 0.6f, {}}, {0, 837, 400, 2.0f, 0.6f, {}}}}}));
    world.AddSection("G", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    const auto& block = ai->GetStream().front();
    std::vector<Zudad::Vec2D<float>> ladders;
    // A ladder may be live or asleep depending on how far ahead it lies, so both lists are
    // searched; the order in which they yield ladders is not relied on, hence the sort below.
    for (const auto* list : {&block.live, &block.sleeping}) {
        for (const EntityData& data : *list) {
            if (data.type == HalvornGame::ET_CLOUDLADDER) {
                ladders.push_back(SceneSpawnAIComp::GetEntityPosition(data.entity));
                const auto body = SceneSpawnAIComp::GetEntityBody(data.entity);
                EXPECT_FLOAT_EQ(body.right - body.left, 71.0f);
            }
        }
    }
    ASSERT_EQ(ladders.size(), 2u);
    std::sort(ladders.begin(), ladders.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    // At the previous ground's right edge, standing where its top is.
    EXPECT_FLOAT_EQ(ladders[0].x, 766.0f);
    // The grounds on either side of this gap have tops at 500 and 400. Expecting 500 shows that
    // the ladder takes its height from the ground before the gap, not from the one after it.
    EXPECT_FLOAT_EQ(ladders[0].y, 500.0f - SceneSpawnAIComp::kGroundInset);
    EXPECT_FLOAT_EQ(ladders[1].x, 1185.0f);
    EXPECT_FLOAT_EQ(ladders[1].y, 400.0f - SceneSpawnAIComp::kGroundInset);
}

// The limit applies to each axis on its own and to the size of the difference, not its sign. An
// overlap of 0.49 still links, whereas exactly 0.5 on either axis does not.
TEST_F(SceneSpawnTest, GroundsLinkWhenTheyMeetWithinHalfAPixel) {
    struct Case {
        float dx;
        float dy;
        bool linked;
    };
    const Case cases[] = {{0.0f, 0.0f, true},  {0.4f, -0.4f, true},  {0.5f, 0.0f, false},
                          {0.0f, 0.5f, false}, {-0.49f, 0.0f, true}, {0.0f, -0.6f, false}};
    // Right edge at 348 and top at 500: the two values the next ground's left and top edges are
    // compared with, so dx and dy in the cases are the offsets from a perfect fit.
    const Zudad::ORect<float> previous(0.0f, 500.0f, 348.0f, 1500.0f);
    for (const Case& c : cases) {
        const Zudad::ORect<float> next(348.0f + c.dx, 500.0f + c.dy, 700.0f, 1500.0f);
        EXPECT_EQ(SceneSpawnAIComp::AreGroundsLinked(previous, next), c.linked) << c.dx << ", " << c.dy;
    }
}

// A course's last ground reaches its end: a ground that meets it at the same height continues it,
// drawn without the two corners between them.
TEST_F(SceneSpawnTest, JoinedGroundsAreDrawnWithoutASeamCorner) {
    // Low has grounds from 0 to 348 and from 522 to 870, leaving 174 px open between them, and the
    // second ends with the course. The next Low starts right there at the same height of 500 and
    // so joins it. High starts at 490, 10 px off, so its edge against Low stays a step with both
    // corners drawn.
    world.AddCourse(
        "Low",
        MakeCourse("Low", 870, {{"Ground", {{0, 0, 500, 2.0f, 0.6f, {}}, {0, 522, 500, 2.0f, 0.6f, {}}}}}));
    world.AddCourse("High", MakeCourse("High", 870, {{"Ground", {{0, 0, 490, 5.0f, 0.6f, {}}}}}));
    world.AddSection("Low", "1");
    world.AddSection("Low", "1");
    world.AddSection("High", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    // Every corner between two grounds is drawn exactly when they do not meet.
    auto expectSeams = [&](size_t atLeast) {
        // Neighbours in this list are compared as neighbours on the ground, and the first entry is
        // taken to have nothing before it. That holds when the stream starts at x 0, which is why
        // the check is made right after the start and right after the restart, and not during the
        // run between them.
        const std::vector<EntityData> grounds = OfKind(*ai, HalvornGame::ET_GROUND);
        ASSERT_GE(grounds.size(), atLeast);
        size_t joints = 0;
        for (size_t i = 0; i < grounds.size(); ++i) {
            auto* visual = grounds[i].entity->GetComponent<HalvornGame::GroundVisualComp>(
                HalvornGame::kFamilyNuboVisual);
            const bool joined = i > 0 && SceneSpawnAIComp::AreGroundsLinked(
                                             SceneSpawnAIComp::GetEntityBody(grounds[i - 1].entity),
                                             SceneSpawnAIComp::GetEntityBody(grounds[i].entity));
            joints += joined ? 1 : 0;
            EXPECT_EQ(visual->GetLeftCorner()->IsVisible(), !joined) << "ground " << i;
            EXPECT_EQ(visual->IsLeftJoined(), joined) << "ground " << i;
            if (i > 0) {
                auto* before = grounds[i - 1].entity->GetComponent<HalvornGame::GroundVisualComp>(
                    HalvornGame::kFamilyNuboVisual);
                // A joint hides two corners, the left one of the later ground and the right one of
                // the earlier. The last ground's right corner is left unchecked, because what
                // follows it is not laid out yet.
                EXPECT_EQ(before->GetRightCorner()->IsVisible(), !joined) << "ground " << i - 1;
            }
        }
        // Without a joint in the stream the checks above would hold even if no corner were ever
        // hidden, so at least one must have been met.
        EXPECT_GE(joints, 1u);
        EXPECT_LT(joints, grounds.size());
    };
    // Low, Low, High: the stream holds a gap, a joint and a step.
    expectSeams(4);
    // 61 ticks, 100 px apart, take grounds through waking and recycling, so the layout after the
    // restart reuses entities whose corners may have been hidden before.
    for (float x = 0.0f; x <= 6000.0f; x += 100.0f) {
        world.SetCamera(x);
        world.Tick(ai, kTick);
    }
    // Grounds that went back to their pool asleep come out again with their own corners.
    world.SetCamera(0.0f);
    Zudad::Event restart(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_RUN_RETRIED);
    world.spawner->OnEvent(&restart);
    // The event has only emptied the stream; this tick lays the courses out again, and expectSeams
    // needs them there.
    world.Tick(ai, kTick);
    expectSeams(4);
}

TEST_F(SceneSpawnTest, TheShakeMovesGroundsMonstersAndTheObjectsOnThemOnly) {
    struct Kind {
        const char* layer;
        HalvornGame::EntityType type;
        bool shaken;
    };
    // Monster and FloatMonster lay out the same entity type, so OfKind finds the monsters of both
    // layers for each row. Every monster is therefore watched twice, which is harmless as long as
    // both rows expect the same.
    const Kind kinds[] = {
        {"Ground", HalvornGame::ET_GROUND, true},
        {"Monster", HalvornGame::ET_MONSTER, true},
        {"FloatMonster", HalvornGame::ET_MONSTER, true},
        {"IceAwl", HalvornGame::ET_ICEAWL, true},
        {"Stratagem", HalvornGame::ET_STRATAGEM, true},
        {"Glue", HalvornGame::ET_GLUE, true},
        {"Box", HalvornGame::ET_BOX, true},
        {"Cloud", HalvornGame::ET_CLOUD, false},
        {"Pipeline", HalvornGame::ET_PIPELINE, false},
        {"Props", HalvornGame::ET_PROPS, false},
    };
    std::vector<Layer> layers;
    for (const Kind& kind : kinds) {
        // One near the screen (live) and one far ahead (asleep).
        layers.push_back({kind.layer, {{0, 300, 300, 0.3f, 0.3f, {}}, {0, 3000, 300, 0.3f, 0.3f, {}}}});
    }
    // The length of 3500 keeps the nodes at 3000 inside the course, so the live and the sleeping
    // entity of each layer belong to the same block.
    world.AddCourse("K", MakeCourse("K", 3500, layers));
    world.AddSection("K", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    struct Watched {
        const Kind* kind;
        Zudad::Entity* entity;
        float y;
    };
    // Heights are noted at rest, before the shake starts. The shake is then moved on by
    // UpdateShake alone, without a tick, so nothing wakes, moves or goes back between the two
    // readings and the difference is the shake's offset only.
    std::vector<Watched> watched;
    for (const Kind& kind : kinds) {
        for (const EntityData& data : OfKind(*ai, kind.type)) {
            watched.push_back({&kind, data.entity, SceneSpawnAIComp::GetEntityPosition(data.entity).y});
        }
    }
    ai->StartShake(1.0f);
    ai->UpdateShake(0.05f);
    const float offset = ai->GetShakeOffset();
    // The offset must be far larger than the tolerance of 1e-3 used below, or an entity that moved
    // could not be told from one that stayed.
    ASSERT_GT(offset, 1.0f);
    size_t live = 0;
    for (const Watched& w : watched) {
        live += IsLive(*ai, w.entity) ? 1 : 0;
        EXPECT_NEAR(SceneSpawnAIComp::GetEntityPosition(w.entity).y - w.y, w.kind->shaken ? offset : 0.0f,
                    1e-3f)
            << w.kind->layer << (IsLive(*ai, w.entity) ? " live" : " asleep");
    }
    // Sleeping entities have to shake too, otherwise they would wake at the wrong height beside
    // shaken ones. These two checks make sure both groups were really among those watched.
    EXPECT_GT(live, 0u);
    EXPECT_LT(live, watched.size());
}

TEST_F(SceneSpawnTest, AShakeIsExtendedFromNowAndTheGroundReturnsExactly) {
    world.AddCourse("G", MakeCourse("G", 2000, {{"Ground", {{0, 0, 467, 12.0f, 0.6f, {}}}}}));
    world.AddSection("G", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    const std::vector<EntityData> grounds = OfKind(*ai, HalvornGame::ET_GROUND);
    ASSERT_FALSE(grounds.empty());
    const float restY = SceneSpawnAIComp::GetEntityPosition(grounds.front().entity).y;

    ai->StartShake(1.0f);
    bool moved = false;
    // Eight steps of 0.1 s use up 0.8 s of the 1 s shake. One step with any movement is enough, so
    // a step whose offset happens to be zero does not fail the test.
    for (int i = 0; i < 8; ++i) {
        ai->UpdateShake(0.1f);
        moved = moved || SceneSpawnAIComp::GetEntityPosition(grounds.front().entity).y != restY;
    }
    EXPECT_TRUE(moved);
    // 0.2 s left: a new 0.6 s shake runs to 0.6 s from now.
    ai->StartShake(0.6f);
    // The time left is what counts, so duration minus elapsed time is compared. The 0.2 s that
    // remained are replaced, not added to: 0.6 s are left, not 0.8 s.
    EXPECT_NEAR(ai->GetShakeDuration() - ai->GetShakeTime(), 0.6f, 1e-5f);
    // A shorter one changes nothing.
    ai->StartShake(0.1f);
    EXPECT_NEAR(ai->GetShakeDuration() - ai->GetShakeTime(), 0.6f, 1e-5f);
    int ticks = 0;
    // The cap of 1000 ticks ends the loop if the shake never stops, so the test fails instead of
    // hanging.
    while (ai->IsShaking() && ticks < 1000) {
        ai->UpdateShake(kTick);
        ++ticks;
    }
    EXPECT_FALSE(ai->IsShaking());
    // 0.6 / 0.016 is 37.5, so the shake ends on about the 38th tick, after 0.608 s. Two ticks of
    // tolerance cover that rounding.
    EXPECT_NEAR(ticks * kTick, 0.6f, 2 * kTick);
    // Compared exactly, without a tolerance: any remainder left by a shake would add up over a run
    // and move the grounds away from the heights they were laid out at.
    EXPECT_EQ(SceneSpawnAIComp::GetEntityPosition(grounds.front().entity).y, restY);
    EXPECT_EQ(ai->GetShakeOffset(), 0.0f);

    // 10/123 starts one.
    Zudad::Event shake(HalvornGame::EVENT_CATEGORY_ENTITY, SceneSpawnAIComp::kEventShake);
    world.spawner->OnEvent(&shake);
    EXPECT_TRUE(ai->IsShaking());
    // The event carries no duration, so the spawner uses its own of 0.6 s. The earlier shake has
    // ended, so nothing of it is mixed into this value.
    EXPECT_FLOAT_EQ(ai->GetShakeDuration(), 0.6f);
}

TEST_F(SceneSpawnTest, ASixthPowerUpIsMadeFromTheTemplateAndJoinsThePool) {
    std::vector<spawntest::Node> props;
    for (int i = 0; i < 6; ++i) {
        props.push_back({0, 100 + 100 * i, 380, 0.25f, 0.2f, {}});
    }
    // All six power-ups, at 100 to 600, lie in the first course, and the course after it is empty.
    // The six found below are therefore the only ones the stream asks for.
    world.AddCourse("P", MakeCourse("P", 1000, {{"Props", props}}));
    world.AddCourse("E", MakeCourse("E", 1000, {}));
    world.AddSection("P", "1");
    world.AddSection("E", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    // The preloaded power-ups are all in use, so the pool is empty and the sixth had to be made
    // while the course was laid out.
    EXPECT_EQ(ai->GetPoolSize(HalvornGame::ET_PROPS), 0u);
    EXPECT_EQ(OfKind(*ai, HalvornGame::ET_PROPS).size(), 6u);
    const uint64_t made = ai->GetCreatedCount();
    // Every preload table entry (FlyStar has no template here) plus the one Props over five.
    uint64_t preloaded = 0;
    // Counting starts at kind 1, as kind 0 is not preloaded. The expected total is taken from the
    // spawner's own table, so a changed preload count does not break this check, but the one extra
    // power-up relies on Props being preloaded five times.
    for (int32_t kind = 1; kind < SceneSpawnAIComp::kKindCount; ++kind) {
        if (kind != HalvornGame::ET_FLYSTAR) {
            preloaded += static_cast<uint64_t>(
                SceneSpawnAIComp::PreloadCount(static_cast<HalvornGame::EntityType>(kind)));
        }
    }
    EXPECT_EQ(made, preloaded + 1);
    EXPECT_EQ(ai->GetPoolSize(HalvornGame::ET_FLYSTAR), 0u);

    // At 1700 the camera is well past the last power-up at 600, and also more than 500 past the
    // course's end at 1000, so everything from that course goes back.
    world.SetCamera(1700.0f);
    world.Tick(ai, kTick);
    world.Tick(ai, kTick);
    EXPECT_EQ(ai->GetPoolSize(HalvornGame::ET_PROPS), 6u);
    // The count covers everything ever made and does not fall when entities go back; staying equal
    // means the later courses were served from the pools.
    EXPECT_EQ(ai->GetCreatedCount(), made);
}

TEST_F(SceneSpawnTest, AKindWithoutTemplateIsSkippedAndTheStreamGoesOn) {
    // The templates have to be swapped before StartSpawner, because that call already preloads the
    // pools from them.
    Zudad::EntityManager::self->RemoveAllEntityTemplate();
    const std::string templates = spawntest::SceneTemplates(false);
    Zudad::EntityManager::self->ReadTemplates(templates.data(), templates.size(), "no props");
    world.AddCourse("A", spawntest::MixedCourse("A"));
    world.AddSection("A", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    EXPECT_TRUE(OfKind(*ai, HalvornGame::ET_PROPS).empty());
    EXPECT_FALSE(OfKind(*ai, HalvornGame::ET_GROUND).empty());
    EXPECT_GT(ai->GetRunningEndX(), kWidth + SceneSpawnAIComp::kActivationMargin);
}

TEST_F(SceneSpawnTest, AnAeroliteIsLiveAsSoonAsItsCourseIsSpawned) {
    world.AddCourse("F", MakeCourse("F", 1000, {{"Aerolite", {{0, 900, -200, 0.4f, 0.4f, {}}}}}));
    world.AddSection("F", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    // The last course lies far beyond the activation edge; its aerolite is live all the same,
    // while a cloud that far ahead would sleep.
    const auto& last = ai->GetStream().back();
    ASSERT_GT(last.startX, kWidth + SceneSpawnAIComp::kActivationMargin - 1000.0f);
    // An exact count of one live entry and an empty sleeping list show that the aerolite is
    // neither put to sleep first nor listed twice.
    ASSERT_EQ(last.live.size(), 1u);
    EXPECT_EQ(last.live.front().type, HalvornGame::ET_AEROLITE);
    EXPECT_TRUE(last.live.front().entity->IsLive());
    EXPECT_TRUE(last.sleeping.empty());
}

TEST_F(SceneSpawnTest, TheCourseIdIsTheNumberAfterTheFirstUnderscore) {
    world.AddCourse("Sea_12", MakeCourse("Sea_12", 1000, {}));
    world.AddCourse("Plain", MakeCourse("Plain", 1000, {}));
    world.AddSection("Sea_12", "1");
    world.AddSection("Plain", "1");
    world.AddSection("Plain", "1");
    world.StartSpawner();
    // Sea_12 then Plain: one id.
    EXPECT_EQ(world.Data().courseIds, std::vector<uint32_t>{12u});
}

TEST_F(SceneSpawnTest, ARestartReturnsEverythingAndStreamsAgainFromZeroWithoutNewEntities) {
    world.AddCourse("A", spawntest::MixedCourse("A"));
    world.AddSection("A", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    // Steps of 13 px up to 6000 give 462 ticks, enough to wake, recycle and number several star
    // groups. Only then does a restart have something to undo, and the check on the next star
    // index confirms it.
    for (float x = 0.0f; x < 6000.0f; x += 13.0f) {
        world.SetCamera(x);
        world.Tick(ai, kTick);
    }
    ai->StartShake(1.0f);
    const uint64_t made = ai->GetCreatedCount();
    ASSERT_GT(ai->GetNextStarIndex(), 2);

    world.SetCamera(0.0f);
    Zudad::Event restart(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_RUN_RETRIED);
    world.spawner->OnEvent(&restart);
    // Checked before any tick: the event alone returns the entities, ends the shake and resets the
    // star numbering and the section position. -1 means that no section has been loaded yet.
    EXPECT_TRUE(ai->GetStream().empty());
    EXPECT_FLOAT_EQ(ai->GetRunningEndX(), 0.0f);
    EXPECT_EQ(ai->GetNextStarIndex(), 1);
    EXPECT_FALSE(ai->IsShaking());
    EXPECT_EQ(ai->GetSections().GetLastLoadedIndex(), -1);
    EXPECT_EQ(ai->GetLiveCount(), 0u);

    world.Tick(ai, kTick);
    ASSERT_FALSE(ai->GetStream().empty());
    EXPECT_FLOAT_EQ(ai->GetStream().front().startX, 0.0f);
    // The same courses are laid out again from the pools. A higher count would mean that the
    // restart had lost entities instead of returning them.
    EXPECT_EQ(ai->GetCreatedCount(), made);
}

// The start level is an index from 0, so 2 picks the third section. Its own speed of 900 gives way
// to the profile's 950. After the restart, level 1 with a speed of 0 gives the second section at
// its own 850.
TEST_F(SceneSpawnTest, TheProfilesDebugStartSectionAndSpeedStartEveryRun) {
    world.AddCourse("A", spawntest::MixedCourse("A"));
    world.AddSection("A", "1", 800);
    world.AddSection("A", "1", 850);
    world.AddSection("A", "1", 900);
    HalvornGame::ProfileManager& profile = *HalvornGame::ProfileManager::self;
    profile.SetDebugStartLevel(2);
    profile.SetDebugStartStage(950);
    SceneSpawnAIComp* ai = world.StartSpawner();
    EXPECT_EQ(ai->GetSections().GetCurSection(), 2);
    EXPECT_EQ(ai->GetSectionSpeed(), 950u);

    // A restart starts again from the values the profile holds then; no speed keeps the section's.
    profile.SetDebugStartLevel(1);
    profile.SetDebugStartStage(0);
    Zudad::Event restart(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_RUN_RETRIED);
    world.spawner->OnEvent(&restart);
    EXPECT_EQ(ai->GetSections().GetCurSection(), 1);
    EXPECT_EQ(ai->GetSectionSpeed(), 850u);
    // Starting at section 1 leaves the last loaded index one below it, at 0, so that the next load
    // picks section 1 itself. A start at section 0 leaves -1 in the same way.
    EXPECT_EQ(ai->GetSections().GetLastLoadedIndex(), 0);
}

// Neither course exists, so each load fails and the stream's end never moves. Only the limit on
// skips per tick ends the loop.
TEST_F(SceneSpawnTest, ATableWithoutALoadableCourseEndsTheTickInsteadOfHanging) {
    world.AddSection("Missing_1;Missing_2", "0.5;0.5");
    SceneSpawnAIComp* ai = world.StartSpawner();
    EXPECT_TRUE(ai->GetStream().empty());
    world.Tick(ai, kTick);
    EXPECT_TRUE(ai->GetStream().empty());
    // Counting up from -1, the first pass inside StartSpawner ends at kMaxSkipsPerTick - 1 and the
    // tick adds as many again. The next tick carries on where the last one stopped.
    EXPECT_EQ(ai->GetSections().GetLastLoadedIndex(), 2 * SceneSpawnAIComp::kMaxSkipsPerTick - 1);
}

// A course of length 0 leaves the stream's end where it was, so laying out until the end is far
// enough would never finish. One such course is accepted per pass: one at the start, a second with
// the tick.
TEST_F(SceneSpawnTest, ACourseWithoutLengthEndsTheTick) {
    world.AddCourse("Z", MakeCourse("Z", 0, {{"Cloud", {{0, 10, 250, 1.0f, 0.3f, {}}}}}));
    world.AddSection("Z", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    EXPECT_EQ(ai->GetStream().size(), 1u);
    world.Tick(ai, kTick);
    EXPECT_EQ(ai->GetStream().size(), 2u);
}

TEST_F(SceneSpawnTest, AStarGroupStaysWhileItsLastStarIsOnScreen) {
    // Stars at 1400 and 1500 in a course that ends at 1000: the group outlives its course.
    world.AddCourse(
        "S", MakeCourse("S", 1000,
                        {{"Star", {{5, 1400, 380, 0.2f, 0.15f, {}}, {5, 1500, 380, 0.2f, 0.15f, {}}}}}));
    world.AddSection("S", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    Zudad::Entity* group = ai->GetStream().front().live.front().entity;
    auto* stars = group->GetComponent<HalvornGame::StarAIComp>(Zudad::kFamilyAI);
    ASSERT_NE(stars, nullptr);
    ASSERT_EQ(stars->GetStars().size(), 2u);
    const float lastRight = 1400.0f + stars->GetStars().back().right;
    // Star edges are relative to the group, which stands at its first star, 1400. The last star is
    // 100 further on and reaches 35 to its right: 1400 + 100 + 35 = 1535.
    EXPECT_FLOAT_EQ(lastRight, 1535.0f);
    EXPECT_EQ(stars->GetGroupNumber(), 1);

    // The course is dropped; its group, whose last star still shows, becomes a stray.
    world.SetCamera(1530.0f);
    // At 1530 the course, which ended at 1000, is more than 500 behind and is dropped, while the
    // last star still reaches 1535. The group must move to the stray list, or it would vanish on
    // screen.
    world.Tick(ai, kTick);
    ASSERT_EQ(ai->GetStrayStars().size(), 1u);
    EXPECT_EQ(ai->GetStrayStars().front().entity, group);
    EXPECT_TRUE(group->IsLive());
    // Past the star's right edge and its margin it goes back to the pool.
    world.SetCamera(lastRight + SceneSpawnAIComp::kStarMargin + 0.5f);
    world.Tick(ai, kTick);
    EXPECT_TRUE(ai->GetStrayStars().empty());
    EXPECT_FALSE(group->IsLive());
    // The group entity lives on in its pool, so its component can still be read. Its number and
    // stars are cleared there, so that nothing of this group shows up when the entity is used
    // again.
    EXPECT_EQ(stars->GetGroupNumber(), -1);
    EXPECT_TRUE(stars->GetStars().empty());
}

// Silver and bronze stars (and their hollow forms) are laid out as gold when the runner is the gold
// role or the lucky prop is the gold one; animated stars keep their kind.
TEST_F(SceneSpawnTest, StarGroupsTurnGoldForTheGoldRoleAndTheGoldLuckyProp) {
    // Frames 4, 3, 13 and 9: silver, bronze, hollow silver and the first animated star.
    world.AddCourse("S", MakeCourse("S", 1000,
                                    {{"Star",
                                      {{4, 300, 380, 0.2f, 0.15f, {}},
                                       {3, 340, 380, 0.2f, 0.15f, {}},
                                       {13, 380, 380, 0.2f, 0.15f, {}},
                                       {9, 420, 380, 0.2f, 0.15f, {}}}}}));
    world.AddSection("S", "1");
    struct Case {
        const char* name;
        HalvornGame::RoleType role;
        uint32_t luckyPropWord;
        std::vector<uint32_t> kinds;
    };
    // Kinds in the order of the frames above. Under gold, silver (1) and bronze (2) both become 0,
    // hollow silver (4) becomes hollow gold (3), and the animated star stays 6. The lucky prop's
    // value of 15 sits in the upper 16 bits of its word.
    const Case cases[] = {
        {"plain", HalvornGame::ROLE_DEFAULT, 0, {1, 2, 4, 6}},
        {"gold role", HalvornGame::ROLE_GOLD, 0, {0, 0, 3, 6}},
        {"gold lucky prop", HalvornGame::ROLE_DEFAULT, 15u << 16, {0, 0, 3, 6}},
    };
    HalvornGame::PlayerManager::Create();
    auto* runnerAI = new HalvornGame::PlayerAIComp();
    Zudad::Entity runner(9100, "runner", nullptr);
    runner.AddComponent(runnerAI);
    SceneSpawnAIComp* ai = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prop and the role are set before the courses are laid out, because the kinds are
        // chosen at that point.
        world.Data().luckyPropWord = c.luckyPropWord;
        runnerAI->SetPlayerInfo(c.role, 1, HalvornGame::MOUNTS_NONE, 1);
        // The runner is the same entity in every case and only its role changes, so it is taken
        // out of use and put back for the manager to take it up anew.
        HalvornGame::PlayerManager::self->SwitchUseCharactor(nullptr);
        HalvornGame::PlayerManager::self->SwitchUseCharactor(&runner);
        // The first case starts the streamer; the others restart the run, which streams anew.
        if (ai == nullptr) {
            ai = world.StartSpawner();
        } else {
            Zudad::Event restart(HalvornGame::EVENT_CATEGORY_ENTITY, HalvornGame::EVENT_RUN_RETRIED);
            world.spawner->OnEvent(&restart);
            world.Tick(ai, kTick);
        }
        ASSERT_FALSE(ai->GetStream().empty());
        Zudad::Entity* group = ai->GetStream().front().sleeping.front().entity;
        auto* stars = group->GetComponent<HalvornGame::StarAIComp>(Zudad::kFamilyAI);
        ASSERT_NE(stars, nullptr);
        std::vector<uint32_t> kinds;
        for (const auto& star : stars->GetStars()) {
            kinds.push_back(static_cast<uint32_t>(star.kind));
        }
        EXPECT_EQ(kinds, c.kinds);
    }
    // The runner is a local object, so the manager has to let go of it before the test ends and
    // the entity is destroyed.
    HalvornGame::PlayerManager::self->SwitchUseCharactor(nullptr);
    HalvornGame::PlayerManager::DestroyInstance();
}

// The gold role coming in as the relay turns the silver and bronze stars already in the stream,
// live and asleep, to gold.
TEST_F(SceneSpawnTest, AGoldRoleRelayTurnsTheStreamsStarsGold) {
    // A group near the course's start, woken at once, and one far beyond its end, still asleep.
    const auto group = [](int32_t x) {
        return Layer{"Star",
                     {{4, x, 380, 0.2f, 0.15f, {}},
                      {3, x + 40, 380, 0.2f, 0.15f, {}},
                      {13, x + 80, 380, 0.2f, 0.15f, {}},
                      {9, x + 120, 380, 0.2f, 0.15f, {}}}};
    };
    world.AddCourse("S", MakeCourse("S", 1000, {group(300), group(4000)}));
    world.AddSection("S", "1");
    const char* players = R"({"EntitySystem":{"EntityTemplate":{"Template":[{"TemplateName":"DefaultPlayer",)"
                          R"("TemplateType":"Normal","Component":[{"ClassName":"GameTransComponent"}]}]}}})";
    ASSERT_TRUE(Zudad::EntityManager::self->ReadTemplates(players, std::strlen(players), "players"));
    SceneSpawnAIComp* ai = world.StartSpawner();
    world.Tick(ai, kTick);
    // Gives one list of star kinds for each group in the stream, from either the live or the
    // sleeping entries. It reads the stream afresh on each call, so the same lambda serves before
    // and after the relay.
    auto kinds = [&](bool live) {
        std::vector<std::vector<uint32_t>> groups;
        for (const auto& block : ai->GetStream()) {
            for (const EntityData& data : live ? block.live : block.sleeping) {
                if (data.type != HalvornGame::ET_STAR) {
                    continue;
                }
                std::vector<uint32_t> group;
                for (const auto& star :
                     data.entity->GetComponent<HalvornGame::StarAIComp>(Zudad::kFamilyAI)->GetStars()) {
                    group.push_back(static_cast<uint32_t>(star.kind));
                }
                groups.push_back(group);
            }
        }
        return groups;
    };
    // Both a live and a sleeping group must exist here; otherwise the loops at the end would have
    // nothing to compare and would pass.
    ASSERT_FALSE(kinds(true).empty());
    ASSERT_FALSE(kinds(false).empty());

    // A relay item, and the gold role the only one the draw may give.
    struct Characters {
        Characters() { HalvornGame::PlayerManager::Create(); }
        // Being a destructor, this also runs when a failed ASSERT leaves the test early, so the
        // manager does not stay behind for the next test.
        ~Characters() { HalvornGame::PlayerManager::DestroyInstance(); }
    } characters;
    HalvornGame::PlayerManager& pm = *HalvornGame::PlayerManager::self;
    pm.SetSceneSpawner(world.spawner);
    HalvornGame::ProfileManager::self->GetPlayerData().SetItemCount(
        HalvornGame::ShopModel::kFirstPropItemId + 2, 1);
    // With every other role refused, the draw of the relay character can only give the gold role,
    // which makes the result certain.
    pm.SetRolePublishedCheck([](int32_t role) { return role == HalvornGame::ROLE_GOLD; });
    pm.ReqCreateCharactors();
    ASSERT_NE(pm.GetRelayCharactor(), nullptr);
    ASSERT_EQ(pm.GetCharactorInfo(pm.GetRelayCharactor())->role, HalvornGame::ROLE_GOLD);
    // The gold character waits as the relay but does not run yet, so the stars must still have
    // their own kinds.
    EXPECT_EQ(kinds(true).front(), (std::vector<uint32_t>{1, 2, 4, 6}));

    // No tick follows before the check, so the relay itself has to turn the stars already laid
    // out. Waiting for new courses would leave the old kinds on screen.
    pm.ReqRelay();
    for (bool live : {true, false}) {
        for (const auto& group : kinds(live)) {
            EXPECT_EQ(group, (std::vector<uint32_t>{0, 0, 3, 6})) << (live ? "live" : "asleep");
        }
    }
}

TEST_F(SceneSpawnTest, TheNearbyRangesHoldTheScaleOnce) {
    struct Config {
        Config() { Zudad::Singleton<HalvornGame::GameConfig>::Create(); }
        ~Config() { Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance(); }
    } config;
    // 1920 is twice the base width of 960, hence a scale of 2. The ranges of 80 hold that factor
    // once; applied twice it would give 160.
    HalvornGame::GameConfig::self->InitAdaptation(1920, 1280);
    ASSERT_FLOAT_EQ(HalvornGame::GameConfig::self->GetVisualScale(), 2.0f);
    world.AddSection("None", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    EXPECT_FLOAT_EQ(ai->GetEnterPipelineRange(), 80.0f);
    EXPECT_FLOAT_EQ(ai->GetClimbOverBoxRange(), 80.0f);
    EXPECT_EQ(ai->GetBonusLevelSpeed(), 1000u);
    EXPECT_EQ(ai->GetBlackHoleLevelSpeed(), 925u);
}

// Once the run is warm, a tick that lays out no new course only wakes, moves and recycles
// entities: that reuses what earlier ticks made and does not touch the heap.
TEST_F(SceneSpawnTest, WarmTicksWithoutANewCourseDoNotAllocate) {
    world.AddCourse("B_2",
                    MakeCourse("B_2", 4000,
                               {{"Ground", {{0, 0, 500, 2.0f, 0.6f, {}}, {0, 448, 500, 5.0f, 0.6f, {}}}},
                                {"LargeMonster", {{0, 1000, 400, 0.5f, 0.44f, {}}}},
                                {"Cloud",
                                 {{0, 100, 250, 1.0f, 0.3f, {}},
                                  {0, 300, 250, 1.0f, 0.3f, {}},
                                  {0, 500, 250, 1.0f, 0.3f, {}},
                                  {0, 700, 250, 1.0f, 0.3f, {}},
                                  {0, 900, 250, 1.0f, 0.3f, {}},
                                  {0, 1100, 250, 1.0f, 0.3f, {}}}},
                                {"Star", {{14, 360, 380, 0.2f, 0.15f, {}}}},
                                // Alone of its kind: its class has nothing live between courses.
                                {"IceAwl", {{0, 1500, 0, 0.2f, 0.5f, {}}}}}));
    world.AddSection("B_2", "1", 800);
    SceneSpawnAIComp* ai = world.StartSpawner();
    // 7500 ticks, of which the first 3750 are warm-up. At 12.8 px a tick, a course of 4000 px
    // lasts about 312 ticks, so the warm-up passes some twelve courses and every kind has been
    // used and returned many times.
    constexpr int kTicks = 120 * 1000 / 16;
    constexpr int kWarmUp = 60 * 1000 / 16;
    float cameraX = 0.0f;
    uint64_t allocatingTicks = 0;
    uint64_t quietTicks = 0;
    for (int tick = 0; tick < kTicks; ++tick) {
        const float endBefore = ai->GetRunningEndX();
        const uint64_t before = testsupport::AllocationCount();
        RunTick(ai, cameraX);
        const uint64_t made = testsupport::AllocationCount() - before;
        // An unchanged end means that this tick laid out no course. The ticks that did are left
        // out, as building a new block may allocate.
        if (tick >= kWarmUp && ai->GetRunningEndX() == endBefore) {
            ++quietTicks;
            allocatingTicks += made != 0 ? 1 : 0;
        }
    }
    // Makes sure that enough quiet ticks were measured, as the limit on allocating ticks would
    // also hold if there had been none.
    EXPECT_GT(quietTicks, 1000u);
    // Only a tick that meets a larger crowd than ever before grows a map or a list, now and then.
    EXPECT_LE(allocatingTicks, 5u);
}

// Ten minutes of 16 ms ticks with the camera at the sections' speed: after the first minute the
// preloaded kinds are all served by their pools; the rare kinds (no preload) may still meet a
// larger crowd once, when the last section's shuffle puts one course twice in a row, but by the
// second half of the run nothing is made any more. The live set stays bounded throughout.
TEST_F(SceneSpawnTest, ATenMinuteRunCreatesNoEntityAfterWarmUp) {
    // A fixed seed for std::rand, so that a random choice of courses drawn from it comes out the
    // same on each run and the limits below are comparable.
    std::srand(25);
    world.AddCourse("A_1", spawntest::MixedCourse("A_1"));
    world.AddCourse("B_2",
                    MakeCourse("B_2", 1800,
                               {{"Ground", {{0, 0, 500, 2.0f, 0.6f, {}}, {0, 448, 500, 5.0f, 0.6f, {}}}},
                                {"LargeMonster", {{0, 1000, 400, 0.5f, 0.44f, {}}}},
                                {"Star", {{14, 360, 380, 0.2f, 0.15f, {}}, {13, 400, 340, 0.2f, 0.15f, {}}}},
                                {"Box", {{0, 800, 390, 0.6f, 0.5f, {}}}},
                                {"Pipeline", {{0, 1300, 300, 0.8f, 0.6f, {}}}}}));
    world.AddCourse("C_3", MakeCourse("C_3", 2200,
                                      {{"Ground", {{0, 0, 500, 12.0f, 0.6f, {}}}},
                                       {"MoveMonster", {{0, 900, 440, 0.3f, 0.26f, {{"Speed", "120"}}}}},
                                       {"Stratagem", {{0, 1700, 460, 0.4f, 0.2f, {}}}},
                                       {"Glue", {{0, 400, 470, 0.6f, 0.1f, {}}}},
                                       {"Billboard", {{0, 1800, 200, 1.2f, 1.0f, {}}}},
                                       {"Star", {{5, 950, 380, 0.2f, 0.15f, {}}}}}));
    world.AddSection("A_1", "1", 700);
    world.AddSection("B_2;C_3", "0.5;0.5", 780);
    world.AddSection("A_1;B_2;C_3", "0.3;0.3;0.4", 860);
    SceneSpawnAIComp* ai = world.StartSpawner();

    constexpr int kTicks = 600 * 1000 / 16;
    constexpr int kWarmUp = 60 * 1000 / 16;
    float cameraX = 0.0f;
    constexpr int kHalf = kTicks / 2;
    // The kinds the pools fill before the run starts.
    const HalvornGame::EntityType preloaded[] = {
        HalvornGame::ET_GROUND, HalvornGame::ET_CLOUD,       HalvornGame::ET_MONSTER, HalvornGame::ET_STAR,
        HalvornGame::ET_ICEAWL, HalvornGame::ET_CLOUDLADDER, HalvornGame::ET_PROPS,   HalvornGame::ET_FLYSTAR,
        HalvornGame::ET_AEROLITE, HalvornGame::ET_STRATAGEM};
    // Sums the counts of the preloaded kinds only. The rare kinds are kept out because they may
    // still grow after the warm-up, and they are covered by the total taken at half time.
    auto preloadedMade = [&] {
        uint64_t made = 0;
        for (HalvornGame::EntityType type : preloaded) {
            made += ai->GetCreatedCount(type);
        }
        return made;
    };
    uint64_t preloadedAfterWarmUp = 0;
    uint64_t madeAtHalf = 0;
    size_t maxLive = 0;
    size_t maxSleeping = 0;
    for (int tick = 0; tick < kTicks; ++tick) {
        RunTick(ai, cameraX);
        if (tick == kWarmUp) {
            preloadedAfterWarmUp = preloadedMade();
        }
        if (tick == kHalf) {
            madeAtHalf = ai->GetCreatedCount();
        }
        // The peaks are taken on every tick, since a crowd that lasts only a moment would not show
        // in the counts at the end.
        maxLive = std::max(maxLive, ai->GetLiveCount());
        maxSleeping = std::max(maxSleeping, ai->GetSleepingCount());
    }
    // Even the slowest section, at 700 px/s, covers 420000 px in 600 s. A shorter way would mean
    // that the camera had stalled and the limits below had been tested on too little.
    EXPECT_GT(cameraX, 400000.0f);
    EXPECT_EQ(preloadedMade(), preloadedAfterWarmUp);
    EXPECT_EQ(ai->GetCreatedCount(), madeAtHalf);
    EXPECT_LE(maxLive, 80u);
    EXPECT_LE(maxSleeping, 60u);
    // The entity manager holds the live ones and the spawner, nothing that leaked.
    EXPECT_LE(Zudad::EntityManager::self->GetEntityCount(), ai->GetLiveCount() + 1);
    // The run must have gone through the section table repeatedly, so the steady counts above hold
    // across loops and not just within a first pass.
    EXPECT_GT(ai->GetSections().GetLoops(), 3);
}

} // namespace

} // namespace SceneSpawnAICompTestCases

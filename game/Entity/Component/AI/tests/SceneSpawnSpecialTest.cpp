// The course spawner's special levels: cutting the stream, splicing the bonus and black-hole
// courses, leaving them, and placing the run's black holes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "CloudLadderVisualComp.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "EntityManager.h"
#include "Event.h"
#include "GroundVisualComp.h"
#include "PlayerAIComp.h"
#include "SceneSpawnAIComp.h"
#include "SurroundEffectDefs.h"
#include "SpawnTestWorld.h"
#include "StarAIComp.h"

namespace SceneSpawnSpecialTestCases {

using HalvornGame::BlackHoleData;
using HalvornGame::EntityData;
using HalvornGame::SceneSpawnAIComp;
using spawntest::Layer;
using spawntest::MakeCourse;

namespace {

constexpr float kTick = 0.016f;
constexpr float kWidth = 960.0f; // the base width stands in for the render width without a renderer

// One category-10 event the spawner's entity took, with the payloads the special levels send.
struct Heard {
    int32_t id = 0;
    float distance = 0.0f;                                     // 343
    HalvornGame::SurroundEffectReqData effect{}; // 154
};

// What the spawner's own entity takes from the entity manager: everything it posts comes back.
class SpawnerEars {
public:
    SpawnerEars() {
        sHeard = &mHeard;
        Zudad::Entity::SetEventObserver(&Observe);
    }
    ~SpawnerEars() {
        Zudad::Entity::SetEventObserver(nullptr);
        sHeard = nullptr;
    }
    SpawnerEars(const SpawnerEars&) = delete;
    SpawnerEars& operator=(const SpawnerEars&) = delete;

    std::vector<int32_t> Ids(const std::vector<int32_t>& wanted) const {
        std::vector<int32_t> ids;
        for (const Heard& h : mHeard) {
            if (std::find(wanted.begin(), wanted.end(), h.id) != wanted.end()) {
                ids.push_back(h.id);
            }
        }
        return ids;
    }
    std::vector<Heard> Of(int32_t id) const {
        std::vector<Heard> found;
        std::copy_if(mHeard.begin(), mHeard.end(), std::back_inserter(found),
                     [id](const Heard& h) { return h.id == id; });
        return found;
    }

private:
    static void Observe(const Zudad::Event& event, const Zudad::Entity& receiver) {
        if (sHeard == nullptr || event.mCategory != 10 || receiver.GetName() != "SceneSpawner") {
            return;
        }
        Heard heard;
        heard.id = event.mId;
        if (event.mData != nullptr && event.mId == SceneSpawnAIComp::kEventCameraMove) {
            heard.distance = *static_cast<const float*>(event.mData);
        } else if (event.mData != nullptr && event.mId == SceneSpawnAIComp::kEventSurroundEffect) {
            heard.effect = *static_cast<const HalvornGame::SurroundEffectReqData*>(event.mData);
        }
        sHeard->push_back(heard);
    }

    static inline std::vector<Heard>* sHeard = nullptr;
    std::vector<Heard> mHeard;
};

// A plain floor of one ground piece a course long (w cells) with one star row.
HalvornGame::SceneData Floor(const std::string& name, uint32_t length, float cells) {
    return MakeCourse(name, length,
                      {{"Ground", {{0, 0, 500, cells, 0.6f, {}}}},
                       {"Star", {{5, 100, 400, 0.2f, 0.15f, {}}, {5, 150, 400, 0.2f, 0.15f, {}}}}});
}

// Every entity of a kind in the stream, live and sleeping.
std::vector<EntityData> OfKind(const SceneSpawnAIComp& ai, HalvornGame::EntityType type) {
    std::vector<EntityData> found;
    for (const auto& block : ai.GetStream()) {
        for (const auto* list : {&block.live, &block.sleeping}) {
            std::copy_if(list->begin(), list->end(), std::back_inserter(found),
                         [type](const EntityData& data) { return data.type == type; });
        }
    }
    return found;
}

class SpecialLevelTest : public ::testing::Test {
protected:
    void Post(SceneSpawnAIComp* ai, int32_t id) {
        Zudad::Event event(10, id);
        ai->OnEvent(&event);
    }

    // The bonus level "B_101" (one course) and the black-hole level "H" after a normal section "N".
    SceneSpawnAIComp* StartWithSpecialLevels(std::vector<std::string> bonus = {"B_101"}) {
        world.AddCourse("N", Floor("N", 2000, 2000.0f / 174.0f));
        world.AddCourse("B_101", Floor("B_101", 3000, 3000.0f / 174.0f));
        world.AddCourse("B_102", Floor("B_102", 2500, 2500.0f / 174.0f));
        world.AddCourse("H_201", Floor("H_201", 2600, 2600.0f / 174.0f));
        world.AddSection("N", "1", 800);
        SceneSpawnAIComp* ai = world.StartSpawner();
        ai->SetSpecialLevels(std::move(bonus), {"H_201"});
        return ai;
    }

    spawntest::World world;
    SpawnerEars ears;
};

// A course of 1400 with a ground 1392 wide from 0, a cloud at 1000 and a star row from 850 to 1400:
// the stream holds it twice, [0, 1400) and [1400, 2800).
TEST(SpecialLevelCut, ACutKeepsWhatLiesBeforeItAndTheStreamResumesJustPastIt) {
    struct Case {
        float cut;
        float resume;
        float groundWidth;
        bool cloudKept;
        size_t starsKept;
    };
    const Case cases[] = {
        // The ground reaches 500 beyond the cut: it ends 300 beyond, the stream resumes at 370.
        {892.0f, 1262.0f, 1192.0f, false, 9},
        // 250 beyond: the ground stays, the stream resumes 70 after its end.
        {1142.0f, 1462.0f, 1392.0f, true, 12},
        // No ground crosses: 70 after the last ground's end, as that is beyond the cut.
        {1395.0f, 1462.0f, 1392.0f, true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        spawntest::World fresh;
        std::vector<spawntest::Node> stars;
        for (int32_t x = 850; x <= 1400; x += 50) {
            stars.push_back({5, x, 400, 0.2f, 0.15f, {}});
        }
        fresh.AddCourse("S_7", MakeCourse("S_7", 1400,
                                          {{"Ground", {{0, 0, 500, 8.0f, 0.6f, {}}}},
                                           {"Cloud", {{0, 1000, 250, 1.0f, 0.3f, {}}}},
                                           {"Star", stars}}));
        fresh.AddSection("S_7", "1");
        SceneSpawnAIComp* ai = fresh.StartSpawner();
        ASSERT_EQ(ai->GetStream().size(), 2u);
        ASSERT_EQ(ai->GetNextStarIndex(), 3);
        ASSERT_EQ(fresh.Data().courseIds, (std::vector<uint32_t>{7, 7}));
        Zudad::Entity* cloud = OfKind(*ai, HalvornGame::ET_CLOUD).front().entity;

        ai->SplitLevel(c.cut);
        EXPECT_FLOAT_EQ(ai->GetRunningEndX(), c.resume);
        // The course after the cut is gone, to be drawn again; its star group's number too.
        ASSERT_EQ(ai->GetStream().size(), 1u);
        EXPECT_EQ(ai->GetSections().GetLastLoadedIndex(), 0);
        EXPECT_EQ(ai->GetSections().GetCourseName(1), "");
        EXPECT_EQ(ai->GetNextStarIndex(), 2);
        // Never played, so not reported: the run's course list loses its id.
        EXPECT_EQ(fresh.Data().courseIds, std::vector<uint32_t>{7});
        const std::vector<EntityData> grounds = OfKind(*ai, HalvornGame::ET_GROUND);
        ASSERT_EQ(grounds.size(), 1u);
        EXPECT_FLOAT_EQ(SceneSpawnAIComp::GetEntityBody(grounds[0].entity).right, c.groundWidth);
        EXPECT_FLOAT_EQ(
            grounds[0]
                .entity->GetComponent<HalvornGame::GroundVisualComp>(HalvornGame::kFamilyNuboVisual)
                ->GetWidth(),
            c.groundWidth);
        const std::vector<EntityData> clouds = OfKind(*ai, HalvornGame::ET_CLOUD);
        EXPECT_EQ(!clouds.empty() && clouds.front().entity == cloud, c.cloudKept);
        // The group began before the cut; its stars beyond where the stream resumes are dropped.
        const std::vector<EntityData> groups = OfKind(*ai, HalvornGame::ET_STAR);
        ASSERT_EQ(groups.size(), 1u);
        const auto* group = groups[0].entity->GetComponent<HalvornGame::StarAIComp>(Zudad::kFamilyAI);
        EXPECT_EQ(group->GetStars().size(), c.starsKept);

        // The next tick draws the cut course again where the stream resumes, with the same number.
        fresh.Tick(ai, kTick);
        ASSERT_EQ(ai->GetStream().size(), 2u);
        EXPECT_FLOAT_EQ(ai->GetStream().back().startX, c.resume);
        EXPECT_EQ(ai->GetSections().GetCourseName(1), "S_7");
        EXPECT_EQ(ai->GetNextStarIndex(), 3);
        EXPECT_EQ(fresh.Data().courseIds, (std::vector<uint32_t>{7, 7}));
    }
}

TEST(SpecialLevelCut, ACutInALadderGapEndsTheLadderWhereTheStreamResumes) {
    spawntest::World world;
    // Grounds [0, 696) and [900, 1596): a ladder spans the gap of 204.
    world.AddCourse(
        "L",
        MakeCourse("L", 1700, {{"Ground", {{0, 0, 500, 4.0f, 0.6f, {}}, {0, 900, 500, 4.0f, 0.6f, {}}}}}));
    world.AddSection("L", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();
    ai->SplitLevel(750.0f);
    // The ground after the cut went back to its pool; the stream resumes 70 after the first one.
    EXPECT_FLOAT_EQ(ai->GetRunningEndX(), 766.0f);
    EXPECT_EQ(OfKind(*ai, HalvornGame::ET_GROUND).size(), 1u);
    const std::vector<EntityData> ladders = OfKind(*ai, HalvornGame::ET_CLOUDLADDER);
    ASSERT_EQ(ladders.size(), 1u);
    const auto body = SceneSpawnAIComp::GetEntityBody(ladders[0].entity);
    EXPECT_FLOAT_EQ(body.left, 696.0f);
    EXPECT_FLOAT_EQ(body.right, 766.0f);
    EXPECT_EQ(ladders[0]
                  .entity->GetComponent<HalvornGame::CloudLadderVisualComp>(HalvornGame::kFamilyNuboVisual)
                  ->GetWidth(),
              70);
}

TEST_F(SpecialLevelTest, CuttingAwayASplicedCourseLeavesTheNormalChainsRecords) {
    SceneSpawnAIComp* ai = StartWithSpecialLevels();
    Post(ai, SceneSpawnAIComp::kEventEnterBlackHole);
    world.Tick(ai, kTick);
    const float holeStart = ai->GetSpecialStartX();
    ASSERT_GT(holeStart, 0.0f);
    const int32_t lastLoaded = ai->GetSections().GetLastLoadedIndex();
    const std::string lastName = ai->GetSections().GetCourseName(lastLoaded);
    ASSERT_FALSE(lastName.empty());
    // The normal courses "N" carry no id.
    ASSERT_EQ(world.Data().courseIds, std::vector<uint32_t>{201});
    // Hurt before the level came on screen: the cut lies before the black-hole course.
    ai->SplitLevel(holeStart - 10.0f);
    EXPECT_EQ(ai->GetSections().GetLastLoadedIndex(), lastLoaded);
    EXPECT_EQ(ai->GetSections().GetCourseName(lastLoaded), lastName);
    EXPECT_TRUE(world.Data().courseIds.empty());
}

// Courses of 150 with the id 7 stream up to 800 beyond the screen's right edge; the fever's cut
// lies 640 beyond it, so the courses starting after it go and the bonus course follows.
TEST_F(SpecialLevelTest, ASpliceTakesTheCoursesItCutsAwayOffTheRunsCourseList) {
    world.AddCourse("N_7", Floor("N_7", 150, 150.0f / 174.0f));
    world.AddCourse("B_101", Floor("B_101", 3000, 3000.0f / 174.0f));
    world.AddSection("N_7", "1", 800);
    SceneSpawnAIComp* ai = world.StartSpawner();
    ai->SetSpecialLevels({"B_101"}, {});
    for (int i = 0; i < 20; ++i) {
        world.Tick(ai, kTick);
    }
    const size_t streamed = ai->GetStream().size();
    ASSERT_GT(ai->GetStream().back().startX, kWidth + 640.0f);
    ASSERT_EQ(world.Data().courseIds, std::vector<uint32_t>(streamed, 7));

    Post(ai, SceneSpawnAIComp::kEventFeverRequest);
    world.Tick(ai, kTick);
    ASSERT_GT(ai->GetSpecialStartX(), 0.0f);
    // The list names exactly the courses of the stream, in order.
    std::vector<uint32_t> expected;
    for (const auto& block : ai->GetStream()) {
        expected.push_back(block.courseIndex >= 0 ? 7u : 101u);
    }
    EXPECT_EQ(expected.back(), 101u);
    EXPECT_EQ(world.Data().courseIds, expected);
}

TEST_F(SpecialLevelTest, TheFeverBonusLevelIsSplicedEnteredAndLeft) {
    SceneSpawnAIComp* ai = StartWithSpecialLevels();
    HalvornGame::GameData& data = world.Data();
    ASSERT_EQ(ai->GetSectionSpeed(), 800u);
    Post(ai, SceneSpawnAIComp::kEventFeverRequest);
    world.Tick(ai, kTick);
    EXPECT_FALSE(ai->IsFeverRequested());
    EXPECT_TRUE(data.feverOn);
    EXPECT_EQ(ai->GetSectionSpeed(), 1000u);
    // Cut 0.64 s of the bonus speed beyond the right edge; the course follows where the stream resumes.
    const float start = ai->GetSpecialStartX();
    EXPECT_GE(start, kWidth + 0.64f * 1000.0f);
    EXPECT_FLOAT_EQ(ai->GetSpecialEndX(), start + 3000.0f);
    EXPECT_FLOAT_EQ(ai->GetStream().back().startX, start);
    EXPECT_EQ(data.courseIds.back(), 101u);
    // The section of the course before it now ends with it, so the bonus level changes no section.
    uint32_t sectionEnd = 0;
    ASSERT_TRUE(ai->GetSections().GetCourseEnd(ai->GetSections().GetLastLoadedIndex(), sectionEnd));
    EXPECT_EQ(sectionEnd, static_cast<uint32_t>(start + 3000.0f));

    // The mask's cue jumps the camera to the level's start, once.
    Post(ai, SceneSpawnAIComp::kEventSkipToFeverStart);
    ASSERT_EQ(ears.Of(SceneSpawnAIComp::kEventCameraMove).size(), 1u);
    EXPECT_FLOAT_EQ(ears.Of(SceneSpawnAIComp::kEventCameraMove)[0].distance, start);
    world.SetCamera(start);
    Post(ai, SceneSpawnAIComp::kEventSkipToFeverStart);
    EXPECT_EQ(ears.Of(SceneSpawnAIComp::kEventCameraMove).size(), 1u);

    // The end comes near: announced once; then passed: the fever is over and the section's speed back.
    const float end = ai->GetSpecialEndX();
    world.SetCamera(end - kWidth - 640.0f);
    world.Tick(ai, kTick);
    EXPECT_TRUE(ears.Of(SceneSpawnAIComp::kEventFeverEndNear).empty());
    world.SetCamera(end - kWidth - 639.0f);
    world.Tick(ai, kTick);
    world.Tick(ai, kTick);
    EXPECT_EQ(ears.Of(SceneSpawnAIComp::kEventFeverEndNear).size(), 1u);
    EXPECT_TRUE(ai->IsEndLatched());
    world.SetCamera(end);
    world.Tick(ai, kTick);
    EXPECT_TRUE(data.feverOn);
    world.SetCamera(end + 1.0f);
    world.Tick(ai, kTick);
    EXPECT_FALSE(data.feverOn);
    EXPECT_EQ(ai->GetSectionSpeed(), 800u);
    EXPECT_FLOAT_EQ(ai->GetSpecialEndX(), 0.0f);
    EXPECT_FALSE(ai->IsEndLatched());
    EXPECT_EQ(ears.Ids({344, 127, 154}), (std::vector<int32_t>{344, 127, 154}));
    const auto [type, x, y, play, loop] = ears.Of(SceneSpawnAIComp::kEventSurroundEffect)[0].effect;
    EXPECT_EQ(type, 4);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FALSE(play);
    EXPECT_FALSE(loop);
    world.Tick(ai, kTick);
    EXPECT_EQ(ears.Of(127).size(), 1u);
}

TEST_F(SpecialLevelTest, AFeverWaitsForTheBlackHoleLevelAndTheBlackHoleForTheFever) {
    SceneSpawnAIComp* ai = StartWithSpecialLevels();
    HalvornGame::GameData& data = world.Data();

    // The black hole first: the fever asked for during it waits until it is left.
    Post(ai, SceneSpawnAIComp::kEventEnterBlackHole);
    EXPECT_TRUE(data.blackHoleLevel);
    world.Tick(ai, kTick);
    EXPECT_EQ(ears.Of(SceneSpawnAIComp::kEventBlackHoleEntered).size(), 1u);
    EXPECT_EQ(ai->GetSectionSpeed(), 925u);
    EXPECT_EQ(data.courseIds.back(), 201u);
    Post(ai, SceneSpawnAIComp::kEventFeverRequest);
    for (int i = 0; i < 3; ++i) {
        world.Tick(ai, kTick);
    }
    EXPECT_TRUE(ai->IsFeverRequested());
    EXPECT_FALSE(data.feverOn);
    world.SetCamera(ai->GetSpecialEndX() + 1.0f);
    world.Tick(ai, kTick);
    EXPECT_FALSE(data.blackHoleLevel);
    EXPECT_EQ(ears.Ids({415, 414}), (std::vector<int32_t>{415, 414}));
    world.Tick(ai, kTick);
    EXPECT_FALSE(ai->IsFeverRequested());
    EXPECT_TRUE(data.feverOn);

    // A black hole reached while in fever is ignored.
    Post(ai, SceneSpawnAIComp::kEventEnterBlackHole);
    EXPECT_FALSE(ai->IsEnterBlackHoleRequested());
    EXPECT_FALSE(data.blackHoleLevel);
    world.SetCamera(ai->GetSpecialEndX() + 1.0f);
    world.Tick(ai, kTick);
    ASSERT_FALSE(data.feverOn);

    // One reached just before a fever began waits for the fever to end.
    Post(ai, SceneSpawnAIComp::kEventEnterBlackHole);
    data.feverOn = true;
    world.Tick(ai, kTick);
    EXPECT_TRUE(ai->IsEnterBlackHoleRequested());
    EXPECT_EQ(ears.Of(SceneSpawnAIComp::kEventBlackHoleEntered).size(), 1u);
    data.feverOn = false;
    world.Tick(ai, kTick);
    EXPECT_FALSE(ai->IsEnterBlackHoleRequested());
    EXPECT_EQ(ears.Of(SceneSpawnAIComp::kEventBlackHoleEntered).size(), 2u);
}

TEST_F(SpecialLevelTest, ABlackHoleAndAFeverInOneFrameGoOneAfterTheOther) {
    SceneSpawnAIComp* ai = StartWithSpecialLevels();
    HalvornGame::GameData& data = world.Data();
    Post(ai, SceneSpawnAIComp::kEventEnterBlackHole);
    Post(ai, SceneSpawnAIComp::kEventFeverRequest);
    world.Tick(ai, kTick);
    EXPECT_EQ(ears.Of(SceneSpawnAIComp::kEventBlackHoleEntered).size(), 1u);
    EXPECT_TRUE(ai->IsFeverRequested());
    world.SetCamera(ai->GetSpecialEndX() + 1.0f);
    world.Tick(ai, kTick);
    world.Tick(ai, kTick);
    EXPECT_FALSE(data.blackHoleLevel);
    EXPECT_TRUE(data.feverOn);
    EXPECT_FALSE(ai->IsFeverRequested());
}

TEST_F(SpecialLevelTest, ASingleBonusCourseIsUsedEveryTimeAndTwoAlternate) {
    SceneSpawnAIComp* ai = StartWithSpecialLevels();
    for (int i = 0; i < 3; ++i) {
        int32_t last = ai->GetLastBonusIndex();
        EXPECT_TRUE(ai->SpawnSpecialLevel({"B_101"}, last, SceneSpawnAIComp::LEVEL_BONUS));
        EXPECT_EQ(last, 0);
        EXPECT_FLOAT_EQ(ai->GetStream().back().length, 3000.0f);
    }
    int32_t last = -1;
    std::vector<int32_t> drawn;
    for (int i = 0; i < 6; ++i) {
        ai->SpawnSpecialLevel({"B_101", "B_102"}, last, SceneSpawnAIComp::LEVEL_BONUS);
        drawn.push_back(last);
    }
    EXPECT_EQ(drawn,
              (std::vector<int32_t>{drawn[0], 1 - drawn[0], drawn[0], 1 - drawn[0], drawn[0], 1 - drawn[0]}));
    // An empty list spawns nothing: the stream simply goes on after the cut.
    const float end = ai->GetRunningEndX();
    EXPECT_FALSE(ai->SpawnSpecialLevel({}, last, SceneSpawnAIComp::LEVEL_BONUS));
    EXPECT_FLOAT_EQ(ai->GetRunningEndX(), end);
}

TEST_F(SpecialLevelTest, The800thStarStartsTheFeverThatReachesTheBonusLevel) {
    SceneSpawnAIComp* ai = StartWithSpecialLevels();
    HalvornGame::GameData& data = world.Data();
    for (int i = 0; i < 799; ++i) {
        data.AddScoreByCoin(0, false);
    }
    EXPECT_FALSE(ai->IsFeverRequested());
    data.AddScoreByCoin(0, false);
    EXPECT_TRUE(data.feverOn);
    EXPECT_EQ(ears.Of(SceneSpawnAIComp::kEventFeverRequest).size(), 1u);
    EXPECT_TRUE(ai->IsFeverRequested());
    world.Tick(ai, kTick);
    EXPECT_GT(ai->GetSpecialStartX(), 0.0f);
    EXPECT_EQ(data.courseIds.back(), 101u);
}

// 10/418 in the black-hole level: the stream is cut again 0.64 s of the level's speed ahead of the
// screen, the level now ends there, its end is announced at once and the section's speed is back.
// The camera passing the new end leaves the level and the normal courses go on from it.
TEST_F(SpecialLevelTest, AnEarlyExitCutsTheBlackHoleCourseShort) {
    SceneSpawnAIComp* ai = StartWithSpecialLevels();
    HalvornGame::GameData& data = world.Data();
    Post(ai, SceneSpawnAIComp::kEventEnterBlackHole);
    world.Tick(ai, kTick);
    const float start = ai->GetSpecialStartX();
    ASSERT_FLOAT_EQ(ai->GetSpecialEndX(), start + 2600.0f);
    ASSERT_EQ(ai->GetSectionSpeed(), 925u);
    const float camera = start + 500.0f - kWidth;
    world.SetCamera(camera);
    world.Tick(ai, kTick);
    ASSERT_FLOAT_EQ(ai->GetStream().back().startX, start);

    Post(ai, SceneSpawnAIComp::kEventExitBlackHole);
    world.Tick(ai, kTick);
    // The ground of the course reaches far beyond the cut: it ends 300 past it, 370 resumes.
    const float cut = camera + kWidth + 0.64f * 925.0f;
    const float end = cut + 370.0f;
    EXPECT_FLOAT_EQ(ai->GetRunningEndX(), end);
    EXPECT_FLOAT_EQ(ai->GetSpecialEndX(), end);
    ASSERT_EQ(ai->GetStream().back().courseIndex, -1);
    EXPECT_FLOAT_EQ(ai->GetStream().back().length, end - start);
    EXPECT_EQ(ears.Of(SceneSpawnAIComp::kEventBlackHoleEndNear).size(), 1u);
    EXPECT_TRUE(ai->IsEndLatched());
    EXPECT_EQ(ai->GetSectionSpeed(), 800u);
    EXPECT_TRUE(data.blackHoleLevel);
    // The course was entered: it stays on the run's course list.
    EXPECT_EQ(data.courseIds.back(), 201u);

    world.SetCamera(end + 1.0f);
    world.Tick(ai, kTick);
    EXPECT_FALSE(data.blackHoleLevel);
    EXPECT_EQ(ears.Ids({415, 414}), (std::vector<int32_t>{415, 414}));
    EXPECT_EQ(ears.Of(SceneSpawnAIComp::kEventBlackHoleEndNear).size(), 1u);
    const auto next = std::find_if(ai->GetStream().begin(), ai->GetStream().end(),
                                   [start](const auto& block) { return block.startX > start; });
    ASSERT_NE(next, ai->GetStream().end());
    EXPECT_FLOAT_EQ(next->startX, end);
    EXPECT_GE(next->courseIndex, 0);
}

// Sections of their own speeds, one course each: the camera walks through a special level while
// sections pass under it at the level's own speed; once the level is left the run is back at the
// speed of the section it is in.
TEST(SpecialLevelSpeed, TheSectionsSpeedComesBackAfterABonusAndABlackHoleLevel) {
    struct Case {
        const char* what;
        int32_t enter;
        uint32_t levelSpeed;
        bool leaveEarly;
    };
    const Case cases[] = {
        {"bonus", SceneSpawnAIComp::kEventFeverRequest, 1000, false},
        {"black hole", SceneSpawnAIComp::kEventEnterBlackHole, 925, false},
        {"black hole left early", SceneSpawnAIComp::kEventEnterBlackHole, 925, true},
    };
    const uint32_t speeds[] = {700, 710, 720, 730, 740, 750, 760, 770, 780, 790, 800, 810};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spawntest::World world;
        world.AddCourse("N_7", Floor("N_7", 600, 600.0f / 174.0f));
        world.AddCourse("B_101", Floor("B_101", 3000, 3000.0f / 174.0f));
        world.AddCourse("H_201", Floor("H_201", 2600, 2600.0f / 174.0f));
        for (uint32_t speed : speeds) {
            world.AddSection("N_7", "1", speed);
        }
        SceneSpawnAIComp* ai = world.StartSpawner();
        ai->SetSpecialLevels({"B_101"}, {"H_201"});
        ASSERT_EQ(ai->GetSectionSpeed(), 700u);
        Zudad::Event enter(10, c.enter);
        ai->OnEvent(&enter);
        world.Tick(ai, kTick);
        ASSERT_EQ(ai->GetSectionSpeed(), c.levelSpeed);

        float camera = 0.0f;
        const auto walkTo = [&](float x) {
            for (; camera < x; camera = std::min(camera + 100.0f, x)) {
                world.SetCamera(camera);
                world.Tick(ai, kTick);
            }
            world.SetCamera(x);
            world.Tick(ai, kTick);
        };
        if (c.leaveEarly) {
            walkTo(ai->GetSpecialStartX() + 1000.0f - kWidth);
            Zudad::Event exit(10, SceneSpawnAIComp::kEventExitBlackHole);
            ai->OnEvent(&exit);
            world.Tick(ai, kTick);
            EXPECT_EQ(ai->GetSectionSpeed(), speeds[ai->GetSections().GetCurSection()]);
        } else {
            // Under the level the sections pass without changing its speed.
            walkTo(ai->GetSpecialEndX() - 10.0f);
            ASSERT_GT(ai->GetSections().GetCurSection(), 0);
            EXPECT_EQ(ai->GetSectionSpeed(), c.levelSpeed);
        }
        walkTo(ai->GetSpecialEndX() + 1.0f);
        const HalvornGame::GameData& data = world.Data();
        ASSERT_FALSE(data.feverOn || data.blackHoleLevel);
        const int32_t section = ai->GetSections().GetCurSection();
        ASSERT_GT(section, 1);
        ASSERT_LT(section, static_cast<int32_t>(std::size(speeds)));
        EXPECT_EQ(ai->GetSectionSpeed(), speeds[section]);
    }
}

// The bonus level's star groups carry no number, so collecting one whole pays no all-stars bonus
// and leaves the chain of completed groups alone; the black-hole level's are numbered.
TEST_F(SpecialLevelTest, TheBonusLevelsStarGroupsPayNoAllStarsBonus) {
    SceneSpawnAIComp* ai = StartWithSpecialLevels();
    HalvornGame::GameData& data = world.Data();
    const int32_t numbered = ai->GetNextStarIndex();
    Post(ai, SceneSpawnAIComp::kEventFeverRequest);
    world.Tick(ai, kTick);
    ASSERT_EQ(ai->GetStream().back().courseIndex, -1);
    const auto& bonus = ai->GetStream().back().sleeping;
    size_t groups = 0;
    for (const EntityData& entry : bonus) {
        auto* stars = entry.type == HalvornGame::ET_STAR
                          ? entry.entity->GetComponent<HalvornGame::StarAIComp>(Zudad::kFamilyAI)
                          : nullptr;
        if (stars == nullptr) {
            continue;
        }
        ++groups;
        EXPECT_LT(stars->GetGroupNumber(), 0);
        stars->CollectAllStars();
    }
    EXPECT_EQ(groups, 1u);
    EXPECT_LE(ai->GetNextStarIndex(), numbered);
    EXPECT_EQ(data.starGroupsCompleted, 0u);
    EXPECT_EQ(data.scoreParts[HalvornGame::SCORE_TYPE_STAR_GROUP], 0u);
    EXPECT_TRUE(data.completedStarGroups.empty());
    EXPECT_EQ(data.curScore, 0u);

    // Left, and a black-hole level spliced: its groups take the next numbers.
    world.SetCamera(ai->GetSpecialEndX() + 1.0f);
    world.Tick(ai, kTick);
    ASSERT_FALSE(data.feverOn);
    const int32_t before = ai->GetNextStarIndex();
    Post(ai, SceneSpawnAIComp::kEventEnterBlackHole);
    world.Tick(ai, kTick);
    std::vector<int32_t> numbers;
    for (const EntityData& entry : ai->GetStream().back().sleeping) {
        if (entry.type == HalvornGame::ET_STAR) {
            numbers.push_back(
                entry.entity->GetComponent<HalvornGame::StarAIComp>(Zudad::kFamilyAI)->GetGroupNumber());
        }
    }
    EXPECT_EQ(numbers, std::vector<int32_t>{before});
}

// ---- Black holes ----

struct HoleCase {
    const char* name;
    int32_t metres;
    HalvornGame::EntityType blocker; // ET_NONE: nothing near
    float blockerX;
    float blockerY;
    float placedAt; // < 0: not placed in this course
};

void PrintTo(const HoleCase& c, std::ostream* os) {
    *os << c.name;
}

class BlackHolePlacementTest : public ::testing::TestWithParam<HoleCase> {
protected:
    spawntest::World world;
};

// One course [0, 6000) at 69 pixels a metre: a hole fits up to 5800.
TEST_P(BlackHolePlacementTest, IsPlacedClearOfCloudsAndPipelinesInsideItsCourse) {
    const HoleCase& c = GetParam();
    std::vector<Layer> layers = {{"Ground", {{0, 0, 500, 30.0f, 0.6f, {}}}}};
    if (c.blocker == HalvornGame::ET_CLOUD) {
        layers.push_back(
            {"Cloud",
             {{0, static_cast<int32_t>(c.blockerX), static_cast<int32_t>(c.blockerY), 1.0f, 0.3f, {}}}});
    } else if (c.blocker == HalvornGame::ET_PIPELINE) {
        layers.push_back(
            {"Pipeline",
             {{0, static_cast<int32_t>(c.blockerX), static_cast<int32_t>(c.blockerY), 0.8f, 0.6f, {}}}});
    }
    world.AddCourse("H", MakeCourse("H", 6000, layers));
    world.AddSection("H", "1");
    BlackHoleData hole;
    hole.distance = c.metres;
    world.Data().blackHoles.push_back(hole);
    SceneSpawnAIComp* ai = world.StartSpawner();
    ASSERT_FLOAT_EQ(ai->GetStream().front().length, 6000.0f);
    const BlackHoleData& placed = world.Data().blackHoles.front();
    if (c.placedAt < 0.0f) {
        EXPECT_FALSE(placed.placed);
        EXPECT_EQ(placed.entity, nullptr);
        return;
    }
    ASSERT_TRUE(placed.placed);
    EXPECT_FLOAT_EQ(placed.x, c.placedAt);
    ASSERT_NE(placed.entity, nullptr);
    EXPECT_EQ(placed.entity->GetState(), Zudad::kEntityLive);
    const auto at = SceneSpawnAIComp::GetEntityPosition(placed.entity);
    EXPECT_FLOAT_EQ(at.x, c.placedAt);
    EXPECT_FLOAT_EQ(at.y, 150.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlackHolePlacementTest,
    ::testing::Values(HoleCase{"BeforeStartPlus2000GoesThere", 10, HalvornGame::ET_NONE, 0, 0, 2000.0f},
                      HoleCase{"ItsOwnDistance", 50, HalvornGame::ET_NONE, 0, 0, 3450.0f},
                      HoleCase{"ACloudPushesItOn", 10, HalvornGame::ET_CLOUD, 2100, 250, 2600.0f},
                      HoleCase{"APipelinePushesItOn", 10, HalvornGame::ET_PIPELINE, 2100, 250, 2600.0f},
                      HoleCase{"ACloudFarBelowDoesNot", 10, HalvornGame::ET_CLOUD, 2100, 460, 2000.0f},
                      HoleCase{"ACloudFarAboveDoesNot", 10, HalvornGame::ET_CLOUD, 2100, -460, 2000.0f},
                      HoleCase{"ACloudJust400AwayDoesNot", 10, HalvornGame::ET_CLOUD, 2400, 0, 2000.0f},
                      HoleCase{"WithinTheEndsLast200ItWaits", 85, HalvornGame::ET_NONE, 0, 0, -1.0f},
                      HoleCase{"PushedIntoTheLast200ItWaits", 82, HalvornGame::ET_CLOUD, 5700, 0, -1.0f},
                      HoleCase{"ZeroMetresIsNoHole", 0, HalvornGame::ET_NONE, 0, 0, -1.0f}),
    [](const ::testing::TestParamInfo<HoleCase>& info) { return std::string(info.param.name); });

TEST(BlackHoleTarget, TheProductTakes64BitsAndAMetreIsAtLeastOnePixel) {
    EXPECT_DOUBLE_EQ(SceneSpawnAIComp::BlackHoleTargetX(2000000, 69000, 1.0f), 138000000000.0);
    EXPECT_DOUBLE_EQ(SceneSpawnAIComp::BlackHoleTargetX(100, 69, 2.0f), 13800.0);
    EXPECT_DOUBLE_EQ(SceneSpawnAIComp::BlackHoleTargetX(100, 0, 1.0f), 100.0);
}

TEST_F(SpecialLevelTest, PlacedHolesAreUnplacedByABonusCutForgottenBehindAndGoneAtARestart) {
    world.AddCourse("H", MakeCourse("H", 6000, {{"Ground", {{0, 0, 500, 30.0f, 0.6f, {}}}}}));
    world.AddSection("H", "1");
    for (int32_t metres : {30, 60}) {
        BlackHoleData hole;
        hole.distance = metres;
        world.Data().blackHoles.push_back(hole);
    }
    SceneSpawnAIComp* ai = world.StartSpawner();
    auto& holes = world.Data().blackHoles;
    ASSERT_TRUE(holes[0].placed && holes[1].placed);
    ASSERT_FLOAT_EQ(holes[0].x, 2070.0f);
    ASSERT_FLOAT_EQ(holes[1].x, 4140.0f);

    // A bonus cut from 3000 on takes the second away; it waits for a later course.
    const uint32_t second = holes[1].entity->GetId();
    ai->MoveBlackHoleForBonus(3000.0f);
    EXPECT_TRUE(holes[0].placed);
    EXPECT_FALSE(holes[1].placed);
    EXPECT_EQ(holes[1].entity, nullptr);
    EXPECT_FLOAT_EQ(holes[1].x, 0.0f);
    Zudad::EntityManager::self->Update(kTick);
    EXPECT_EQ(Zudad::EntityManager::self->GetEntity(second), nullptr);

    // More than 1000 behind the camera the entity goes; the record stays placed.
    world.SetCamera(2070.0f + 1000.0f);
    world.Tick(ai, kTick);
    EXPECT_NE(holes[0].entity, nullptr);
    world.SetCamera(2070.0f + 1000.5f);
    world.Tick(ai, kTick);
    EXPECT_EQ(holes[0].entity, nullptr);
    EXPECT_TRUE(holes[0].placed);

    // A restart empties the records before the spawner hears of it: its holes still go.
    holes.clear();
    BlackHoleData again;
    again.distance = 50;
    holes.push_back(again);
    // The next course [6000, 12000) comes once the screen's right edge is 800 short of 6000.
    world.SetCamera(4300.0f);
    world.Tick(ai, kTick);
    ASSERT_TRUE(holes[0].placed);
    EXPECT_FLOAT_EQ(holes[0].x, 8000.0f);
    const uint32_t third = holes[0].entity->GetId();
    world.Data().BeginGame();
    Post(ai, HalvornGame::EVENT_RUN_RETRIED);
    Zudad::EntityManager::self->Update(kTick);
    EXPECT_EQ(Zudad::EntityManager::self->GetEntity(third), nullptr);
}

} // namespace

} // namespace SceneSpawnSpecialTestCases

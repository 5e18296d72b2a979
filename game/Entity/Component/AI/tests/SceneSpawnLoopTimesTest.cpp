#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "SceneSpawnAIComp.h"
#include "SpawnTestWorld.h"

namespace SceneSpawnLoopTimesTestCases {

using HalvornGame::EntityData;
using HalvornGame::SceneSpawnAIComp;
using spawntest::MakeCourse;

namespace {

constexpr float kTick = 0.016f;

// The monsters of each course index seen in the stream, live or sleeping, at their most.
void CountMonsters(const SceneSpawnAIComp& ai, std::map<int32_t, size_t>& seen) {
    for (const auto& block : ai.GetStream()) {
        size_t monsters = 0;
        for (const auto* list : {&block.live, &block.sleeping}) {
            monsters +=
                static_cast<size_t>(std::count_if(list->begin(), list->end(), [](const EntityData& data) {
                    return data.type == HalvornGame::ET_MONSTER;
                }));
        }
        size_t& most = seen[block.courseIndex];
        most = std::max(most, monsters);
    }
}

} // namespace

// A one-course last section starts a new pass with every course, so course index n of the stream is
// pass n. A block kept for later passes ("LoopTimes;2" with 1, "LoopTimes;1;2;3" with 0;0;1) stays
// out of the first pass and comes in at its own; before the last section every block is placed.
TEST(SceneSpawnLoopTimesTest, BlocksOfLaterPassesStayOutOfTheFirst) {
    spawntest::World world;
    std::srand(9);
    const spawntest::Layer ground{"Ground", {{0, 0, 500, 2.5f, 0.6f, {}}}};
    const spawntest::Layer monsters{"Monster",
                                    {{0, 100, 440, 0.3f, 0.26f, {{"LoopTimes;2", "1"}}},
                                     {0, 300, 440, 0.3f, 0.26f, {{"LoopTimes;1;2;3", "0;0;1"}}}}};
    world.AddCourse("A_1", MakeCourse("A_1", 430, {ground, monsters}));
    world.AddCourse("L_2", MakeCourse("L_2", 430, {ground, monsters}));
    world.AddSection("A_1", "1");
    world.AddSection("L_2", "1");
    SceneSpawnAIComp* ai = world.StartSpawner();

    std::map<int32_t, size_t> seen;
    for (float cameraX = 0.0f; cameraX < 2500.0f; cameraX += 50.0f) {
        world.SetCamera(cameraX);
        world.Tick(ai, kTick);
        CountMonsters(*ai, seen);
    }
    ASSERT_GE(ai->GetSections().GetLoops(), 4);
    const std::map<int32_t, size_t> expected = {{0, 2}, {1, 0}, {2, 1}, {3, 2}, {4, 2}};
    for (const auto& [index, count] : expected) {
        ASSERT_EQ(seen.count(index), 1u) << "course " << index << " never streamed";
        EXPECT_EQ(seen[index], count) << "course " << index;
    }
}

} // namespace SceneSpawnLoopTimesTestCases

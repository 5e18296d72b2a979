// The course streamer's cost per frame over a ten-minute seeded run (600 s of 16 ms ticks, the
// camera at the sections' speed), reported as the worst and the median update time of a frame;
// and the per-tick cost of testing a runner-sized rectangle against 200 live scene objects'
// world rectangles, the work the scene collision service does every tick.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../tests/SpawnTestWorld.h"
#include "Entity.h"
#include "PhysicsComponent.h"
#include "SceneSpawnAIComp.h"

namespace {

using HalvornGame::SceneSpawnAIComp;

constexpr float kTick = 0.016f;
constexpr int kRunTicks = 600 * 1000 / 16;

void AddDemoTable(spawntest::World& world) {
    world.AddCourse("A_1", spawntest::MixedCourse("A_1"));
    world.AddCourse("B_2", spawntest::MixedCourse("B_2"));
    world.AddCourse("C_3",
                    spawntest::MakeCourse("C_3", 2200,
                                          {{"Ground", {{0, 0, 500, 12.0f, 0.6f, {}}}},
                                           {"MoveMonster", {{0, 900, 440, 0.3f, 0.26f, {{"Speed", "120"}}}}},
                                           {"Box", {{0, 800, 390, 0.6f, 0.5f, {}}}},
                                           {"Pipeline", {{0, 1300, 300, 0.8f, 0.6f, {}}}},
                                           {"Star",
                                            {{5, 950, 380, 0.2f, 0.15f, {}},
                                             {5, 1000, 380, 0.2f, 0.15f, {}},
                                             {4, 1050, 380, 0.2f, 0.15f, {}}}}}));
    world.AddSection("A_1", "1", 700);
    world.AddSection("B_2;C_3", "0.5;0.5", 780);
    world.AddSection("A_1;B_2;C_3", "0.3;0.3;0.4", 860);
}

// One whole run per iteration; the frame times of the last run are reported.
void BM_SpawnerTenMinuteRun(benchmark::State& state) {
    std::vector<double> frames;
    frames.reserve(kRunTicks);
    size_t maxLive = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::srand(25);
        frames.clear();
        auto world = std::make_unique<spawntest::World>();
        AddDemoTable(*world);
        SceneSpawnAIComp* ai = world->StartSpawner();
        float cameraX = 0.0f;
        state.ResumeTiming();
        for (int tick = 0; tick < kRunTicks; ++tick) {
            cameraX += static_cast<float>(ai->GetSectionSpeed()) * kTick;
            world->SetCamera(cameraX);
            const auto start = std::chrono::steady_clock::now();
            ai->OnUpdate(kTick);
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            Zudad::EntityManager::self->Update(kTick);
            maxLive = std::max(maxLive, ai->GetLiveCount());
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    std::sort(frames.begin(), frames.end());
    state.counters["worst_ms"] = frames.empty() ? 0.0 : frames.back();
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
    state.counters["p99_ms"] = frames.empty() ? 0.0 : frames[frames.size() * 99 / 100];
    state.counters["max_live"] = static_cast<double>(maxLive);
}
BENCHMARK(BM_SpawnerTenMinuteRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// 200 live objects with body rectangles along the course; each tick a runner-sized rectangle is
// tested against every one's world rectangle.
void BM_CollisionPass200Objects(benchmark::State& state) {
    spawntest::World world;
    std::vector<Zudad::Entity*> objects;
    for (int i = 0; i < 200; ++i) {
        Zudad::Entity* entity =
            Zudad::EntityManager::self->CreateEntity(i % 2 == 0 ? "Box" : "Ground", "object");
        SceneSpawnAIComp::SetEntityPosition(entity,
                                            Zudad::Vec2D<float>(static_cast<float>(i) * 90.0f, 400.0f));
        entity->GetComponent<HalvornGame::PhysicsComponent>(HalvornGame::kFamilyPhysicsRect)
            ->InitBodyCollision(Zudad::ORect<float>(0.0f, 0.0f, 100.0f, 120.0f));
        objects.push_back(entity);
    }
    Zudad::ORect<float> runner(300.0f, 380.0f, 360.0f, 470.0f);
    int hits = 0;
    for (auto _ : state) {
        for (Zudad::Entity* entity : objects) {
            auto* physics =
                entity->GetComponent<HalvornGame::PhysicsComponent>(HalvornGame::kFamilyPhysicsRect);
            if (!physics->IsCollidable()) {
                continue;
            }
            const Zudad::ORect<float> body = physics->GetPhyCollision(false);
            hits += body.left < runner.right && runner.left < body.right && body.top < runner.bottom &&
                    runner.top < body.bottom;
        }
        benchmark::DoNotOptimize(hits);
        runner.left += 1.0f;
        runner.right += 1.0f;
    }
    state.counters["objects"] = static_cast<double>(objects.size());
}
BENCHMARK(BM_CollisionPass200Objects)->Unit(benchmark::kMicrosecond);

} // namespace

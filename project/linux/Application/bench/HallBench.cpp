// The hall of the real game, in-process and headless at 960 x 640 on a fixed 16 ms step, logged in
// to the loopback game server as its demo account with the full demo content: the logo, the
// login replayed from the start-up login, the opening comic of a fresh home and the main menu's
// world. Reported, each against its goal (met or not met; it never fails on them):
// - the wall-clock time from the start of the frame that requests the main menu's world (load type 3) to the
//   first frame drawn with the hall on screen and the loading cover lifting;
// - the heap allocations of the hall's warm frames: once the hall has settled, only the frame of
//   each once-a-second refresh (the heart countdowns, by the wall clock) may allocate.

#include "GameServerPeer.h"
#include "Game.h"
#include "LoadingScene.h"
#include "NPGUIWindow.h"
#include "PanelCenter.h"
#include "RunHarness.h"
#include "TestSupport.h"
#include "WorldLoader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kSeed = 1;
// The hall's page type.
constexpr int32_t kHallPage = 9;
// Loop steps the whole road may take before the bench gives up, and the warm stretch measured
// once the hall is on screen (the first second lets its opening work and animations end).
constexpr uint64_t kMaxFrames = 1500;
constexpr uint64_t kSettleFrames = 63;
constexpr uint64_t kWarmFrames = 5 * 63;

constexpr double kGoalFirstFrameMs = 1000.0;

bool HallOnScreen() {
    HalvornGame::PanelCenter* panels = HalvornGame::PanelCenter::self;
    NPGUIWindow* hall = panels != nullptr ? panels->GetPanel(kHallPage, false) : nullptr;
    return hall != nullptr && hall->GetVisible() && !HalvornGame::LoadingScene::IsFullScreen();
}

// The loader takes a request at the end of the step that made it: the step after which the main
// menu is the current world is the one that asked for it.
bool MainMenuRequested() {
    HalvornGame::Game* game = HalvornGame::Game::self;
    return game != nullptr && game->GetWorldLoader() != nullptr &&
           game->GetWorldLoader()->GetCurrentType() == HalvornGame::LOAD_MAIN_MENU;
}

void BM_HallFirstFrame960x640(benchmark::State& state) {
    // The hall waits for the player: nothing presses its start.
    setenv("HALVORN_AUTO_RUN", "0", 1);
    // The start-up login replays the server login; no login button is pressed.
    setenv("HALVORN_AUTO_LOGIN", "", 1);
    setenv("HALVORN_TUTORIAL", "0", 1);
    double firstFrameMs = -1.0;
    runbench::WarmTally warm{kSettleFrames, kWarmFrames};
    for (auto _ : state) {
        testpeers::GameServerPeer peer;
        peer.UseDemoAccount();
        if (!peer.StartThread()) {
            state.SkipWithError("the game server did not start");
            return;
        }
        testsupport::TempDir home;
        runbench::RunHarness run(home.Path(), {}, kSeed, 2, [&peer](shell::ShellOptions& options) {
            options.serverHost = "127.0.0.1";
            options.serverPort = peer.Port();
            options.serverLogin = "runner";
        });
        if (!run.Start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        using Clock = std::chrono::steady_clock;
        Clock::time_point requested{};
        bool seenRequest = false;
        uint64_t hallFrame = 0;
        runbench::FrameSample sample;
        while (sample.frame < kMaxFrames) {
            const Clock::time_point stepStart = Clock::now();
            if (!run.Step(sample)) {
                break;
            }
            if (!seenRequest && MainMenuRequested()) {
                seenRequest = true;
                requested = stepStart;
            }
            if (seenRequest && hallFrame == 0 && sample.gameStep && HallOnScreen()) {
                hallFrame = sample.frame;
                firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - requested).count();
            }
            if (hallFrame != 0 && warm.Take(sample, hallFrame, stepStart, "") == runbench::WarmTally::kDone) {
                break;
            }
        }
        if (run.Finish() != 0) {
            state.SkipWithError("the game ended with a failure");
            return;
        }
        if (hallFrame == 0) {
            state.SkipWithError("the hall never came on screen");
            return;
        }
    }
    fprintf(stderr, "goal hall first frame <= %.0f ms: %.1f ms, %s\n", kGoalFirstFrameMs, firstFrameMs,
            firstFrameMs <= kGoalFirstFrameMs ? "met" : "not met");
    warm.Report(state, "");
    state.counters["first_frame_ms"] = firstFrameMs;
}
BENCHMARK(BM_HallFirstFrame960x640)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// A whole seeded run of the real game, in-process and headless at 960 x 640 on a fixed 16 ms
// step: the logo, the login page's debug login, the main menu's debug start page and the run (world 8):
// the intro, the runner running until it dies, the revive offer, the slow-down and the settlement
// page. Reported: the main thread's CPU time per frame of the run (p50, p99, worst) of the steps
// in which the game updated and drew, and the heap allocations per warm frame (the run proper once
// its first second has passed, up to the runner's death), each against its goal (met or not met;
// it never fails on them). A second run goes online to the loopback game server's demo account
// with its companions: the flying pet (type 25), mount 6 and the server's thief.

#include "GameServerPeer.h"
#include "RunHarness.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Seed 1: the run's world is built at frame 249 and the run proper begins after the intro, near
// frame 403; a tap at frame 480 jumps (one at 460 would land in a cloud) and the runner, tapped
// no more, is pushed off the screen near frame 972.
constexpr uint32_t kSeed = 1;
constexpr uint64_t kRunStart = 249;
constexpr uint64_t kTapFrame = 480;
constexpr uint64_t kWarmFrom = 403 + 60;
constexpr uint64_t kWarmTo = 943;
constexpr uint64_t kFrames = 1543;

// What a run's frames should cost: the report says whether each goal is met, and fails on neither
// (timing depends on the machine).
constexpr double kGoalP99Ms = 1.0;
constexpr uint64_t kGoalWarmAllocations = 0;

// Seed 1 online, never tapped: the hall and the preparation page pass, the run's world is built
// at frame 781 and the run proper begins near frame 934 with the account's shell and start
// flight, and the runner dies near frame 1746.
constexpr uint64_t kOnlineRunStart = 781;
constexpr uint64_t kOnlineWarmFrom = 934 + 60;
constexpr uint64_t kOnlineWarmTo = 1720;
constexpr uint64_t kOnlineFrames = 2320;
constexpr uint32_t kCompanionMount = 6;

// The figures of a run's samples against the goals, as counters and on stderr.
// Instructions are reported only where the harness could count them.
void ReportRunFrames(benchmark::State& state, const std::vector<runbench::FrameSample>& samples,
                     uint64_t warmFrom, uint64_t warmTo, bool countsInstructions) {
    std::vector<double> cpu;
    // The GL driver's thread's share of each game step, and the two threads' sum.
    std::vector<double> driver;
    std::vector<double> withDriver;
    uint64_t runAllocations = 0;
    uint64_t warmAllocations = 0;
    uint64_t warmFrames = 0;
    uint64_t warmAllocatingFrames = 0;
    // What the GL driver is asked per drawn frame of the warm stretch.
    uint64_t warmGameSteps = 0;
    uint64_t warmDrawCalls = 0;
    uint64_t warmProgramChanges = 0;
    uint64_t warmTextureBinds = 0;
    uint64_t warmFlushes = 0;
    uint64_t warmInstructions = 0;
    uint64_t warmPageFaults = 0;
    std::vector<double> warmStepInstructions;
    const bool detail = std::getenv("HALVORN_BENCH_DETAIL") != nullptr;
    for (const runbench::FrameSample& sample : samples) {
        if (sample.gameStep) {
            cpu.push_back(sample.cpuMs);
            driver.push_back(sample.driverMs);
            withDriver.push_back(sample.cpuMs + sample.driverMs);
        }
        runAllocations += sample.allocations;
        const bool warm = sample.frame >= warmFrom && sample.frame < warmTo;
        if (warm) {
            ++warmFrames;
            warmAllocations += sample.allocations;
            warmAllocatingFrames += sample.allocations != 0 ? 1 : 0;
            if (sample.gameStep) {
                ++warmGameSteps;
                warmDrawCalls += sample.drawCalls;
                warmProgramChanges += sample.programChanges;
                warmTextureBinds += sample.textureBinds;
                warmFlushes += sample.batchFlushes;
                warmInstructions += sample.instructions;
                warmPageFaults += sample.pageFaults;
                warmStepInstructions.push_back(static_cast<double>(sample.instructions));
            }
        }
        // The frames that miss a goal, to look into.
        if (detail && (sample.allocations != 0 || sample.cpuMs > kGoalP99Ms)) {
            fprintf(stderr, "frame %llu: %llu allocations, %.3f ms\n",
                    static_cast<unsigned long long>(sample.frame),
                    static_cast<unsigned long long>(sample.allocations), sample.cpuMs);
        }
    }
    const double p99 = runbench::Percentile(cpu, 0.99);
    fprintf(stderr, "goal p99 <= %.1f ms: %.3f ms, %s\n", kGoalP99Ms, p99,
            p99 <= kGoalP99Ms ? "met" : "not met");
    fprintf(stderr, "goal %llu warm allocations: %llu in %llu frames, %s\n",
            static_cast<unsigned long long>(kGoalWarmAllocations),
            static_cast<unsigned long long>(warmAllocations),
            static_cast<unsigned long long>(warmAllocatingFrames),
            warmAllocations <= kGoalWarmAllocations ? "met" : "not met");
    const double driverP50 = runbench::Percentile(driver, 0.50);
    const double withDriverP50 = runbench::Percentile(withDriver, 0.50);
    const double withDriverP99 = runbench::Percentile(withDriver, 0.99);
    fprintf(stderr, "the GL driver's thread: p50 %.3f ms a frame; with the main thread: p50 %.3f ms, p99 %.3f ms\n",
            driverP50, withDriverP50, withDriverP99);
    const double frames = samples.empty() ? 1.0 : static_cast<double>(samples.size());
    state.counters["frames"] = static_cast<double>(samples.size());
    state.counters["game_steps"] = static_cast<double>(cpu.size());
    state.counters["p50_ms"] = runbench::Percentile(cpu, 0.50);
    state.counters["p99_ms"] = p99;
    state.counters["worst_ms"] = cpu.empty() ? 0.0 : cpu.back();
    state.counters["gl_thread_p50_ms"] = driverP50;
    state.counters["with_gl_thread_p50_ms"] = withDriverP50;
    state.counters["with_gl_thread_p99_ms"] = withDriverP99;
    state.counters["allocs_per_frame"] = static_cast<double>(runAllocations) / frames;
    state.counters["warm_allocs_per_frame"] =
        warmFrames == 0 ? 0.0 : static_cast<double>(warmAllocations) / static_cast<double>(warmFrames);
    state.counters["warm_allocating_frames"] = static_cast<double>(warmAllocatingFrames);
    const double drawnFrames = warmGameSteps == 0 ? 1.0 : static_cast<double>(warmGameSteps);
    state.counters["warm_draws_per_frame"] = static_cast<double>(warmDrawCalls) / drawnFrames;
    state.counters["warm_programs_per_frame"] = static_cast<double>(warmProgramChanges) / drawnFrames;
    state.counters["warm_binds_per_frame"] = static_cast<double>(warmTextureBinds) / drawnFrames;
    state.counters["warm_flushes_per_frame"] = static_cast<double>(warmFlushes) / drawnFrames;
    state.counters["warm_page_faults_per_frame"] = static_cast<double>(warmPageFaults) / drawnFrames;
    if (countsInstructions) {
        state.counters["warm_instructions_per_frame"] = static_cast<double>(warmInstructions) / drawnFrames;
        state.counters["warm_instructions_p99"] = runbench::Percentile(warmStepInstructions, 0.99);
    } else {
        fprintf(stderr, "no instruction counter on this machine: warm_instructions_per_frame not reported\n");
    }
}

void BM_SeededRun960x640(benchmark::State& state) {
    std::vector<runbench::FrameSample> samples;
    samples.reserve(kFrames);
    bool countsInstructions = false;
    for (auto _ : state) {
        testsupport::TempDir home;
        runbench::RunHarness run(home.Path(), {{kTapFrame, 760.0f, 300.0f, 3}}, kSeed);
        run.SetCollectedSteps(kWarmFrom, kWarmTo);
        if (!run.Start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        samples.clear();
        run.RunUntil(kFrames, kRunStart, samples);
        countsInstructions = run.CountsInstructions();
        if (run.Finish() != 0) {
            state.SkipWithError("the game ended with a failure");
            return;
        }
    }
    ReportRunFrames(state, samples, kWarmFrom, kWarmTo, countsInstructions);
}
BENCHMARK(BM_SeededRun960x640)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SeededRunWithCompanions960x640(benchmark::State& state) {
    std::vector<runbench::FrameSample> samples;
    samples.reserve(kOnlineFrames);
    bool countsInstructions = false;
    for (auto _ : state) {
        testpeers::GameServerPeer peer;
        peer.UseDemoAccount();
        peer.SetDemoMount(kCompanionMount);
        // The revive offer counts down, so that the run reaches its settlement untapped.
        testpeers::PeerConfigSet config = testpeers::GameServerPeerConfig::DemoSet();
        config.common.value14 = 0;
        peer.SetConfig(config);
        peer.SetRunReplies({0, 5, 0, 0, 0}, 20);
        testpeers::PeerThief thief;
        thief.distance = 5;
        thief.slowdown = 300;
        thief.attempts = 0;
        peer.EnableThief(thief);
        if (!peer.StartThread()) {
            state.SkipWithError("the game server did not start");
            return;
        }
        testsupport::TempDir home;
        // The start-up login replays the server login; the menu starts the run by itself.
        setenv("HALVORN_AUTO_LOGIN", "", 1);
        runbench::RunHarness run(home.Path(), {}, kSeed, 2, [&peer](shell::ShellOptions& options) {
            options.serverHost = "127.0.0.1";
            options.serverPort = peer.Port();
            options.serverLogin = "runner";
        });
        run.SetCollectedSteps(kOnlineWarmFrom, kOnlineWarmTo);
        if (!run.Start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        samples.clear();
        run.RunUntil(kOnlineFrames, kOnlineRunStart, samples);
        countsInstructions = run.CountsInstructions();
        if (run.Finish() != 0) {
            state.SkipWithError("the game ended with a failure");
            return;
        }
    }
    ReportRunFrames(state, samples, kOnlineWarmFrom, kOnlineWarmTo, countsInstructions);
}
BENCHMARK(BM_SeededRunWithCompanions960x640)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

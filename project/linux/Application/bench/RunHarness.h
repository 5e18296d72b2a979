#pragma once

// Drives the whole game in-process, headless, the way the shell's main loop does: a fixed 16 ms
// step, a seed, scripted touches, real GLES rendering off screen. Each step is measured: the
// calling thread's CPU time (the game's update and draw, which is what a frame costs the main
// thread; the software rasteriser's worker threads are not counted) and the heap allocations the
// game's thread makes through operator new (the executable must link halvorn_alloc_testsupport),
// and, where the processor's counters can be read, the instructions the thread retires: unlike a
// time, that count hardly moves when other processes load the machine. Where the GL driver
// carries out the calls on a thread of its own, that thread's time in each step is measured too.

#include "AllocationCounter.h"
#include "AppDelegate.h"
#include "DriverThreadRequest.h"
#include "NPRender.h"
#include "ShellApplication.h"
#include "ShellOptions.h"
#include "ShellScript.h"
#include "ViewController.h"

#include <benchmark/benchmark.h>

// Under callgrind the harness counts only the steps it is told to (SetCollectedSteps): the
// instructions of warm frames, exact and the same on a loaded machine. Elsewhere the requests do
// nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define HALVORN_BENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define HALVORN_BENCH_TOGGLE_COLLECT() ((void)0)
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <linux/perf_event.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace runbench {

struct FrameSample {
    uint64_t frame = 0; // the loop step
    // Whether the game's frame was due (it updated and drew a frame): the game's frame limiter
    // lets loop steps pass between frames, which then cost next to nothing.
    bool gameStep = false;
    double cpuMs = 0.0;
    uint64_t allocations = 0;
    // The renderer's counters of the frame drawn in the step (game steps only).
    uint32_t drawCalls = 0;
    uint32_t programChanges = 0;
    uint32_t textureBinds = 0;
    uint32_t batchFlushes = 0;
    // Retired by the game's thread in the step (user and kernel); 0 without a counter.
    uint64_t instructions = 0;
    // The game's thread's page faults in the step: fresh memory touched (the driver's per-frame
    // buffers among it), each a trip into the kernel.
    uint64_t pageFaults = 0;
    // The GL driver's own thread's CPU time in the step: the calls the game's thread queued,
    // carried out there (0 when the driver runs them on the game's thread).
    double driverMs = 0.0;
};

inline uint64_t ThreadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<uint64_t>(usage.ru_minflt) + static_cast<uint64_t>(usage.ru_majflt);
}

// The calling thread's retired instructions, from the processor's counter. Virtual machines
// without one (and kernels that forbid it) leave it unavailable: Read returns 0.
class ThreadInstructionCounter {
public:
    ThreadInstructionCounter() {
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof(attr));
        attr.size = sizeof(attr);
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_hv = 1;
        mFd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        if (mFd < 0) {
            // Without the rights to count the kernel's share, the thread's own code alone.
            attr.exclude_kernel = 1;
            mFd = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
        }
    }
    ~ThreadInstructionCounter() {
        if (mFd >= 0) {
            close(mFd);
        }
    }
    ThreadInstructionCounter(const ThreadInstructionCounter&) = delete;
    ThreadInstructionCounter& operator=(const ThreadInstructionCounter&) = delete;

    bool Available() const { return mFd >= 0; }
    uint64_t Read() const {
        uint64_t value = 0;
        if (mFd < 0 || read(mFd, &value, sizeof(value)) != static_cast<ssize_t>(sizeof(value))) {
            return 0;
        }
        return value;
    }

private:
    int mFd = -1;
};

// The CPU clock of the GL driver's own thread, where the driver has one.
class DriverThreadClock {
public:
    // Looks for the thread once the context exists.
    void Find() {
        const long tid = shell::DriverThreadId();
        if (tid != 0) {
            // The kernel's encoding of the scheduler clock of a thread of the same process: the
            // id's complement, shifted, with the per-thread and scheduler bits.
            mClock = static_cast<clockid_t>((~static_cast<clockid_t>(tid) << 3) | 6);
            mFound = true;
        }
    }
    double Ms() const {
        timespec now{};
        if (!mFound || clock_gettime(mClock, &now) != 0) {
            return 0.0;
        }
        return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    }

private:
    clockid_t mClock = 0;
    bool mFound = false;
};

// A touch in render pixels: down at frame, up `hold` frames later.
struct Tap {
    uint64_t frame = 0;
    float x = 0.0f;
    float y = 0.0f;
    uint64_t hold = 3;
};

inline double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// The value below which `fraction` of the values lie (values are sorted in place).
inline double Percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size()));
    return values[std::min(index, values.size() - 1)];
}

// The warm frames of a page on screen: the first `settle` loop steps after it came up let its
// opening work and animations end, then `length` steps are counted. Only the frame of each
// once-a-second refresh (countdowns, by the wall clock) may allocate. HALVORN_BENCH_DETAIL lists
// the frames that do.
struct WarmTally {
    enum Phase { kSettling, kWarm, kDone };

    uint64_t settle = 63;
    uint64_t length = 5 * 63;
    uint64_t frames = 0;
    uint64_t allocations = 0;
    uint64_t allocatingFrames = 0;
    double seconds = 0.0; // the warm stretch's wall-clock time, once done
    std::chrono::steady_clock::time_point start{};

    // Takes the sample of a step that started at stepStart, the page first on screen at shownFrame.
    Phase Take(const FrameSample& sample, uint64_t shownFrame,
               std::chrono::steady_clock::time_point stepStart, const char* label) {
        if (sample.frame < shownFrame + settle) {
            return kSettling;
        }
        if (sample.frame == shownFrame + settle) {
            start = stepStart;
        }
        if (sample.frame >= shownFrame + settle + length) {
            seconds = std::chrono::duration<double>(stepStart - start).count();
            return kDone;
        }
        ++frames;
        allocations += sample.allocations;
        allocatingFrames += sample.allocations != 0 ? 1 : 0;
        if (std::getenv("HALVORN_BENCH_DETAIL") != nullptr && sample.allocations != 0) {
            fprintf(stderr, "%sframe %llu: %llu allocations\n", label,
                    static_cast<unsigned long long>(sample.frame),
                    static_cast<unsigned long long>(sample.allocations));
        }
        return kWarm;
    }

    // Prints the goal, met or not, and sets the counters. The refreshes follow the wall clock,
    // which a headless fixed step outruns or lags: one a second of the warm stretch's real time
    // (seconds), rounded up.
    void Report(benchmark::State& state, const char* label) const {
        const uint64_t refreshes = static_cast<uint64_t>(seconds) + 1;
        fprintf(
            stderr,
            "%sgoal at most %llu allocating warm frames (one a second of %.1f s): %llu in %llu frames (%llu "
            "allocations), %s\n",
            label, static_cast<unsigned long long>(refreshes), seconds,
            static_cast<unsigned long long>(allocatingFrames), static_cast<unsigned long long>(frames),
            static_cast<unsigned long long>(allocations), allocatingFrames <= refreshes ? "met" : "not met");
        state.counters["warm_frames"] = static_cast<double>(frames);
        state.counters["warm_allocating_frames"] = static_cast<double>(allocatingFrames);
        state.counters["warm_allocations"] = static_cast<double>(allocations);
    }
};

class RunHarness {
public:
    // deviceClass 2 is 960 x 640.
    // configure, when given, changes the options last (a server to log in to, for instance).
    // scriptText adds lines in the input script's own form ("430 click GamePlayButton").
    RunHarness(const std::string& home, const std::vector<Tap>& taps, uint32_t seed, int deviceClass = 2,
               const std::function<void(shell::ShellOptions&)>& configure = {},
               const std::string& scriptText = {}) {
        // A fresh home would start with the tutorial run; the bench measures a normal one.
        setenv("HALVORN_TUTORIAL", "0", 0);
        // The login page waits for a button after the logo; the bench takes the debug login, on to
        // the main menu's world and its run (a caller's own setting wins).
        setenv("HALVORN_AUTO_LOGIN", "debug", 0);
        // The main menu's first page waits for a press; the bench's menu starts the run by itself.
        setenv("HALVORN_AUTO_RUN", "1", 0);
        // The software rasteriser starts a thread per core, and a frame waits for the slowest: two
        // threads keep the figures comparable between machines (a caller's own setting wins).
        setenv("LP_NUM_THREADS", "2", 0);
        shell::ShellOptions options;
        options.contentDir = shell::DefaultContentDir();
        options.homeDir = home;
        options.deviceClass = deviceClass;
        options.headless = true;
        // What a frame costs includes its pixels.
        options.drawEveryFrame = true;
        options.fixedStepMs = 16;
        options.seed = seed;
        options.mute = true;
        if (configure) {
            configure(options);
        }
        std::vector<shell::ScriptEvent> script;
        uint32_t id = 1;
        for (const Tap& tap : taps) {
            shell::ScriptEvent down;
            down.frame = tap.frame;
            down.verb = shell::ScriptVerb::TouchDown;
            down.id = id;
            down.x = tap.x;
            down.y = tap.y;
            shell::ScriptEvent up = down;
            up.frame = tap.frame + tap.hold;
            up.verb = shell::ScriptVerb::TouchUp;
            script.push_back(down);
            script.push_back(up);
            ++id;
        }
        if (!scriptText.empty()) {
            shell::ScriptParse parsed = shell::ParseScript(scriptText, "bench script");
            mScriptError = parsed.error;
            script.insert(script.end(), parsed.events.begin(), parsed.events.end());
        }
        std::stable_sort(
            script.begin(), script.end(),
            [](const shell::ScriptEvent& a, const shell::ScriptEvent& b) { return a.frame < b.frame; });
        // The first game of a process pays for what the process keeps afterwards (the rasteriser's
        // compiled shaders, loaded files, glyph pages): a later one's figures look better than a
        // player's first run, and say so.
        if (GamesStarted()++ != 0) {
            fprintf(stderr, "bench: another game ran earlier in this process and what it compiled and "
                            "loaded carries over; judge the goals with one benchmark per process "
                            "(--benchmark_filter)\n");
        }
        mApp = std::make_unique<shell::ShellApplication>(std::move(options), std::move(script));
        // HALVORN_BENCH_TRACE=FROM-TO writes the call stack of each allocation the game's thread
        // makes in loop steps FROM to TO to stderr.
        if (const char* trace = std::getenv("HALVORN_BENCH_TRACE")) {
            unsigned long long from = 0;
            unsigned long long to = 0;
            if (sscanf(trace, "%llu-%llu", &from, &to) == 2) {
                mTraceFrom = from;
                mTraceTo = to;
            }
        }
    }

    bool Start() {
        if (!mScriptError.empty() || !mApp->Start()) {
            return false;
        }
        mDriverThread.Find();
        return true;
    }
    const std::string& ScriptError() const { return mScriptError; }

    // One loop step, measured; false once the loop has ended.
    bool Step(FrameSample& sample) {
        sample.frame = mApp->loopSteps();
        const uint64_t gameSteps = GameFrames();
        const uint64_t allocations = testsupport::ThreadAllocationCount();
        const bool trace = sample.frame >= mTraceFrom && sample.frame <= mTraceTo;
        if (trace) {
            fprintf(stderr, "traced step %llu\n", static_cast<unsigned long long>(sample.frame));
        }
        testsupport::TraceThreadAllocations(trace);
        const uint64_t instructions = mInstructions.Read();
        const uint64_t faults = ThreadPageFaults();
        const bool collect = sample.frame >= mCollectFrom && sample.frame < mCollectTo;
        if (collect) {
            HALVORN_BENCH_TOGGLE_COLLECT();
        }
        const double driverStart = mDriverThread.Ms();
        const double start = ThreadCpuMs();
        const bool stepped = mApp->Step();
        sample.cpuMs = ThreadCpuMs() - start;
        sample.driverMs = mDriverThread.Ms() - driverStart;
        if (collect) {
            HALVORN_BENCH_TOGGLE_COLLECT();
        }
        sample.pageFaults = ThreadPageFaults() - faults;
        sample.instructions = mInstructions.Read() - instructions;
        testsupport::TraceThreadAllocations(false);
        sample.allocations = testsupport::ThreadAllocationCount() - allocations;
        sample.gameStep = GameFrames() != gameSteps;
        const NPRenderStats& drawn = NPRender::GetStats();
        sample.drawCalls = sample.gameStep ? drawn.drawCalls : 0;
        sample.programChanges = sample.gameStep ? drawn.programChanges : 0;
        sample.textureBinds = sample.gameStep ? drawn.textureBinds : 0;
        sample.batchFlushes = sample.gameStep ? drawn.batchFlushes : 0;
        return stepped;
    }

    // Steps until `frame` loop steps were taken, appending the samples of frames >= from.
    bool RunUntil(uint64_t frame, uint64_t from, std::vector<FrameSample>& samples) {
        FrameSample sample;
        while (mApp->loopSteps() < frame) {
            if (!Step(sample)) {
                return false;
            }
            if (sample.frame >= from) {
                samples.push_back(sample);
            }
        }
        return true;
    }

    int Finish() { return mApp->Finish(); }

    // The loop steps [from, to) that callgrind counts when the bench runs under it with
    // --collect-atstart=no (--separate-threads=yes keeps the game's thread apart).
    // HALVORN_BENCH_COLLECT=FROM-TO counts steps FROM to TO instead, to look into a few frames.
    void SetCollectedSteps(uint64_t from, uint64_t to) {
        unsigned long long first = 0;
        unsigned long long last = 0;
        const char* chosen = std::getenv("HALVORN_BENCH_COLLECT");
        if (chosen != nullptr && sscanf(chosen, "%llu-%llu", &first, &last) == 2 && first <= last) {
            from = first;
            to = last + 1;
        }
        mCollectFrom = from;
        mCollectTo = to;
    }

    // Whether FrameSample::instructions counts anything on this machine.
    bool CountsInstructions() const { return mInstructions.Available(); }

private:
    static unsigned& GamesStarted() {
        static unsigned count = 0;
        return count;
    }

    uint64_t GameFrames() const {
        AppDelegate* delegate = mApp->delegate();
        return delegate != nullptr && delegate->viewController() != nullptr
                   ? delegate->viewController()->framesPresented()
                   : 0;
    }

    std::unique_ptr<shell::ShellApplication> mApp;
    ThreadInstructionCounter mInstructions;
    DriverThreadClock mDriverThread;
    std::string mScriptError;
    uint64_t mTraceFrom = 1;
    uint64_t mTraceTo = 0;
    uint64_t mCollectFrom = 0;
    uint64_t mCollectTo = 0;
};

} // namespace runbench

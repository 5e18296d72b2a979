// The whole process, started as a player starts it: `halvorn --headless` with a fresh home, from
// the moment it is spawned (the loader, its libraries' relocation, SDL, Mesa and the game's own
// start) to the first frame it reports presented on its log. Reported: the median, the best and the
// worst of the starts, against the goal (met or not met; it never fails on it). Beside each start
// the machine's floor is timed the same way: `start_floor` only prepares its heap as the game does,
// makes the window and the GL context and presents one cleared frame. The game's frame limiter lets
// its first frame fall due one frame interval (33 ms) after its start-up, which needs the context:
// no start of the game comes in under the floor and that interval. The goal is what the game adds
// over that: the median start less the floor's median and the interval, the game's own work, which
// holds on a fast machine and a slow one alike where a ratio would not. There are 21 starts of each:
// on a virtual machine single starts spread over tens of milliseconds, and with 11 the two medians
// moved by up to 20 ms from run to run.

#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The game's own work at most: its median start over the floor with the first interval.
constexpr double kGoalOverFloorMs = 20.0;
// The frame limiter's interval at start-up: the carried time starts at 0 when the start-up ends.
constexpr double kFirstIntervalMs = 33.0;
// What the process writes on its log once its first frame is on the screen.
constexpr const char* kFirstFrameLine = "Shell: first frame presented ";
// A start that has not drawn by then has failed.
constexpr int kStartDeadlineMs = 30000;

// Milliseconds from spawning the binary with args to its first frame's log line; negative when it
// failed.
double TimeOneStart(const char* binary, std::vector<std::string> args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return -1.0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    double ms = -1.0;
    if (spawned == 0) {
        std::string log;
        char chunk[4096];
        while (true) {
            pollfd waitFor{pipeFds[0], POLLIN, 0};
            const int ready = poll(&waitFor, 1, kStartDeadlineMs);
            if (ready <= 0) {
                break;
            }
            const ssize_t n = read(pipeFds[0], chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            log.append(chunk, static_cast<size_t>(n));
            if (log.find(kFirstFrameLine) != std::string::npos) {
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                         .count();
                break;
            }
        }
        // The rest of the log is read to its end, so that the process never blocks on a full pipe.
        while (read(pipeFds[0], chunk, sizeof chunk) > 0) {
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ms = -1.0;
        }
    }
    close(pipeFds[0]);
    return ms;
}

void BM_StartToFirstFrameHeadless(benchmark::State& state) {
    std::vector<double> starts;
    std::vector<double> floors;
    for (auto _ : state) {
        // A fresh home each time: a player's first start, with nothing left from the one before.
        // A few frames past the first: the process ends by itself soon after what is measured.
        testsupport::TempDir home;
        const double ms = TimeOneStart(HALVORN_BINARY, {"--headless", "--home", home.Path(), "--frames", "5"});
        if (ms < 0.0) {
            state.SkipWithError("halvorn did not start and draw its first frame");
            return;
        }
        starts.push_back(ms);
        // Right after, so that both meet the machine in the same state.
        const double floor = TimeOneStart(HALVORN_START_FLOOR_BINARY, {});
        if (floor < 0.0) {
            state.SkipWithError("start_floor did not present its frame");
            return;
        }
        floors.push_back(floor);
    }
    std::sort(starts.begin(), starts.end());
    std::sort(floors.begin(), floors.end());
    const double median = starts[starts.size() / 2];
    const double floorMedian = floors[floors.size() / 2];
    const double floorWithInterval = floorMedian + kFirstIntervalMs;
    const double overFloor = median - floorWithInterval;
    fprintf(stderr,
            "goal the game's own work <= %.0f ms over the floor with the interval: %.1f ms (median start "
            "%.1f ms of %zu, floor %.1f ms + first interval %.0f ms = %.1f ms), %s\n",
            kGoalOverFloorMs, overFloor, median, starts.size(), floorMedian, kFirstIntervalMs,
            floorWithInterval, overFloor <= kGoalOverFloorMs ? "met" : "not met");
    state.counters["median_ms"] = median;
    state.counters["best_ms"] = starts.front();
    state.counters["worst_ms"] = starts.back();
    state.counters["floor_median_ms"] = floorMedian;
    state.counters["floor_with_interval_ms"] = floorWithInterval;
    state.counters["over_floor_ms"] = overFloor;
}
BENCHMARK(BM_StartToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

// Fault to exit of a crashing process with the crash capture installed: a forked child with 16
// threads and 40 loaded images (the real ones and synthetic entries up to 40) faults, the
// dispatcher writes its report, the capture its pending entry, and the child ends by the signal.
// The time runs from the child's clock reading just before its fault to the parent's after the
// child is reaped, so the fork and the install are not counted.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "HostCrashSignals.h"
#include "LixBugReport.h"
#include "PendingCrashFile.h"

namespace {

constexpr int kThreads = 16;
constexpr size_t kImages = 40;

int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

__attribute__((noinline)) void Fault() {
    volatile uintptr_t address = 0x10;
    *reinterpret_cast<volatile int*>(address) = 1;
}

// Some depth on every thread, so their walks have frames to follow.
volatile int gDepthSink = 0;

__attribute__((noinline)) int Park(int depth) {
    if (depth > 0) {
        return Park(depth - 1) + gDepthSink;
    }
    while (gDepthSink == 0) {
        pause();
    }
    return 0;
}

[[noreturn]] void Child(const std::string& dir, int out) {
    std::string documents = dir + "/Documents";
    mkdir(documents.c_str(), 0700);
    std::string pending = dir + "/crash.pending";
    std::string report = dir + "/crash.report";
    if (!host::InstallCrashSignals(pending.c_str(), report.c_str()) ||
        !g_bugreport.setPendingPath(documents + "/.analytics.crash") || g_bugreport.Init() <= 0) {
        _exit(4);
    }
    std::vector<LixBugReport::MachImageInfo> images = g_bugreport.images();
    for (size_t i = images.size(); i < kImages; ++i) {
        LixBugReport::MachImageInfo image;
        std::string path = "/opt/halvorn/lib/libsynthetic" + std::to_string(i) + ".so";
        image.setPath(path.c_str());
        image.loadAddress = 0x100000000000ULL + i * 0x1000000ULL;
        image.size = 0x100000;
        image.uuid[0] = static_cast<uint8_t>(i);
        std::strcpy(image.arch, "x86_64");
        images.push_back(image);
    }
    g_bugreport.setImages(images);
    static std::atomic<int> started{0};
    for (int i = 1; i < kThreads; ++i) {
        std::thread([i] {
            started.fetch_add(1);
            Park(8 + i);
        }).detach();
    }
    while (started.load() < kThreads - 1) {
        usleep(100);
    }
    int64_t at = MonotonicNs();
    if (write(out, &at, sizeof at) != sizeof at) {
        _exit(5);
    }
    Fault();
    _exit(6);
}

void BM_FaultToExit(benchmark::State& state) {
    char templ[] = "/tmp/crashcapbench.XXXXXX";
    if (mkdtemp(templ) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string dir = templ;
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        pid_t pid = fork();
        if (pid == 0) {
            close(channel[0]);
            Child(dir, channel[1]);
        }
        close(channel[1]);
        int64_t faultAt = 0;
        ssize_t got = pid > 0 ? read(channel[0], &faultAt, sizeof faultAt) : -1;
        close(channel[0]);
        int status = 0;
        if (pid > 0) {
            waitpid(pid, &status, 0);
        }
        int64_t exitAt = MonotonicNs();
        if (got != sizeof faultAt || !WIFSIGNALED(status) || WTERMSIG(status) != SIGSEGV) {
            state.SkipWithError("the child did not crash as asked");
            break;
        }
        state.SetIterationTime(static_cast<double>(exitAt - faultAt) / 1e9);
        // What the crash text held: threads listed and images named, as counters beside the time.
        std::ifstream file(dir + "/Documents/.analytics.crash", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<PendingCrash> entries =
            ReadPendingCrashes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (entries.size() != 1 || !entries[0].complete) {
            state.SkipWithError("no complete pending entry");
            break;
        }
        const std::string& text = entries[0].crashText;
        size_t threads = 0;
        for (size_t at = text.find("\nThread "); at != std::string::npos; at = text.find("\nThread ", at + 1)) {
            threads += text.compare(text.find_first_not_of("0123456789", at + 8), 2, " c") != 0 ? 1 : 0;
        }
        size_t images = 0;
        for (size_t at = text.find("Binary Images:\n"); at != std::string::npos; at = text.find(" <", at + 1)) {
            ++images;
        }
        state.counters["threads"] = static_cast<double>(threads);
        state.counters["images"] = static_cast<double>(images - 1);
        // Each crash starts from empty files.
        unlink((dir + "/crash.report").c_str());
        unlink((dir + "/crash.pending").c_str());
        unlink((dir + "/Documents/.analytics.crash").c_str());
    }
    rmdir((dir + "/Documents").c_str());
    rmdir(dir.c_str());
}

} // namespace

// Goal: at most 500 ms from the fault to the end of the process.
BENCHMARK(BM_FaultToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

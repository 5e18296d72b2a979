// The caller's cost of one buffered user event with three parameters while the client works
// behind it: a thread writes the batches to the store and starts uploads, which a loopback server
// answers. Goal: at most 5 us at p99 on the caller's thread. The p50, p99, p99.9 and the longest
// of single calls are reported as counters; the benchmark's own time is their mean. Argument 0
// runs the calls without the thread, for the machine's own noise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaLocalDataRecordInterface.h"
#include "AnaMixDataUploader.h"
#include "AnalyticsEventModule.h"
#include "AnalyticsHttpPeer.h"
#include "AnalyticsInterface.h"
#include "AnalyticsOperationCenter.h"
#include "HostNetwork.h"
#include "HostPaths.h"

namespace {

std::string EventBenchBytes(std::initializer_list<uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A fresh home for the store, removed at the end.
class EventBenchHome {
public:
    EventBenchHome() {
        char pattern[] = "/tmp/ana-event-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        mPath = made != nullptr ? made : "";
    }
    ~EventBenchHome() {
        if (!mPath.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(mPath, ignored);
        }
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// The writer's flush and an upload attempt, over and over, until stopped.
class EventBenchBackground {
public:
    EventBenchBackground() : mThread([this] { Run(); }) {}
    ~EventBenchBackground() {
        mStop = true;
        mThread.join();
    }
    int Flushes() const { return mFlushes; }

private:
    void Run() {
        while (!mStop) {
            AnaLocalDataRecordInterface::sharedInstance()->flushObjectsToDB();
            AnaMixDataUploader::sharedInstance().doUpload();
            ++mFlushes;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::atomic<bool> mStop{false};
    std::atomic<int> mFlushes{0};
    std::thread mThread;
};

void OnUserActionWhileUploading(benchmark::State& state) {
    EventBenchHome home;
    host::SetHomeOverride(home.Path());
    host::CreateDirectories(home.Path() + "/Documents");
    host::SetNetworkStatus(host::kNetworkStatusWiFi);
    testpeers::AnalyticsHttpPeer peer(AnaCipherKeys::UploadKey(), AnaCipherKeys::StoreKey());
    if (!peer.StartThread()) {
        state.SkipWithError("no loopback server");
        return;
    }
    // Every request gets the common strategy: the event module on, and every store write starting
    // an upload (module 1 without an address of its own; keys empty, DES and gzip, upload rule 0).
    testpeers::AnalyticsHttpPeer::Script script;
    script.answer.cmd = 300;
    script.answer.buffer =
        EventBenchBytes({0x09, 0x00, 0x01, 0x0A, 0x00, 0x01, 0x16, 0x00, 0x0B, 0x1A, 0x06, 0x00,
                         0x16, 0x00, 0x20, 0x01, 0x30, 0x02, 0x0B, 0x2C, 0x30, 0x18, 0x46, 0x00});
    peer.SetDefaultScript(script);
    AnalyticsInterface::setDBPathAndReBuild(home.Path() + "/Documents", nullptr);
    AnalyticsInterface::setAnalyticsServer(peer.Url().c_str());
    AnalyticsInterface::enableAnalytics("7", "gw");
    for (int wait = 0; wait < 1000 && !AnalyticsEventModule::sharedInstance().isEnabled(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    AnaMixDataUploader::sharedInstance().setUploadUrl(peer.Url());
    if (!AnalyticsEventModule::sharedInstance().isEnabled()) {
        state.SkipWithError("the event module did not switch on");
        return;
    }

    const AnalyticsInterface::Params params = {{"level", "12"}, {"role", "runner"}, {"score", "48213"}};
    std::vector<int64_t> nanos;
    nanos.reserve(1 << 20);
    {
        // Argument 0: the calls alone, for comparison (the machine's own noise).
        std::unique_ptr<EventBenchBackground> background;
        if (state.range(0) != 0) {
            background = std::make_unique<EventBenchBackground>();
        }
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            const bool recorded = AnalyticsInterface::onUserAction("bench_event", true, 12, 345, params);
            const auto end = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(recorded);
            if (nanos.size() < nanos.capacity()) {
                nanos.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
            }
        }
        state.counters["flushes"] = background ? background->Flushes() : 0;
    }
    AnalyticsOperationCenter::sharedInstance().opQueue().waitUntilAllOperationsAreFinished();
    state.counters["uploads_seen"] = static_cast<double>(peer.Requests().size());
    peer.Stop();
    if (!nanos.empty()) {
        std::sort(nanos.begin(), nanos.end());
        state.counters["p50_ns"] = static_cast<double>(nanos[nanos.size() / 2]);
        state.counters["p99_ns"] = static_cast<double>(nanos[nanos.size() * 99 / 100]);
        state.counters["p999_ns"] = static_cast<double>(nanos[nanos.size() * 999 / 1000]);
        state.counters["max_ns"] = static_cast<double>(nanos.back());
    }
}
BENCHMARK(OnUserActionWhileUploading)->Unit(benchmark::kMicrosecond)->Iterations(200000)->Arg(1)->Arg(0);

} // namespace

// A picture share to the Ostrell app as the settlement page makes it, with a picture near the
// largest a share carries (about 8 MB of noise, the most that stays under 10 MB): the main thread
// only copies the picture and hands it over, and later opens the app, while decoding, scaling and
// encoding the thumbnail and writing the exchange run on a worker. Reported: the longest single
// main-thread step of a share (the hand-over or one run-loop step), in wall time and in the main
// thread's processor time, each to be below a frame of 33 ms, and the whole share's time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <time.h>

#include "HostBundleInfo.h"
#include "HostRunLoop.h"
#include "HostURLRegistry.h"
#include "OstrellInterface.h"
#include "OstrellPicture.h"

namespace {

using Clock = std::chrono::steady_clock;

// A noisy picture whose JPEG is just under the share's limit.
std::string LargeJpeg() {
    ostrell::Picture picture;
    picture.width = picture.sourceWidth = 3000;
    picture.height = picture.sourceHeight = 2250;
    picture.rgb.resize(size_t(picture.width) * picture.height * 3);
    std::mt19937 random(11);
    for (uint8_t& byte : picture.rgb) {
        byte = static_cast<uint8_t>(random());
    }
    for (double quality = 0.95; quality > 0.1; quality -= 0.05) {
        std::string jpeg = *ostrell::EncodeJpeg(picture, quality);
        if (jpeg.size() <= OstrellInterface::kMaxPictureBytes) {
            return jpeg;
        }
    }
    return "";
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The main thread's own processor time in ms: what a step costs, apart from waiting for a core on
// a loaded machine.
double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

void BM_OstrellPictureShare(benchmark::State& state) {
    char pattern[] = "/tmp/halvorn-ostrell-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern) != nullptr ? pattern : "";
    if (dir.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("HALVORN_URL_REGISTRY", (dir + "/registry").c_str(), 1);
    unsetenv("HALVORN_PASTEBOARDS");
    setenv("HALVORN_SYSTEM_VERSION", "17.0", 1);
    std::ofstream(dir + "/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>OstrellAppID</key><string>ost1</string></dict></plist>\n";
    host::SetBundleInfoPathForTesting(dir + "/Info.plist");
    host::URLListener app;
    if (app.Listen({"ostrell"}).size() != 1) {
        state.SkipWithError("no URL registry");
        return;
    }
    const std::string jpeg = LargeJpeg();
    OstrellInterface ostrell;
    double longest = 0.0;
    double handOver = 0.0;
    double longestCpu = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const double startCpu = ThreadMs();
        ostrell.sendPhotoContent(1, "tag", reinterpret_cast<const uint8_t*>(jpeg.data()),
                                 static_cast<uint32_t>(jpeg.size()));
        handOver = std::max(handOver, Ms(Clock::now() - start));
        longestCpu = std::max(longestCpu, ThreadMs() - startCpu);
        bool sent = false;
        while (!sent) {
            const Clock::time_point step = Clock::now();
            const double stepCpu = ThreadMs();
            host::RunDueTasks();
            longest = std::max(longest, Ms(Clock::now() - step));
            longestCpu = std::max(longestCpu, ThreadMs() - stepCpu);
            sent = app.WaitForURLs(1);
        }
        app.TakeURLs();
    }
    state.counters["longest_main_step_ms"] = std::max(longest, handOver);
    state.counters["hand_over_ms"] = handOver;
    state.counters["longest_main_step_cpu_ms"] = longestCpu;
    state.counters["picture_bytes"] = static_cast<double>(jpeg.size());
    app.Stop();
    host::SetBundleInfoPathForTesting("");
    unsetenv("HALVORN_URL_REGISTRY");
    unsetenv("HALVORN_SYSTEM_VERSION");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_OstrellPictureShare)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

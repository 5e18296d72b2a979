// One photo of a 960 x 640 desktop per iteration, on a real GLES 2 context (Mesa, offscreen):
// drawing the scene into the photo target, reading it back and encoding it as JPEG, as a page's
// share does inside one frame. Reported: p50 and p99 of the whole capture (the goal is a p99
// within one 33 ms frame) and the JPEG size.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "../tests/PhotoGLScene.h"
#include "NP2DSRenderStep.h"
#include "NPConfig.h"
#include "PhotoCreator.h"
#include "ScreenShotUtil.h"

namespace {

using HalvornGame::PhotoCreator;
using HalvornGame::ScreenShotUtil;

constexpr uint32_t kPhotoBenchW = 960;
constexpr uint32_t kPhotoBenchH = 640;

struct PhotoBenchScene {
    bool ready = false;
    phototest::Renderer renderer;
    PhotoBenchScene() {
        if (renderer.Start(kPhotoBenchW, kPhotoBenchH)) {
            PhotoCreator::Init();
            ready = true;
        }
    }
};

PhotoBenchScene& GetPhotoBenchScene() {
    static PhotoBenchScene scene;
    return scene;
}

// A page-like picture: 24 x 16 tiles of varied colour, so that the encoder has edges to code.
void DrawPhotoBenchScene() {
    const float tileW = static_cast<float>(kPhotoBenchW) / 24.0f;
    const float tileH = static_cast<float>(kPhotoBenchH) / 16.0f;
    for (int ty = 0; ty < 16; ++ty) {
        for (int tx = 0; tx < 24; ++tx) {
            const auto r = static_cast<uint8_t>(tx * 10);
            const auto g = static_cast<uint8_t>(ty * 15);
            const auto b = static_cast<uint8_t>((tx * ty * 7) & 0xFF);
            const float x0 = tx * tileW;
            const float y0 = ty * tileH;
            const NP2DSRenderStep::Vertex v[4] = {{x0, y0, 0, 0, 0, r, g, b, 255},
                                                  {x0 + tileW, y0 + tileH, 0, 0, 0, g, b, r, 255},
                                                  {x0, y0 + tileH, 0, 0, 0, b, r, g, 255},
                                                  {x0 + tileW, y0, 0, 0, 0, r, b, g, 255}};
            NP2DSRenderStep::sInstance->AddNARect(v, NP2DSRenderStep::kNoTexture, 4, 0);
        }
    }
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
    state.counters["p99_ms"] = ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["worst_ms"] = ms.empty() ? 0.0 : ms.back();
}

void BM_PhotoCapture960x640(benchmark::State& state) {
    if (!GetPhotoBenchScene().ready) {
        state.SkipWithError("no GL context or batcher shaders");
        return;
    }
    PhotoCreator* photo = PhotoCreator::self;
    // The first capture makes the target.
    photo->Begin();
    DrawPhotoBenchScene();
    photo->End(NPRect(0, 0, kPhotoBenchW, kPhotoBenchH));
    std::vector<double> ms;
    for (auto _ : state) {
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        photo->Begin();
        DrawPhotoBenchScene();
        photo->End(NPRect(0, 0, kPhotoBenchW, kPhotoBenchH));
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, ms);
    state.counters["jpeg_bytes"] = photo->GetPhoto().GetLength();
}
BENCHMARK(BM_PhotoCapture960x640)->Unit(benchmark::kMillisecond)->Iterations(200);

// The frame hook's capture of the 960 x 640 screen, copied and resampled to half size.
void BM_ScreenShot960x640(benchmark::State& state) {
    if (!GetPhotoBenchScene().ready) {
        state.SkipWithError("no GL context or batcher shaders");
        return;
    }
    const int maxW = static_cast<int>(state.range(0));
    DrawPhotoBenchScene();
    NP2DSRenderStep::sInstance->RenderImmediate();
    ScreenShotUtil* shot = ScreenShotUtil::GetIns();
    std::vector<double> ms;
    for (auto _ : state) {
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        shot->RequestShot(NPRect(0, 0, kPhotoBenchW, kPhotoBenchH), maxW, 0);
        shot->TryShotScreen2Jpg();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, ms);
    state.counters["jpeg_bytes"] = shot->GetJpg().GetLength();
}
BENCHMARK(BM_ScreenShot960x640)->Arg(960)->Arg(480)->Unit(benchmark::kMillisecond)->Iterations(200);

// A share of a 2048 x 1536 screen (device class 4) as the share panel makes it: the frame draws
// the scene into the photo target and reads it back (EndAsync), the JPEG is encoded on the worker
// and handed over on a later poll. Reported: the main thread's part (p99 and worst; the goal is
// every frame within 33 ms) and the time from the capture to the hand-off.
void BM_PhotoShareAsync2048x1536(benchmark::State& state) {
    if (!GetPhotoBenchScene().ready) {
        state.SkipWithError("no GL context or batcher shaders");
        return;
    }
    constexpr float kShareW = 2048.0f;
    constexpr float kShareH = 1536.0f;
    const NPVector2 desktop = NPConfig::mGUIDesktop;
    PhotoCreator::ShutDown();
    NPConfig::mGUIDesktop = NPVector2(kShareW, kShareH);
    PhotoCreator::Init();
    PhotoCreator* photo = PhotoCreator::self;
    const auto scene = [&]() {
        NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
        const NPVector3 scale = step->GetEntryWorldS();
        step->SetEntryWorldS(
            NPVector3(scale.x * kShareW / kPhotoBenchW, scale.y * kShareH / kPhotoBenchH, scale.z));
        DrawPhotoBenchScene();
        step->RenderImmediate();
        step->SetEntryWorldS(scale);
    };
    // The first capture makes the target.
    photo->Begin();
    scene();
    photo->EndAsync(NPRect(0, 0, static_cast<int32_t>(kShareW), static_cast<int32_t>(kShareH)));
    photo->WaitEncoded();
    photo->PollEncoded();
    std::vector<double> mainMs;
    std::vector<double> handOffMs;
    for (auto _ : state) {
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        photo->Begin();
        scene();
        const uint32_t ticket =
            photo->EndAsync(NPRect(0, 0, static_cast<int32_t>(kShareW), static_cast<int32_t>(kShareH)));
        mainMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // The frames that follow only poll.
        double worstPoll = 0.0;
        for (;;) {
            const auto poll = std::chrono::steady_clock::now();
            const uint32_t done = photo->PollEncoded();
            worstPoll = std::max(
                worstPoll,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - poll).count());
            if (done == ticket || !photo->IsEncoding()) {
                break;
            }
            std::this_thread::yield();
        }
        mainMs.back() = std::max(mainMs.back(), worstPoll);
        handOffMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, mainMs);
    std::sort(handOffMs.begin(), handOffMs.end());
    state.counters["handoff_p50_ms"] = handOffMs.empty() ? 0.0 : handOffMs[handOffMs.size() / 2];
    state.counters["handoff_worst_ms"] = handOffMs.empty() ? 0.0 : handOffMs.back();
    state.counters["jpeg_bytes"] = photo->GetPhoto().GetLength();
    PhotoCreator::ShutDown();
    NPConfig::mGUIDesktop = desktop;
    PhotoCreator::Init();
}
BENCHMARK(BM_PhotoShareAsync2048x1536)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

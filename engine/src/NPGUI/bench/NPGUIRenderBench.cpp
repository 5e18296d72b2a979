// CPU cost of drawing a window of 200 controls on a real GLES 2 context (Mesa, offscreen): a frame
// where nothing changed (every control replays its pools) and a frame where every control changed
// (every pool recorded again). Measured is the GUI's part, up to the queued batch; the flush that
// ends each frame runs outside the measured time (the batcher's own benchmark measures it). The
// counters give the pool recordings and flushes of one frame.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>

#include "GLTestContext.h"
#include "../../NP2DSprite/tests/NP2DSTestScene.h"
#include "NP2DSRenderStep.h"
#include "NP2DSRenderUtil.h"
#include "NP2DSTextureCache.h"
#include "NPGUIWindow.h"
#include "NPRender.h"

namespace {

constexpr int kScreen = 128;
constexpr int kControls = 200;

// The renderer and the batcher, once per process, and a window of 199 filled 8 x 8 tiles.
struct Scene {
    std::unique_ptr<NPGUIWindow> window;
    bool ready = false;

    Scene() {
        testsupport::GLTestContext* context = testsupport::GLTestContext::Get(kScreen, kScreen);
        if (context == nullptr) {
            return;
        }
        batchtest::StartBatcher(*context);
        NP2DSRenderUtil::Init();
        window = std::make_unique<NPGUIWindow>();
        Place(window.get(), 0, 0, kScreen, kScreen);
        for (int i = 1; i < kControls; ++i) {
            auto* c = new NPGUIControl();
            window->AddChild(c, true);
            Place(c, 8 * ((i - 1) % 16), 8 * ((i - 1) / 16), 8, 8);
            c->SetDrawColor(true);
            c->SetColor(i % 2 == 0 ? NPColor::Red : NPColor(0.0f, 1.0f, 0.0f, 0.5f));
        }
        ready = NP2DSRenderStep::sInstance->IsReady();
    }

    static void Place(NPGUIControl* c, int x, int y, int w, int h) {
        c->SetAcceptPTLS(true);
        c->SetAcceptSZLS(true);
        c->SetRenderPT(NPGUIUnitVec2(0.0f, static_cast<float>(x), 0.0f, static_cast<float>(y)));
        c->SetRenderSZ(NPGUIUnitVec2(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h)));
    }

    void Flush() {
        NP2DSRenderStep::sInstance->RenderImmediate();
        glFinish();
    }
};

Scene& GetScene() {
    static Scene scene;
    return scene;
}

void Run(benchmark::State& state, bool changeAll) {
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no GL context or batcher");
        return;
    }
    scene.window->Render(); // the first recording
    scene.Flush();
    NPRenderStats frame;
    for (auto _ : state) {
        if (changeAll) {
            scene.window->RecalcRecur();
        }
        NPRender::ResetFrameStats();
        scene.window->Render();
        state.PauseTiming();
        frame = NPRender::GetStats();
        scene.Flush();
        state.ResumeTiming();
    }
    state.counters["controls"] = kControls;
    state.counters["pool_records"] = frame.poolRecords;
    state.counters["flushes"] = frame.batchFlushes;
    state.counters["draw_calls"] = frame.drawCalls;
}

void BM_GuiIdleFrame(benchmark::State& state) {
    Run(state, false);
}

void BM_GuiEveryControlChanged(benchmark::State& state) {
    Run(state, true);
}

} // namespace

BENCHMARK(BM_GuiIdleFrame);
BENCHMARK(BM_GuiEveryControlChanged);

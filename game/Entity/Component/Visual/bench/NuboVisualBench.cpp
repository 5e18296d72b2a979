// The visual manager's cost per frame with 500 visuals: its Update (the components' animation
// watch, the camera on layer 1, the node tree) plus drawing the tree through the sprite batcher,
// on a real GLES 2 context (Mesa, offscreen). Reported per frame: CPU time, draw calls and the heap
// allocations made once warm. GL's own rasterising is waited for outside the measured time.

#include <benchmark/benchmark.h>
#include <json/json.h>
#include <unistd.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../tests/VisualGLScene.h"
#include "AllocationCounter.h"
#include "Entity.h"
#include "GLTestContext.h"
#include "NP2DSActorFileMgr.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSImageFileMgr.h"
#include "NP2DSRenderStep.h"
#include "NPConfig.h"
#include "NPRender.h"
#include "NuboVisualComponent.h"
#include "NuboVisualManager.h"
#include "TransformComponent.h"

namespace {

namespace fs = std::filesystem;
using HalvornGame::NuboVisualComponent;
using HalvornGame::NuboVisualManager;

constexpr int kScreen = 256;
// With one actor in five this makes 100 animated visuals and 400 still ones.
constexpr int kVisuals = 500;
// One in five visuals plays a looping animation; the rest show a frame.
constexpr int kActorEvery = 5;

// Creates the missing folders first, since an output stream does not make them.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The renderer, the batcher, the sprite registries over a temporary bundle, the manager and the
// entities, once per process.
struct Scene {
    // Stays false when the constructor leaves early, and the benchmark then reports an error
    // instead of measuring.
    bool ready = false;
    fs::path bundle;
    std::vector<std::unique_ptr<Zudad::Entity>> entities;

    Scene() {
        if (testsupport::GLTestContext::Get(kScreen, kScreen) == nullptr) {
            return;
        }
        // The process id in the name keeps benchmarks running side by side out of each other's
        // files.
        bundle = fs::temp_directory_path() / ("nubo-visual-bench-" + std::to_string(::getpid()));
        // The files refer to each other by number: the sprite's Resfile 70 is this module and the
        // action's Resfile 52 is the sprite. The numbers must match those given to AddFile below.
        WriteFile(bundle / "Sprite/P.npModule",
                  R"(<SCTexList SCTexIndex="0"><SCTex Path="Texture/" File="P.png"/></SCTexList>)"
                  R"(<ImageList><Image ID="0" SrcW="16" SrcH="16"/></ImageList>)");
        WriteFile(
            bundle / "Sprite/B.npSprite",
            R"(<FrameList><Frame ID="0" Name="Block"><ImageRefList><ImageRef Resfile="70" Imageid="0"/>)"
            R"(</ImageRefList></Frame></FrameList>)");
        WriteFile(
            bundle / "Action/B.npAction",
            R"(<ActorList><Actor ID="0" Name="Spin"><Loop>True</Loop><LayerList><Layer Name="Body">)"
            R"(<FrameRef Resfile="52" Frameid="0"><Time>0</Time><Smooth>True</Smooth></FrameRef>)"
            R"(<FrameRef Resfile="52" Frameid="0"><Time>8</Time><WorldTrans x="8" y="0" z="0"/></FrameRef>)"
            R"(</Layer></LayerList></Actor></ActorList>)");
        if (!visualtest::StartRenderer<200>(kScreen, bundle.string())) {
            return;
        }
        // The bundle's files were written as XML text, so binary loading is switched off before
        // they are registered.
        NPConfig::mBinaryLoad = false;
        NP2DSImageFileMgr::Init();
        NP2DSFrameFileMgr::Init();
        NP2DSActorFileMgr::Init();
        NP2DSImageFileMgr::sInstance->AddFile(70, "Sprite/", "P.npModule");
        NP2DSFrameFileMgr::sInstance->AddFile(52, "Sprite/", "B.npSprite");
        NP2DSActorFileMgr::sInstance->AddFile(53, "Action/", "B.npAction");
        Zudad::Singleton<NuboVisualManager>::Create();

        for (int i = 0; i < kVisuals; ++i) {
            const bool actor = i % kActorEvery == 0;
            auto entity = std::make_unique<Zudad::Entity>(static_cast<uint32_t>(i + 1), "v", nullptr);
            auto* transform = new Zudad::TransformComponent();
            Json::Value place;
            // Scatters the visuals in a fixed pattern, the same in every run. The remainder by 240
            // keeps a 16 pixel block inside the 256 pixel screen: visual 10 lands at 370 % 240 =
            // 130 and 530 % 240 = 50.
            place["Position"] =
                std::to_string((i * 37) % (kScreen - 16)) + "," + std::to_string((i * 53) % (kScreen - 16));
            transform->OnCreate(&place);
            entity->AddComponent(transform);
            Json::Value settings;
            // Sublayers and layers are dealt out in turn, so the load is spread over all of them.
            settings["Layer"] = std::to_string(i % NuboVisualComponent::kSubLayerCount);
            settings["WasAnim"] = actor ? "1" : "0";
            settings["SpritePath"] = actor ? "Action/" : "Sprite/";
            settings["SpriteName"] = actor ? "B.npAction" : "B.npSprite";
            settings["StartChild"] = actor ? "Spin" : "Block";
            auto* visual = new NuboVisualComponent();
            visual->OnCreate(&settings);
            visual->SetLayer(i % NuboVisualComponent::kLayerCount);
            if (actor) {
                visual->PlayAnim("Spin", true);
            }
            entity->AddComponent(visual);
            // Loaded once both the transform and the visual are attached.
            entity->Load();
            entities.push_back(std::move(entity));
        }
        ready = true;
    }

    ~Scene() {
        // The entities with their visuals go before the manager, and the file registries go last,
        // in the reverse of the order they were set up.
        entities.clear();
        Zudad::Singleton<NuboVisualManager>::DestroyInstance();
        NP2DSActorFileMgr::ShutDown();
        NP2DSFrameFileMgr::ShutDown();
        NP2DSImageFileMgr::ShutDown();
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor.
        fs::remove_all(bundle, ignored);
    }
};

Scene& GetScene() {
    // Built on the first call and kept until the process ends, so repeated runs of the benchmark
    // share one scene.
    static Scene scene;
    return scene;
}

// One whole frame: update, clear, collect the sprites, then draw them. The camera is a reference
// so that it keeps moving from one call to the next.
void Frame(NuboVisualManager& manager, float& camera) {
    // The camera moves every frame, so layer 1 records its sprites again each time.
    camera += 1.0f;
    manager.SetCameraOffset({camera, 0.0f});
    manager.Update(1.0f / 60.0f);
    NPRender::Clear(NPRender::ClearColor | NPRender::ClearDepth, NPColor::Black, 1.0f, 0);
    manager.Display();
    NP2DSRenderStep::sInstance->RenderImmediate();
}

void BM_NuboVisualFrame(benchmark::State& state) {
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no GL context, batcher shaders or sprite files");
        return;
    }
    NuboVisualManager& manager = *NuboVisualManager::self;
    float camera = 0.0f;
    // Warm frames: first records, driver caches, containers at their working sizes.
    for (int i = 0; i < 10; ++i) {
        Frame(manager, camera);
        // Waits for the warm-up's drawing, so none of it spills into the first measured frame.
        glFinish();
    }
    uint64_t allocations = 0;
    uint64_t drawCalls = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        // Cleared on each pass, so the draw calls read below belong to this frame alone and can be
        // summed.
        NPRender::ResetFrameStats();
        const uint64_t before = testsupport::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        Frame(manager, camera);
        const auto end = std::chrono::steady_clock::now();
        // The count is read after the clock has stopped, and the difference covers just this
        // frame.
        allocations += testsupport::AllocationCount() - before;
        drawCalls += NPRender::GetStats().drawCalls;
        seconds += std::chrono::duration<double>(end - start).count();
        // The wait for GL is kept out of the library's own time as well as out of the sum in
        // seconds.
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["visuals"] = kVisuals;
    // Seconds to microseconds per frame: 0.5 seconds over 1000 frames gives 500.
    state.counters["cpu_us_per_frame"] = 1e6 * seconds / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["draw_calls_per_frame"] = static_cast<double>(drawCalls) / frames;
}
BENCHMARK(BM_NuboVisualFrame)->Unit(benchmark::kMicrosecond);

} // namespace

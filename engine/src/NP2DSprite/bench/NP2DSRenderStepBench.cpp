// The sprite batcher's cost per frame: CPU time to queue and flush textured quads on a real GLES 2
// context (Mesa, offscreen), with the frame's draw calls and the heap allocations it makes once
// warm. GL's own rasterising is waited for outside the measured time.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "../tests/NP2DSTestScene.h"
#include "AllocationCounter.h"
#include "GLTestContext.h"
#include "NP2DSRenderStep.h"
#include "NP2DSTextureCache.h"
#include "NPCommonTexture.h"
#include "NPRender.h"
#include "r3aAppPath.h"

namespace {

using Vertex = NP2DSRenderPool::Vertex;

constexpr int kTextures = 4;
constexpr int kScreen = 64;

// The renderer, texture table and batcher on the offscreen context, once per process.
struct Scene {
    uint32_t textures[kTextures] = {};
    bool ready = false;

    Scene() {
        testsupport::GLTestContext* context = testsupport::GLTestContext::Get(kScreen, kScreen);
        if (context == nullptr || !r3a::SetAppPath(batchtest::AssetsFolder().c_str())) {
            return;
        }
        batchtest::StartBatcher(*context);
        for (int t = 0; t < kTextures; ++t) {
            textures[t] = NP2DSTextureCache::sInstance->GetCommonTextureID(16, 16, NPPixelFormat::RGBA8888);
            auto* texture =
                static_cast<NPCommonTexture*>(NP2DSTextureCache::sInstance->GetTexture(textures[t]));
            uint8_t pixels[16 * 16 * 4];
            for (int i = 0; i < 16 * 16; ++i) {
                pixels[4 * i + 0] = static_cast<uint8_t>(60 * t);
                pixels[4 * i + 1] = static_cast<uint8_t>(i);
                pixels[4 * i + 2] = 128;
                pixels[4 * i + 3] = 255;
            }
            texture->Upload(NPRect(0, 0, 16, 16), pixels);
        }
        ready = NP2DSRenderStep::sInstance->IsReady();
    }
};

Scene& GetScene() {
    static Scene scene;
    return scene;
}

// Small sprites spread over the screen, each with its own corners, as a frame of sprites has.
void BuildQuads(Vertex* out, int count) {
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>((i * 7) % (kScreen - 4));
        const float y = static_cast<float>((i * 13) % (kScreen - 4));
        const float u = static_cast<float>(i % 4) * 0.25f;
        Vertex* v = out + 4 * i;
        v[0] = {x, y, 0, u, 0, 255, 255, 255, 255};
        v[1] = {x + 4, y + 4, 0, u + 0.25f, 0.25f, 255, 255, 255, 255};
        v[2] = {x, y + 4, 0, u, 0.25f, 255, 255, 255, 255};
        v[3] = {x + 4, y, 0, u + 0.25f, 0, 255, 255, 255, 255};
    }
}

enum class Order { Atlas, Interleaved };

// One frame: `quads` textured quads from four textures, queued and flushed in batches of at most
// `perFlush` quads (a batch holds at most 8,189 quads).
// Seconds spent inside RenderImmediate, as opposed to queueing.
double gFlushSeconds = 0.0;

void TimedFlush(NP2DSRenderStep* step) {
    const auto start = std::chrono::steady_clock::now();
    step->RenderImmediate();
    gFlushSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <bool kBlended>
void Frame(NP2DSRenderStep* step, const Vertex* quads, int count, int perFlush, Order order,
           const uint32_t* textures) {
    for (int i = 0; i < count; ++i) {
        const int page = order == Order::Atlas ? i * kTextures / count : i % kTextures;
        if (kBlended) {
            step->AddHARect(quads + 4 * i, textures[page], 1, 0, 0, 0);
        } else {
            step->AddNARect(quads + 4 * i, textures[page], 1, 0);
        }
        if ((i + 1) % perFlush == 0) {
            TimedFlush(step);
        }
    }
    TimedFlush(step);
}

template <bool kBlended> void BM_BatchFrame(benchmark::State& state) {
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no GL context or batcher shaders");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const Order order = state.range(1) == 0 ? Order::Atlas : Order::Interleaved;
    const int perFlush = 5000;
    Vertex* quads = new Vertex[4 * count];
    BuildQuads(quads, count);
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;

    // Warm frames: first binds, driver caches, the pack tables touched.
    for (int i = 0; i < 3; ++i) {
        Frame<kBlended>(step, quads, count, perFlush, order, scene.textures);
        glFinish();
    }
    NPRender::ResetFrameStats();
    uint64_t allocations = 0;
    uint64_t drawCalls = 0;
    uint64_t textureBinds = 0;
    uint64_t dropped = 0;
    double seconds = 0.0;
    gFlushSeconds = 0.0;
    for (auto _ : state) {
        NPRender::ResetFrameStats();
        const uint64_t before = testsupport::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        Frame<kBlended>(step, quads, count, perFlush, order, scene.textures);
        const auto end = std::chrono::steady_clock::now();
        allocations += testsupport::AllocationCount() - before;
        const NPRenderStats& stats = NPRender::GetStats();
        drawCalls += stats.drawCalls;
        textureBinds += stats.textureBinds;
        dropped += stats.primitivesDropped;
        const double elapsed = std::chrono::duration<double>(end - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        // The rasteriser's work is not the batcher's: wait for it outside the measured time.
        glFinish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ns_per_quad"] = seconds * 1e9 / (frames * count);
    // The share of the frame inside RenderImmediate: the copy into the vertex buffer, the state
    // changes and GL's draw calls (on Mesa's software renderer these transform the vertices).
    state.counters["flush_us"] = gFlushSeconds * 1e6 / frames;
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
    state.counters["texture_binds"] = static_cast<double>(textureBinds) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["dropped"] = static_cast<double>(dropped) / frames;
    delete[] quads;
}

// Only the queueing: the copy into the staging array and the choice of a pack.
void BM_QueueOnly(benchmark::State& state) {
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no GL context or batcher shaders");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    Vertex* quads = new Vertex[4 * count];
    BuildQuads(quads, count);
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            step->AddNARect(quads + 4 * i, scene.textures[i * kTextures / count], 1, 0);
        }
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        step->RenderImmediate();
        glFinish();
    }
    state.counters["ns_per_quad"] = seconds * 1e9 / (static_cast<double>(state.iterations()) * count);
    delete[] quads;
}

} // namespace

// Arguments: quads per frame, order (0: page after page as an atlas lays them out, 1: pages
// alternating from sprite to sprite).
BENCHMARK(BM_BatchFrame<false>)
    ->Name("Opaque")
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({20000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BatchFrame<true>)
    ->Name("Blended")
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// A frame as the game draws it: few sprites a pack, the packs alternating between textures and
// between two texture modes (programs), blended so that they keep their order. Every sprite lies
// on the one before it, so no pack takes a later sprite: `range(0)` sprites make as many draws.
// Counted per frame: draws, program changes, attribute pointers set and buffer uploads, which
// tell the driver's per-draw work apart from the rasteriser's.
void BM_SpriteFrame(benchmark::State& state) {
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no GL context or batcher shaders");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    Vertex quad[4];
    BuildQuads(quad, 1);
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    auto frame = [&]() {
        for (int i = 0; i < count; ++i) {
            const uint32_t texMode = (i / 3) % 2 == 0 ? 1u : 0u;
            step->AddHARect(quad, scene.textures[i % kTextures], texMode, 0, 0, 0);
        }
        step->RenderImmediate();
    };
    for (int i = 0; i < 3; ++i) {
        frame();
        glFinish();
    }
    NPRenderStats totals;
    double seconds = 0.0;
    for (auto _ : state) {
        NPRender::ResetFrameStats();
        const auto start = std::chrono::steady_clock::now();
        frame();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += elapsed;
        state.SetIterationTime(elapsed);
        const NPRenderStats& stats = NPRender::GetStats();
        totals.drawCalls += stats.drawCalls;
        totals.programChanges += stats.programChanges;
        totals.attribPointers += stats.attribPointers;
        totals.bufferUploads += stats.bufferUploads;
        glFinish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["frame_us"] = seconds * 1e6 / frames;
    state.counters["draw_calls"] = totals.drawCalls / frames;
    state.counters["program_changes"] = totals.programChanges / frames;
    state.counters["attrib_pointers"] = totals.attribPointers / frames;
    state.counters["buffer_uploads"] = totals.bufferUploads / frames;
}

BENCHMARK(BM_SpriteFrame)->Arg(40)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QueueOnly)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

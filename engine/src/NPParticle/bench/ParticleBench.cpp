// CPU cost of a frame of particle effects: 50 running effects of 200 particles each, updated and
// submitted to the sprite batcher. The batcher's flush (GL's work) is left out of the measured
// time, with the heap allocations of a warm frame.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "GLTestContext.h"
#include "../../NP2DSprite/tests/NP2DSTestScene.h"
#include "NP2DSRenderStep.h"
#include "NP2DSTextureCache.h"
#include "NPCommonTexture.h"
#include "NPParticleOverLifeColorMOD.h"
#include "NPParticleSFX.h"
#include "NPParticleSeedAccelMOD.h"
#include "NPParticleSeedLifetimeMOD.h"
#include "NPParticleSeedRotation2DMOD.h"
#include "NPParticleSeedVelocityMOD.h"
#include "NPParticleSpriteSRC.h"
#include "NPParticleUniformSeedSizeMOD.h"
#include "NPRect.h"
#include "NPRender.h"
#include "r3aAppPath.h"

namespace {

// Together these make 10,000 particles per frame when each pool is full.
constexpr int kEffects = 50;
constexpr uint32_t kParticles = 200;
constexpr int kScreen = 256;
constexpr float kFrame = 1.0f / 60.0f;

// Holds what all runs share: the started batcher and one texture. ready stays false when the
// context, the asset path or the batcher is unavailable, and the benchmark then skips itself.
struct ParticleScene {
    uint32_t texture = NPTexturePalette::kInvalidID;
    bool ready = false;

    ParticleScene() {
        testsupport::GLTestContext* context = testsupport::GLTestContext::Get(kScreen, kScreen);
        if (context == nullptr || !r3a::SetAppPath(batchtest::AssetsFolder().c_str())) {
            return;
        }
        // This has to come before the lines below, which use the texture table and the batcher
        // through their instances.
        batchtest::StartBatcher(*context);
        texture = NP2DSTextureCache::sInstance->GetCommonTextureID(16, 16, NPPixelFormat::RGBA8888);
        auto* common = static_cast<NPCommonTexture*>(NP2DSTextureCache::sInstance->GetTexture(texture));
        // 16 x 16 pixels of four bytes, each byte 200, so the texture is one flat, partly
        // transparent colour.
        std::vector<uint8_t> pixels(16 * 16 * 4, 200);
        common->Upload(NPRect(0, 0, 16, 16), pixels.data());
        ready = NP2DSRenderStep::sInstance->IsReady();
    }
};

ParticleScene& GetParticleScene() {
    // Built on the first call and then reused, since the benchmark library may call the function
    // several times.
    static ParticleScene scene;
    return scene;
}

// A continuous fountain: 200 particles live at once (rate 200 per second, 1 s lives), moving,
// spinning, fading.
std::unique_ptr<NPParticleSFX> MakeEffect(uint32_t texture, int index) {
    auto effect = std::make_unique<NPParticleSFX>();
    auto source = std::make_unique<NPParticleSpriteSRC>();
    source->SetTextureID(texture);
    source->SetMaxAmount(kParticles);
    // The 5 percent surplus asks for 210 births per second while 1 second lives free about 200
    // places, which keeps the pool close to full.
    source->SetSpawnRate(static_cast<float>(kParticles) * 1.05f);
    source->SetBlendMode(NPParticleSpriteSRC::BlendAlpha);
    auto life = std::make_unique<NPParticleSeedLifetimeMOD>();
    life->mMinBaseLifetime = 1.0f;
    life->mMaxBaseLifetime = 1.0f;
    source->Attach(std::move(life), -1);
    source->Attach(std::make_unique<NPParticleSeedVelocityMOD>(), -1);
    source->Attach(std::make_unique<NPParticleSeedAccelMOD>(), -1);
    auto spin = std::make_unique<NPParticleSeedRotation2DMOD>();
    spin->mMinSpinRate = -90.0f;
    spin->mMaxSpinRate = 90.0f;
    source->Attach(std::move(spin), -1);
    auto size = std::make_unique<NPParticleUniformSeedSizeMOD>();
    size->mMinBaseSize = 2.0f;
    size->mMaxBaseSize = 4.0f;
    source->Attach(std::move(size), -1);
    source->Attach(std::make_unique<NPParticleOverLifeColorMOD>(), -1);
    effect->Attach(std::move(source), -1);
    // Spreads the effects over the screen: index 0 is at (20, 200) and index 6 at (42, 134). X
    // stays within 20 to 219 and y within 101 to 200.
    effect->GetLocalTransform().SetTranslation(NPVector3(static_cast<float>(20 + (index * 37) % 200),
                                                         static_cast<float>(200 - (index * 11) % 100), 0.0f));
    effect->Active();
    return effect;
}

void BM_ParticleFrame(benchmark::State& state) {
    ParticleScene& scene = GetParticleScene();
    if (!scene.ready) {
        state.SkipWithError("no GL context or batcher shaders");
        return;
    }
    // The fixed seed makes std::rand repeat its sequence from run to run.
    std::srand(1);
    std::vector<std::unique_ptr<NPParticleSFX>> effects;
    for (int i = 0; i < kEffects; ++i) {
        effects.push_back(MakeEffect(scene.texture, i));
    }
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    // 10,000 quads exceed one batch (8,189 quads): submit half, flush, submit the rest, flush.
    auto frame = [&](double& seconds) {
        // The first half takes effects 0 to 24 and the second 25 to 49, at most 5,000 quads each.
        for (int half = 0; half < 2; ++half) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = half * kEffects / 2; i < (half + 1) * kEffects / 2; ++i) {
                effects[i]->Update(kFrame);
                effects[i]->Render();
            }
            // The clock is read before the flush, and the two halves are summed.
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            step->RenderImmediate();
        }
    };
    // Warm: every pool filled and the particles' first lives over.
    double ignored = 0.0;
    // 90 frames of 1/60 second are 1.5 seconds, longer than the 1 second lives.
    for (int i = 0; i < 90; ++i) {
        frame(ignored);
    }
    // Waits for GL to finish the warm-up work so that it does not run on into the first measured
    // frame.
    glFinish();

    uint64_t live = 0;
    uint64_t allocations = 0;
    double total = 0.0;
    // Leaves the warm-up frames out of the dropped count.
    NPRender::ResetFrameStats();
    for (auto _ : state) {
        double seconds = 0.0;
        const uint64_t before = testsupport::AllocationCount();
        frame(seconds);
        // The difference spans the whole frame, so allocations made during the flush are counted
        // although its time is not.
        allocations += testsupport::AllocationCount() - before;
        state.SetIterationTime(seconds);
        total += seconds;
        for (const auto& effect : effects) {
            // Counted outside the timed part; source 0 is the only one MakeEffect attaches.
            live += effect->GetSource(0)->GetLiveCount();
        }
        glFinish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["particles"] = static_cast<double>(live) / frames;
    // A frame of 1 ms with 10,000 live particles gives 100 ns each. The test avoids dividing by
    // zero when none are alive.
    state.counters["ns_per_particle"] = live > 0 ? total * 1e9 / static_cast<double>(live) : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["dropped"] = static_cast<double>(NPRender::GetStats().primitivesDropped) / frames;
}

} // namespace

// Manual time makes the library report the seconds passed to SetIterationTime; its own clock would
// include the flush and glFinish.
BENCHMARK(BM_ParticleFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

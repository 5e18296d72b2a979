// Main-thread cost of file textures on a real GLES 2 context (Mesa, offscreen): for a texture
// loaded on the streaming pool, queuing it plus its upload in UpdateStreamingTask (decoding runs
// on the workers and is waited for outside the measured time); for a synchronous texture, the
// whole decode and upload. Times are per texture.

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GLTestContext.h"
#include "NPAsyncTextureLoadTask.h"
#include "NPImageLoader.h"
#include "NPRender.h"
#include "NPSourceTexture.h"
#include "NPStreamingManager.h"
#include "r3aAppPath.h"

namespace {

using Clock = std::chrono::steady_clock;

// Width and height passed when the scene asks for its offscreen GL context; the benchmarks draw
// nothing into it.
constexpr int kScreen = 64;

// A folder holding one PNG per benchmarked size, removed at exit.
struct Files {
    // Stays empty unless mkdtemp succeeds, and is filled before the PNGs are written, so the
    // destructor knows where they are.
    std::string folder;
    bool ready = false;

    Files() {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/halvorn-streaming-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            return;
        }
        folder = pattern;
        for (uint32_t size : {256u, 1024u}) {
            if (!WritePng(folder + "/" + Name(size), size)) {
                return;
            }
        }
        // The benchmarks create textures by bare file name, so this folder must be the app path
        // before the first load. A failure here or earlier leaves ready false, and both benchmarks
        // then skip.
        ready = r3a::SetAppPath(folder.c_str());
    }
    ~Files() {
        for (uint32_t size : {256u, 1024u}) {
            // The images go first because a directory can only be removed once it is empty.
            std::remove((folder + "/" + Name(size)).c_str());
        }
        std::remove(folder.c_str());
    }

    static std::string Name(uint32_t size) { return "bench" + std::to_string(size) + ".png"; }

    // A gradient, so the PNG decoder has real work to do.
    static bool WritePng(const std::string& path, uint32_t size) {
        std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
        for (uint32_t y = 0; y < size; ++y) {
            for (uint32_t x = 0; x < size; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
                // The casts keep the low byte, so the pattern repeats every 256 pixels: at (300,
                // 5) the bytes are 44, 5 and 41.
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(x ^ y);
                p[3] = 255;
            }
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = size;
        image.height = size;
        image.format = PNG_FORMAT_RGBA;
        // The stride of 0 lets libpng work out the row length from width and format; it returns 0
        // on failure.
        return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
    }
};

struct Scene {
    // As a member it is built before the constructor body runs, so files.ready is already settled
    // when the body tests it.
    Files files;
    bool ready = false;

    Scene() {
        testsupport::GLTestContext* context = testsupport::GLTestContext::Get(kScreen, kScreen);
        if (context == nullptr || !files.ready) {
            return;
        }
        NPRender::Init();
        NPImageLoader::Init();
        NPStreamingManager::Init();
        ready = true;
    }
};

Scene& GetScene() {
    // Built on the first call and shared by both benchmarks, so setup runs once and outside the
    // timed spans; its destruction at exit removes the files.
    static Scene scene;
    return scene;
}

// Needs textures that have a load task, so the pool must be running when they are created. It
// yields without a time limit.
void WaitDecoded(const std::vector<std::unique_ptr<NPSourceTexture>>& textures) {
    for (const auto& texture : textures) {
        while (!texture->GetLoadTask()->IsDone()) {
            std::this_thread::yield();
        }
    }
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Three textures at a time, as many as the pool decodes at once.
void BM_AsyncTextureMainThreadTime(benchmark::State& state) {
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no GL context or image files");
        return;
    }
    const uint32_t size = static_cast<uint32_t>(state.range(0));
    const std::string name = Files::Name(size);
    constexpr int kBatch = 3;
    uint64_t uploaded = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<NPSourceTexture>> textures;
        const Clock::time_point queueStart = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            textures.emplace_back(NPSourceTexture::Create(name, false, true, true));
        }
        const Clock::duration queued = Clock::now() - queueStart;
        // Sits between the two timed spans so decoding is not counted, and before the update so
        // that the whole batch is ready to upload in one call.
        WaitDecoded(textures);
        // Zeroes the counter so that bytesUploaded below covers this batch alone.
        NPRender::ResetFrameStats();
        const Clock::time_point updateStart = Clock::now();
        NPStreamingManager::sInstance->UpdateStreamingTask();
        const Clock::duration updated = Clock::now() - updateStart;
        uploaded += NPRender::GetStats().bytesUploaded;
        // Queuing in 60 us and updating in 240 us would report (60 + 240) / 3 = 100 us.
        state.SetIterationTime(Seconds(queued + updated) / kBatch);
        if (textures.back()->GetGLTexture() == 0) {
            state.SkipWithError("texture not uploaded");
            return;
        }
        // Deletion and the GL work still outstanding finish here, untimed, instead of slowing the
        // next iteration.
        textures.clear();
        glFinish();
    }
    state.counters["bytes_per_texture"] = benchmark::Counter(
        static_cast<double>(uploaded) / (static_cast<double>(state.iterations()) * kBatch));
}
// Manual time makes the library use the values given to SetIterationTime. Each argument must be a
// size that Files writes, since it selects the PNG by name.
BENCHMARK(BM_AsyncTextureMainThreadTime)->Arg(256)->Arg(1024)->UseManualTime()->Unit(benchmark::kMicrosecond);

// For comparison: decoding and uploading on the main thread.
void BM_SyncTextureMainThreadTime(benchmark::State& state) {
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no GL context or image files");
        return;
    }
    const std::string name = Files::Name(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<NPSourceTexture> texture(NPSourceTexture::Create(name, false, true, false));
        // Reads the clock before the checks, so the span holds Create alone.
        state.SetIterationTime(Seconds(Clock::now() - start));
        if (texture == nullptr || texture->GetGLTexture() == 0) {
            state.SkipWithError("texture not loaded");
            return;
        }
        texture.reset();
        glFinish();
    }
}
BENCHMARK(BM_SyncTextureMainThreadTime)->Arg(256)->Arg(1024)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

// Feeds arbitrary bytes to the course reader. A course it accepts must hold only sane sizes, and
// the reader must never read past the bytes it was given.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "SceneData.h"
#include "r3aLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    HalvornGame::SceneData course;
    if (!course.ParseSceneData(data, size, "Level/F.npCourse.bin")) {
        return 0;
    }
    for (const HalvornGame::SceneLayerNode& layer : course.GetLayers()) {
        for (const HalvornGame::SceneBlockNode& block : layer.blocks) {
            if (!std::isfinite(block.widthFactor) || !std::isfinite(block.heightFactor)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}

#include "RunRandom.h"

#include <cstdint>
#include <cstdlib>

#include "r3aFrameWork.h"
#include "r3aTimer.h"

namespace HalvornGame {

void ReseedRandomByTime() {
    uint32_t seed = 0;
    if (!r3aFrameWorkGetSeed(&seed)) {
        // The clock tests and --fixed-step can replace, in whole seconds.
        seed = static_cast<uint32_t>(r3aTimerGetUST() / 1000);
    }
    srand(seed);
}

} // namespace HalvornGame

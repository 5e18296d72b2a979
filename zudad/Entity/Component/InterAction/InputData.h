#pragma once

#include <cstdint>

#include "Vec2D.h"

namespace Zudad {

// One touch as the interaction layer tracks it: points in render pixels (origin top left) and the
// shell's touch identity. Payload of the input events 2/1 to 2/4.
struct InputData {
    // Carried for layout compatibility; the framework neither sets nor reads it.
    int32_t reserved = 0;
    Vec2D<int32_t> previous;
    Vec2D<int32_t> current;
    int32_t id = 0;
};

} // namespace Zudad

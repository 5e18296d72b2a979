#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

/// One hint of the running display's hint box; also the payload of 9/73.
struct HintData {
    /// The frame of the hint icon.
    int32_t icon = 0;
    std::string text;
    /// Seconds on screen; 0 or below keeps the hint until it is hidden on request.
    float duration = 0.0f;
    /// 1 shows the portrait beside the text; anything else hides it.
    int32_t portrait = 0;
};

} // namespace HalvornGame

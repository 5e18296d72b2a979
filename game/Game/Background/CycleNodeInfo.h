#pragma once

#include <string>

#include "NPVector3.h"

namespace HalvornGame {

/// What one scrolling strip shows and how fast it goes.
struct CycleNodeInfo {
    std::string spritePath;
    std::string spriteFile;
    std::string frameName;
    float speed = 0.0f; // pixels per second
    float coefficient = 1.0f;
    float proportion = 1.0f; // the share of the run speed the strip takes
    NPVector3 startPos{0.0f, 0.0f, 0.0f};
};

} // namespace HalvornGame

#pragma once

#include <cstdint>

namespace HalvornGame {

// The component families the game adds to the framework's.
enum GameComponentFamily : int32_t {
    kFamilyPhysicsRect = 8,
    kFamilyAudio = 9,
    kFamilyNuboVisual = 11,
};

} // namespace HalvornGame

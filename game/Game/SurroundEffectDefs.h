#pragma once

#include <cstdint>

namespace HalvornGame {

/// The effects drawn around the runner or over the screen, asked for with 10/154.
enum SurroundEffectType : int32_t {
    SURROUND_EFFECT_JUMP_PISTOL = 0, // the air-jump burst
    SURROUND_EFFECT_JUMP_DUST = 1,   // the ground-jump dust
    SURROUND_EFFECT_RUN_DUST = 2,    // the running dust
    SURROUND_EFFECT_SCREEN_CLEAR = 3,
    SURROUND_EFFECT_SPEED_LINE = 4, // the fever's speed lines
    SURROUND_EFFECT_COUNT = 5,
};

/// The pooled effects: many copies may play at once.
enum SurroundPoolEffectType : int32_t {
    SURROUND_POOL_GET_STAR = 0,  // the sparkle of a collected star
    SURROUND_POOL_GET_CHICK = 1, // named, but no pool is made for it
    SURROUND_POOL_AUREL = 2,     // the flash of a star turned to gold
    SURROUND_POOL_COUNT = 3,
};

/// The payload of 10/154 (an effect request) and of 10/200 (a star changed its kind: type holds
/// the new star kind, x and y the star's world position).
struct SurroundEffectReqData {
    int32_t type = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool play = true; // false stops the effect
    bool loop = false;
};

/// The payload of 10/155: a star was collected at (x, y) in the world.
struct StarEventData {
    uint32_t kind;
    float x;
    float y;
};

} // namespace HalvornGame

#pragma once

// The vertical motion shared by the course's walkers that follow the grounds on their own (the
// crawling pet, the thief): a jump state, a vertical speed in pixels per second (down is positive)
// and the gravity.

#include <cstdint>

namespace HalvornGame {

enum GroundJumpState : uint32_t {
    kGroundJumpRising = 1,
    kGroundJumpFalling = 2,
    kGroundJumpOnGround = 3,
};

// One step of dt seconds: rising and falling gather gravity (a rise turns into a fall at its top);
// on the ground the walker presses down by one step's gravity, so that a ground ending under it
// lets it drop at once.
inline void GroundJumpStep(uint32_t& state, float& verticalSpeed, float gravity, float dt) {
    switch (state) {
        case kGroundJumpRising:
            verticalSpeed += gravity * dt;
            if (verticalSpeed > 0.0f) {
                state = kGroundJumpFalling;
            }
            break;
        case kGroundJumpFalling:
            verticalSpeed += gravity * dt;
            break;
        default:
            verticalSpeed = gravity * dt;
            break;
    }
}

// What the course says under the walker: standing while coming down lands it (its speed back to
// the resting press); no support under a walker on the ground starts its fall, through the rising
// state, which turns at once since its speed points down.
inline void GroundJumpSupport(uint32_t& state, float& verticalSpeed, float gravity, float jumpFactor, bool standing) {
    if (standing && verticalSpeed > 0.0f) {
        if (state != kGroundJumpOnGround) {
            state = kGroundJumpOnGround;
            verticalSpeed = gravity * jumpFactor;
        }
    } else if (state == kGroundJumpOnGround) {
        state = kGroundJumpRising;
    }
}

} // namespace HalvornGame

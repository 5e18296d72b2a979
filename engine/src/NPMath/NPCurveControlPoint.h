#pragma once

#include <cstdint>

/// One control point of an NPCurveChannel. The mode decides how the segment that starts at this
/// point is evaluated.
struct NPCurveControlPoint {
    static constexpr uint32_t kLinear = 0;
    static constexpr uint32_t kCubic = 1;
    static constexpr uint32_t kStep = 2;

    uint32_t mode = kLinear;
    float key = 0.0f; // position on the curve's axis
    float value = 0.0f;
    float enterSlope = 0.0f; // slope arriving at this point (cubic segments)
    float leaveSlope = 0.0f; // slope leaving this point (cubic segments)
};

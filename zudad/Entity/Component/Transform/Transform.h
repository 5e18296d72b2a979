#pragma once

#include "Vec2D.h"

namespace Zudad {

// A 2D placement: position, rotation and scale. The framework only adds rotations along the
// hierarchy; their unit is the game's.
struct Transform {
    Vec2D<float> position{0.0f, 0.0f};
    float rotation = 0.0f;
    Vec2D<float> scale{1.0f, 1.0f};

    // Exact comparison of the five values: any change, however small, is a change.
    bool operator==(const Transform& o) const {
        return position == o.position && rotation == o.rotation && scale == o.scale;
    }
    bool operator!=(const Transform& o) const { return !(*this == o); }
};

} // namespace Zudad

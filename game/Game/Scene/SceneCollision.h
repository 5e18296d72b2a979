#pragma once

#include <cstdint>

#include "ORect.h"
#include "SceneLayerTable.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

/// How a mover met a scene object.
enum CollideType : int32_t {
    CT_NONE = -1,
    CT_TOP = 0,        // from above: landed on top
    CT_RIGHT = 1,      // a side while moving right: pushed back left
    CT_LEFT = 2,       // a side while moving left: pushed back right
    CT_BOTTOM = 3,     // from below
    CT_OVERLAP = 4,    // plain overlap: hazards, pick-ups, every contact while sprinting
};

/// The payload of a scene contact (10/112) sent to the runner.
struct SceneCollisonData {
    CollideType collideType = CT_NONE;
    EntityType type = ET_NONE;
    Zudad::Entity* entity = nullptr; // not owned: the scene entity met
};

/// The overlap depth of two rectangles on each axis.
struct CollideArea {
    float w = 0.0f;
    float h = 0.0f;
};

/// The overlap depths (w, h) of a and b: the smallest of both extents and both edge distances.
CollideArea ComputeCollideArea(const Zudad::ORect<float>& a, const Zudad::ORect<float>& b);

/// Whether a and b overlap; touching edges do not.
inline bool IsRectOverlap(const Zudad::ORect<float>& a, const Zudad::ORect<float>& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace HalvornGame

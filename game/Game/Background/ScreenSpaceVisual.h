#pragma once

#include "EntityEvent.h"
#include "Event.h"

namespace HalvornGame {

/// The backdrop's visuals lay themselves out in render pixels from the render size; the entity's
/// transform (its place and the global scale) must not move or scale them a second time. Their
/// OnEvent leaves these events out.
inline bool IsEntityTransformEvent(const Zudad::Event& event) {
    return (event.mCategory == EVENT_CATEGORY_TRANSFORM && event.mId == EVENT_APPLY_TRANSFORM) ||
           (event.mCategory == EVENT_CATEGORY_ENTITY && event.mId == EVENT_TRANSFORM_CHANGED);
}

} // namespace HalvornGame

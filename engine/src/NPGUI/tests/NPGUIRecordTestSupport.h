#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "NP2DSRenderPool.h"
#include "NP2DSRenderUtil.h"
#include "NPGUIControl.h"

namespace npgui_test {

/// Where the quads a control recorded lie, in screen pixels, how many there are and the highest
/// alpha among their corners.
struct RecordedBox {
    float left = std::numeric_limits<float>::max();
    float top = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    float bottom = std::numeric_limits<float>::lowest();
    uint32_t quads = 0;
    uint8_t alpha = 0;
};

/// Records the control's foreground into a pool, as the control's rendering does, and measures it.
/// Needs the draw utilities (NP2DSRenderUtil) up.
inline RecordedBox RecordFore(NPGUIControl& control) {
    NP2DSRenderPool pool;
    NP2DSRenderUtil::sInstance->SetRenderPool(&pool);
    control.RenderFore();
    NP2DSRenderUtil::sInstance->SetRenderPool(nullptr);
    RecordedBox box;
    box.quads = pool.GetElementCount();
    for (uint32_t i = 0; i < pool.GetElementCount(); ++i) {
        for (const NP2DSRenderPool::Vertex& v : pool.GetElement(i).vertices) {
            box.left = std::min(box.left, v.x);
            box.top = std::min(box.top, v.y);
            box.right = std::max(box.right, v.x);
            box.bottom = std::max(box.bottom, v.y);
            box.alpha = std::max(box.alpha, v.a);
        }
    }
    pool.DelElement();
    return box;
}

} // namespace npgui_test

#include "NPGUIUnit.h"

#include <algorithm>
#include <cmath>

#include "NPConfig.h"

float NPGUIUnit::Round(float v) {
    return std::trunc(v > 0.0f ? v + 0.5f : v - 0.5f);
}

float NPGUIUnit::ToReal(float reference) const {
    return Round(offset + scale * reference);
}

NPVector2 NPGUIUnitVec2::GetReference(bool perAxis) {
    const NPVector2 screen = NPConfig::mGUIDesktop;
    if (perAxis) {
        return screen;
    }
    float w = screen.x;
    float h = screen.y;
    const NPVector2 design = NPConfig::mOriDesktop;
    // Fit the design area into the screen; a design size that is not positive cannot be fitted.
    if (NPConfig::mGUIAdapter != 0 && design.x > 0.0f && design.y > 0.0f) {
        const float a = w / design.x;
        const float b = h / design.y;
        if (a < b) {
            h = design.y * a;
        } else if (a > b) {
            w = design.x * b;
        }
    }
    const float shorter = std::min(w, h);
    return NPVector2(shorter, shorter);
}

NPVector2 NPGUIUnitVec2::ToReal(bool perAxis) const {
    const NPVector2 ref = GetReference(perAxis);
    return NPVector2(x.ToReal(ref.x), y.ToReal(ref.y));
}

NPGUIUnitVec2 NPGUIUnitVec2::ToUnit(bool perAxis, const NPVector2& pixels) {
    const NPVector2 ref = GetReference(perAxis);
    // A zero reference (no screen yet) has no scale that reaches the pixels; keep 0, not NaN.
    const float xs = ref.x != 0.0f ? pixels.x / ref.x : 0.0f;
    const float ys = ref.y != 0.0f ? pixels.y / ref.y : 0.0f;
    return NPGUIUnitVec2(xs, 0.0f, ys, 0.0f);
}

#include "CircleProgressBar.h"

#include <algorithm>
#include <cmath>

#include "NP2DSFrame.h"
#include "NP2DSImageRef.h"
#include "NP2DSRenderUtil.h"
#include "NPGUIFrameRef.h"

NP_IMPLEMENT_RTTI(CircleProgressBar, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(CircleProgressBar)
NP_IMPLEMENT_GUI_TEMPLATES(CircleProgressBar)

namespace {

constexpr float kCircleTurn = 6.28318530718f;

// DrawMorph takes its corners as top-left, bottom-right, bottom-left, top-right and draws the
// triangles (0, 1, 2) and (0, 3, 1): a convex outline a, b, c, d (in order round it) goes in as
// a, c, d, b, and a triangle as a quad whose last two corners meet.
void CircleDrawQuad(NP2DSRenderUtil* util, const NP2DSImage* image, float w, float h,
                    const NPMatrix4x4& matrix, const NPColor& color, uint32_t texMode, const NPVector2& a,
                    const NPVector2& b, const NPVector2& c, const NPVector2& d) {
    const NPVector2 corners[4] = {a, c, d, b};
    util->DrawMorph(image, corners, w, h, matrix, color, texMode, 1, 0, 0);
}

void CircleDrawTriangle(NP2DSRenderUtil* util, const NP2DSImage* image, float w, float h,
                        const NPMatrix4x4& matrix, const NPColor& color, uint32_t texMode, const NPVector2& a,
                        const NPVector2& b, const NPVector2& c) {
    CircleDrawQuad(util, image, w, h, matrix, color, texMode, a, b, c, c);
}

} // namespace

CircleProgressBar::CircleProgressBar() : NPGUIControl(nullptr) {
    // Built in code, never read from a layout: registering here is what lets a bar be cloned
    // (templates, CloneFrom onto a bar).
    AddControlFactory(sRTTI.GetName(), &CircleProgressBar::NewControl);
}

CircleProgressBar::~CircleProgressBar() = default;

void CircleProgressBar::AttachToControl(NPGUIControl* control) {
    if (control == nullptr || control == this) {
        return;
    }
    mAttached = control;
    CloneFrom(control);
    if (NPGUIControl* parent = control->GetParent()) {
        const int32_t index = parent->GetChildIndex(control);
        parent->AddChild(this, true);
        // In the control's slot of the drawing order, just in front of it.
        parent->SetChildIndex(this, static_cast<uint32_t>(index));
    }
    if (control->GetVisible()) {
        // Gone at once: a hide animation would show both for its length.
        control->SetVisible(false);
        NPGUIEventArgs args(control);
        control->OnHide(args);
    }
}

void CircleProgressBar::SetProgress(float value) {
    // Written so that NaN, which compares false both ways, ends as 0 rather than staying NaN.
    mProgress = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    Redraw();
}

void CircleProgressBar::RenderBack() {
    const std::vector<NPGUIFrameRefWrap>& frames = GetBackFrameList();
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    if (!GetDrawFrame() || frames.empty() || util == nullptr) {
        return;
    }
    const NPVector2 size = GetRenderRealSZ();
    const NPRect whole(0, 0, static_cast<int32_t>(size.x), static_cast<int32_t>(size.y));
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        DrawFrame(whole, frames[i].GetColor(), frames[i].GetFrameRef(), GetDrawAlign());
    }
    const float w = static_cast<float>(whole.right);
    const float h = static_cast<float>(whole.bottom);
    NP2DSFrame* frame = frames.back().GetFrameRef().GetFrame();
    NP2DSImageRef* placement = frame != nullptr ? frame->GetImageRef(0) : nullptr;
    const NP2DSImage* image = placement != nullptr ? placement->GetImage() : nullptr;
    if (image == nullptr || w <= 0.0f || h <= 0.0f || mProgress > 1.0f) {
        return;
    }
    const NPColor color = frames.back().GetColor() * GetRenderRealColor();
    const uint32_t texMode = color == NPColor::White ? 0 : 1;
    const NPMatrix4x4 matrix = GetRenderMatrix();

    // Angles run clockwise from straight up round the centre; the corner thresholds split the
    // turn where the ray passes a corner of the rectangle.
    const float alpha = std::atan(w / h);
    const float t1 = alpha / kCircleTurn;
    const float t2 = (0.5f * kCircleTurn - alpha) / kCircleTurn;
    const float t3 = (0.5f * kCircleTurn + alpha) / kCircleTurn;
    const float t4 = (kCircleTurn - alpha) / kCircleTurn;
    const float phi = kCircleTurn * mProgress;
    const float s = std::sin(phi);
    const float c = std::cos(phi);
    const NPVector2 centre(0.5f * w, 0.5f * h);
    const NPVector2 topLeft(0.0f, 0.0f);
    const NPVector2 topMiddle(0.5f * w, 0.0f);
    const NPVector2 topRight(w, 0.0f);
    const NPVector2 bottomRight(w, h);
    const NPVector2 bottomMiddle(0.5f * w, h);
    const NPVector2 bottomLeft(0.0f, h);
    // Where the ray leaves the rectangle; each edge is used only where its divisor stays away from
    // zero (cos on the top and bottom edges, sin on the sides).
    auto onTop = [&] { return NPVector2(0.5f * w + 0.5f * h * s / c, 0.0f); };
    auto onRight = [&] { return NPVector2(w, 0.5f * h - 0.5f * w * c / s); };
    auto onBottom = [&] { return NPVector2(0.5f * w - 0.5f * h * s / c, h); };
    auto onLeft = [&] { return NPVector2(0.0f, 0.5f * h + 0.5f * w * c / s); };
    auto leftHalf = [&] {
        CircleDrawQuad(util, image, w, h, matrix, color, texMode, topLeft, topMiddle, bottomMiddle,
                       bottomLeft);
    };

    if (mProgress < t1) {
        CircleDrawTriangle(util, image, w, h, matrix, color, texMode, onTop(), topRight, centre);
        CircleDrawQuad(util, image, w, h, matrix, color, texMode, centre, topRight, bottomRight,
                       bottomMiddle);
        leftHalf();
    } else if (mProgress <= t2) {
        CircleDrawQuad(util, image, w, h, matrix, color, texMode, centre, onRight(), bottomRight,
                       bottomMiddle);
        leftHalf();
    } else if (mProgress <= t3) {
        CircleDrawTriangle(util, image, w, h, matrix, color, texMode, centre, onBottom(), bottomLeft);
        CircleDrawQuad(util, image, w, h, matrix, color, texMode, topLeft, topMiddle, centre, bottomLeft);
    } else if (mProgress <= t4) {
        CircleDrawQuad(util, image, w, h, matrix, color, texMode, topLeft, topMiddle, centre, onLeft());
    } else {
        CircleDrawTriangle(util, image, w, h, matrix, color, texMode, onTop(), topMiddle, centre);
    }
}

/*
 * Gives a scene-layer cell a clickable and visible diamond. The shape is not stored: bounds, hit
 * test and drawing each ask the parent layer for its current cell size, so they follow a change of
 * it. SubRender sets mFinalMatrix, and WasPointInside transforms the diamond's corners with that
 * same matrix.
 */
#include "NP2DSLogicRef.h"

#include "NP2DSRenderUtil.h"
#include "NP2DSSceneLayer.h"
#include "NPVector2.h"

NP_IMPLEMENT_RTTI(NP2DSLogicRef, NP2DSTransRef)

namespace {

// Kinds 0 to 9 have their own translucent colour; the game's own kinds above show opaque black.
constexpr NPColor kKindColors[] = {
    {1.0f, 0.0f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 0.0f, 0.5f},
    {0.0f, 1.0f, 1.0f, 0.5f}, {1.0f, 0.0f, 1.0f, 0.5f}, {0.5f, 0.0f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.0f, 0.5f},
    {0.0f, 0.0f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f, 0.5f},
};
// Taken from the table, so the bound in KindColor follows when a colour is added.
constexpr uint32_t kKindColorCount = sizeof(kKindColors) / sizeof(kKindColors[0]);

} // namespace

NP2DSLogicRef::NP2DSLogicRef(NP2DSAssetFile* file) : NP2DSTransRef(file) {}

NP2DSLogicRef::~NP2DSLogicRef() = default;

NPColor NP2DSLogicRef::KindColor(uint32_t logic) {
    return logic < kKindColorCount ? kKindColors[logic] : NPColor::Black;
}

const NP2DSSceneLayer* NP2DSLogicRef::GetLayer() const {
    return NPDynamicCast<NP2DSSceneLayer>(static_cast<const NPObjectRef*>(mParent));
}

void NP2DSLogicRef::Clone(const NPObjectRef* source) {
    NP2DSTransRef::Clone(source);
    const NP2DSLogicRef* other = NPDynamicCast<NP2DSLogicRef>(source);
    if (other == nullptr || other == this) {
        return;
    }
    mLogic = other->mLogic;
}

NPRect NP2DSLogicRef::GetOrignBounding() {
    const NP2DSSceneLayer* layer = GetLayer();
    if (layer == nullptr) {
        return NPRect::Empty;
    }
    return NPRect(0, 0, layer->GetCellW(), layer->GetCellH());
}

bool NP2DSLogicRef::WasPointInside(int32_t x, int32_t y) {
    const NP2DSSceneLayer* layer = GetLayer();
    if (layer == nullptr) {
        return false;
    }
    const uint32_t w = layer->GetCellW();
    const uint32_t h = layer->GetCellH();
    // An empty cell collapses the diamond to a point, which every edge test would pass.
    if (w == 0 || h == 0) {
        return false;
    }
    // Left, top, right, bottom, with halves rounded down. A 65 by 33 cell gives (0, 16), (32, 0),
    // (65, 16), (32, 33).
    const float corners[4][2] = {{0.0f, static_cast<float>(h >> 1)},
                                 {static_cast<float>(w >> 1), 0.0f},
                                 {static_cast<float>(w), static_cast<float>(h >> 1)},
                                 {static_cast<float>(w >> 1), static_cast<float>(h)}};
    NPVector2 c[5];
    for (int k = 0; k < 4; ++k) {
        c[k] = NP2DSRenderUtil::TransformPoint(mFinalMatrix, corners[k][0], corners[k][1]);
    }
    // Repeats the first corner so that the fourth edge, bottom to left, needs no special case.
    c[4] = c[0];
    const NPVector2 p(static_cast<float>(x), static_cast<float>(y));
    // A mirrored placement reverses the corners' winding, so the point is inside when it lies on
    // the same side of all four edges, whichever side that is (on an edge counts for both).
    bool anyPositive = false;
    bool anyNegative = false;
    // The sign of cross tells the side of the edge. For an unmoved 64 by 32 cell the centre (32,
    // 16) gives 512 on the first edge and stays positive on the others. The point (0, 0) gives
    // -512 on the first and 512 on the second, so it is outside.
    for (int k = 0; k < 4; ++k) {
        const NPVector2 a = c[k] - p;
        const NPVector2 e = c[k + 1] - c[k];
        const float cross = e.y * a.x - e.x * a.y;
        anyPositive = anyPositive || cross > 0.0f;
        anyNegative = anyNegative || cross < 0.0f;
    }
    return !(anyPositive && anyNegative);
}

void NP2DSLogicRef::SubRender(const NPMatrix4x4& matrix, const RParam& param) {
    // Comes before the layer check, so the node's matrix is updated even when there is nothing to
    // draw.
    CalFinalM(matrix);
    const NP2DSSceneLayer* layer = GetLayer();
    if (layer == nullptr || NP2DSRenderUtil::sInstance == nullptr) {
        return;
    }
    NPColor color = KindColor(mLogic);
    // Only the incoming alpha is used, so a tint does not change the kind's colour. Kind 0 at
    // incoming alpha 0.5 is drawn at 0.25.
    color.A *= param.mColor.A;
    const float w = static_cast<float>(layer->GetCellW());
    const float h = static_cast<float>(layer->GetCellH());
    const float halfW = static_cast<float>(layer->GetCellW() >> 1);
    const float halfH = static_cast<float>(layer->GetCellH() >> 1);
    // The diamond is cut along its vertical middle into two triangles. The halves are rounded as
    // in WasPointInside, so the drawn area and the clickable one agree.
    const NPVector2 left[3] = {{0.0f, halfH}, {halfW, 0.0f}, {halfW, h}};
    const NPVector2 right[3] = {{w, halfH}, {halfW, 0.0f}, {halfW, h}};
    NP2DSRenderUtil::sInstance->DrawPoly(left, mFinalMatrix, color);
    NP2DSRenderUtil::sInstance->DrawPoly(right, mFinalMatrix, color);
}

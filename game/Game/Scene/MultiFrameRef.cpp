#include "MultiFrameRef.h"

#include <algorithm>

#include "NP2DSRenderPool.h"
#include "NPMatrix4x4.h"
#include "NPVector3.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(MultiFrameRef, NP2DSFrameRef)

// A pooled course object draws a few dozen nodes at most (a star group, a floor of tiles) and
// keeps its room between uses: reserved from the start, it seldom grows mid-run.
MultiFrameRef::MultiFrameRef(NP2DSAssetFile* file) : NP2DSFrameRef(file) {
    mRenderNodes.reserve(kNodeRoom);
    // Each node records the frame's pictures again.
    if (mRenderPool != nullptr) {
        mRenderPool->Reserve(2 * kNodeRoom);
    }
}

MultiFrameRef::~MultiFrameRef() = default;

void MultiFrameRef::AddRenderNode(int32_t key, const Zudad::Transform& transform, bool visible) {
    mRenderNodes.push_back({key, static_cast<uint8_t>(visible ? 1 : 0), transform});
}

void MultiFrameRef::UpdateRenderNode(int32_t key, const Zudad::Transform& transform, bool visible) {
    for (RenderNode& node : mRenderNodes) {
        if (node.key == key) {
            node.transform = transform;
            node.visible = visible ? 1 : 0;
        }
    }
}

void MultiFrameRef::RemoveRenderNode(int32_t key) {
    mRenderNodes.erase(std::remove_if(mRenderNodes.begin(), mRenderNodes.end(),
                                      [key](const RenderNode& node) { return node.key == key; }),
                       mRenderNodes.end());
}

void MultiFrameRef::ClearRenderNodes() {
    mRenderNodes.clear();
}

void MultiFrameRef::Render() {
    if (!IsVisible()) {
        return;
    }
    for (const RenderNode& node : mRenderNodes) {
        if (node.visible == 0) {
            continue;
        }
        const Zudad::Transform& t = node.transform;
        SetLocalTrans(NPVector3(t.position.x, t.position.y, 0.0f));
        SetLocalAngle(t.rotation);
        SetLocalScale(NPVector3(t.scale.x, t.scale.y, 1.0f));
        SubRender(NPMatrix4x4::Identity, RParam());
    }
    for (NPRenderObject* child : mChildren) {
        child->Render();
    }
}

} // namespace HalvornGame

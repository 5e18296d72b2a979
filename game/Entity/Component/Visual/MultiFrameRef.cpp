/*
 * Draws one frame several times in a pass by moving the single inherited frame reference from one
 * stored placement to the next. Nodes are found by key with a linear scan and drawn in the order
 * they were added, so a later node is drawn after an earlier one.
 */
#include "MultiFrameRef.h"

#include <algorithm>

namespace HalvornGame {

// Keys are not checked for duplicates: adding key 7 twice gives two placements, which update and
// remove then treat together.
void MultiFrameRef::AddRenderNode(int32_t key, const Zudad::Transform& transform, bool visible) {
    mNodes.push_back(RenderNode{key, static_cast<uint8_t>(visible ? 1 : 0), transform});
}

void MultiFrameRef::UpdateRenderNode(int32_t key, const Zudad::Transform& transform, bool visible) {
    for (RenderNode& node : mNodes) {
        if (node.key == key) {
            node.transform = transform;
            node.visible = visible ? 1 : 0;
        }
    }
}

void MultiFrameRef::RemoveRenderNode(int32_t key) {
    mNodes.erase(
        std::remove_if(mNodes.begin(), mNodes.end(), [key](const RenderNode& n) { return n.key == key; }),
        mNodes.end());
}

void MultiFrameRef::SubRender(const NPMatrix4x4& matrix, const RParam& param) {
    if (GetFrame() == nullptr) {
        return;
    }
    // The node's own translation, angle and scale are the current star's for each draw.
    for (const RenderNode& node : mNodes) {
        if (node.visible == 0) {
            continue;
        }
        SetLocalTrans(NPVector3(node.transform.position.x, node.transform.position.y, 0.0f));
        SetLocalAngle(node.transform.rotation);
        SetLocalScale(NPVector3(node.transform.scale.x, node.transform.scale.y, 1.0f));
        NP2DSFrameRef::SubRender(matrix, param);
    }
}

} // namespace HalvornGame

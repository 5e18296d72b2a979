#pragma once

#include <cstdint>
#include <vector>

#include "NP2DSFrameRef.h"
#include "Transform.h"

namespace HalvornGame {

/// One frame drawn at many places: each render node places the frame once.
class MultiFrameRef : public NP2DSFrameRef {
public:
    struct RenderNode {
        int32_t key = 0;
        uint8_t visible = 0;
        Zudad::Transform transform;
    };

    MultiFrameRef() = default;

    void AddRenderNode(int32_t key, const Zudad::Transform& transform, bool visible);
    /// Act on every node with the key.
    void UpdateRenderNode(int32_t key, const Zudad::Transform& transform, bool visible);
    void RemoveRenderNode(int32_t key);
    void ClearRenderNodes() { mNodes.clear(); }
    const std::vector<RenderNode>& GetRenderNodes() const { return mNodes; }

    /// The frame at every visible node's position, rotation and scale.
    void SubRender(const NPMatrix4x4& matrix, const RParam& param) override;

private:
    std::vector<RenderNode> mNodes;
};

} // namespace HalvornGame

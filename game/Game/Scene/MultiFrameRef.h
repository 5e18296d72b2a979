#pragma once

#include <cstdint>
#include <vector>

#include "NP2DSFrameRef.h"
#include "Transform.h"

namespace HalvornGame {

// One frame drawn at many places: the repeated pieces of grounds and cloud ladders, the stars of
// a star group. Each render node carries a caller's key, its own placement and visibility; keys
// need not be unique (the key operations act on every node that has it).
class MultiFrameRef : public NP2DSFrameRef {
public:
    NP_DECLARE_RTTI

    struct RenderNode {
        int32_t key = 0;
        uint8_t visible = 1;
        Zudad::Transform transform; // rotation in degrees, as the node's own angle
    };

    explicit MultiFrameRef(NP2DSAssetFile* file = nullptr);
    ~MultiFrameRef() override;

    void AddRenderNode(int32_t key, const Zudad::Transform& transform, bool visible);
    void UpdateRenderNode(int32_t key, const Zudad::Transform& transform, bool visible);
    void RemoveRenderNode(int32_t key);
    void ClearRenderNodes();

    // Draws the frame once per visible render node, at that node's placement (the node's own
    // translation, angle and scale are overwritten for each draw), then the children.
    void Render() override;

    const std::vector<RenderNode>& GetRenderNodes() const { return mRenderNodes; }

private:
    static constexpr size_t kNodeRoom = 32;

    std::vector<RenderNode> mRenderNodes;
};

} // namespace HalvornGame

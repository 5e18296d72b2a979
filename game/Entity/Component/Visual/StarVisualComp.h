#pragma once

#include <array>
#include <string>

#include "NuboVisualComponent.h"
#include "SceneLayerTable.h"

namespace HalvornGame {

class MultiFrameRef;
struct StarData;

/// Draws a star group: one node per star on the frame of its kind, all under one root node.
class StarVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kKindCount = ST_STAR2 + 1;

    StarVisualComp();

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    /// Keys "ResPath" and "ResFile": the frame file holding the fifteen star frames; "Layer".
    void OnCreate(Json::Value* description) override;
    /// Registers, then leaves the entity's scale at 1: the star nodes carry the scale.
    void OnFinalize() override;

    void AddStarNode(const StarData& star);
    void UpdateStarNode(const StarData& star);
    void RemoveStarNode(const StarData& star);
    void ClearStarNodes();
    void SetBounding(const Zudad::ORect<float>& bounding) { mBounding = bounding; }

    /// The frame of a kind; null when the frame file lacks it (its stars are then not drawn).
    MultiFrameRef* GetFrameRef(StarType kind) const;
    /// The frame name of a kind ("" outside the kinds).
    static const char* SGetStarFrameName(StarType kind);

private:
    std::array<MultiFrameRef*, kKindCount> mFrames{}; // children of the root node, owned by it
};

} // namespace HalvornGame

#pragma once

#include <cstdint>

#include "NuboVisualComponent.h"

namespace HalvornGame {

class MultiFrameRef;

// The cloud steps the course streamer lays over a gap: evenly spaced, slightly overlapping
// pieces of one frame, hidden until the ladder is called (CloudLadderAIComp).
class CloudLadderVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr float kDepth = 1500.0f;
    // The pieces hang this far below the ladder's top.
    static constexpr float kPieceY = 5.0f;

    CloudLadderVisualComp();
    ~CloudLadderVisualComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // The frame file ("ResPath", "ResFile"), sub-layer 0, a root node with the piece node.
    void OnCreate(Json::Value* description) override;
    // Registers unscaled (the pieces carry the global scale) and hidden.
    void OnFinalize() override;

    // Bounding (0, 0, width, kDepth) and a new layout.
    void SetWidth(int32_t width);
    void GenerateNodes();

    int32_t GetWidth() const { return mWidth; }
    // Owned by the root node; null before OnCreate.
    MultiFrameRef* GetPieces() const { return mPieces; }

private:
    int32_t mWidth = 0;
    MultiFrameRef* mPieces = nullptr; // not owned: a child of the root node
};

} // namespace HalvornGame

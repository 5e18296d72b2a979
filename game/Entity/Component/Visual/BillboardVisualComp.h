#pragma once

#include <cstdint>

#include "NuboVisualComponent.h"

class NP2DSFrameRef;

namespace HalvornGame {

// A sign the course sizes: one frame of the template's frame file stretched over the size the
// course streamer gives it.
class BillboardVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr uint32_t kFrameID = 17;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // "ResPath" and "ResFile": the frame file; sub-layer 0.
    void OnCreate(Json::Value* description) override;
    // The body from the frame; the entity keeps scale 1 (the size already holds the scale).
    void OnFinalize() override;

    // Bounding (0, 0, width, height) and the frame stretched to that size. A frame without a size
    // keeps scale 1 on that axis.
    void SetSize(float width, float height);

    NP2DSFrameRef* GetFrame() const { return mFrame; }

private:
    NP2DSFrameRef* mFrame = nullptr; // a child of the component's node, which owns it
};

} // namespace HalvornGame

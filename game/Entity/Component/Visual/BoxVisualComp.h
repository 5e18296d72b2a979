#pragma once

#include <cstdint>

#include "NuboVisualComponent.h"

class NP2DSFrameRef;

namespace HalvornGame {

// A box: one frame of the template's frame file, whose first collision rectangle is the body.
class BoxVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr uint32_t kFrameID = 19;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // "ResPath" and "ResFile": the frame file; sub-layer 1.
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;

    NP2DSFrameRef* GetFrame() const { return mFrame; }

private:
    NP2DSFrameRef* mFrame = nullptr; // a child of the component's node, which owns it
};

} // namespace HalvornGame

#pragma once

#include "NuboVisualComponent.h"

class NP2DSActorRef;

namespace HalvornGame {

// A black hole: the looping "hole" effect; its body is a fixed rectangle above its origin.
class BlackHoleVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // The template's "ResPath" and "ResFile" are not used: the hole is a shared effect.
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;

    NP2DSActorRef* GetHoleActor() const { return mHoleActor; }

private:
    NP2DSActorRef* mHoleActor = nullptr; // a child of the component's node, which owns it
};

} // namespace HalvornGame

#pragma once

#include "NuboVisualComponent.h"

class NP2DSActorRef;

namespace HalvornGame {

// The intro's character: the actor "StartPlay" under an empty actor node, hidden until the
// character starts to run. It is drawn in the front layer, which does not scroll: the character
// crosses the screen, not the course.
class StartPlayVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr const char* kActorName = "StartPlay";

    ~StartPlayVisualComp() override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // "Layer" (the sub-layer), "ResPath" and "ResFile" (the actor file).
    void OnCreate(Json::Value* description) override;

    void PlayStart();
    void PlayEnd();

    NP2DSActorRef* GetActor() const { return mActor; }

private:
    NP2DSActorRef* mActor = nullptr; // a child of the component's node, which owns it
};

} // namespace HalvornGame

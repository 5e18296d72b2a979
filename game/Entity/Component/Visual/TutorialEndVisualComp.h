#pragma once

#include "NuboVisualComponent.h"

class NP2DSActorRef;

namespace HalvornGame {

// The finish sign at the end of the tutorial courses: the looping "End" actor. "ResPath" and
// "ResFile" name the actor file.
class TutorialEndVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr const char* kActorName = "End";
    static constexpr int32_t kSubLayer = 3;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;

    NP2DSActorRef* GetSign() const { return mSign; }

private:
    NP2DSActorRef* mSign = nullptr; // a child of the node, which owns it
};

} // namespace HalvornGame

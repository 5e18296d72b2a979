#pragma once

#include "NuboVisualComponent.h"

class NP2DSActorRef;

namespace HalvornGame {

// The sign of a tutorial marker: the looping "Teach" actor standing on the marker's bottom.
// "ResPath" and "ResFile" name the actor file.
class TutorialVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr const char* kActorName = "Teach";
    static constexpr int32_t kSubLayer = 2;
    // Design pixels from the marker's bottom up to the sign's origin.
    static constexpr float kSignLift = 180.0f;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    // The marker's body: the sign is hit where the marker is.
    Zudad::ORect<float> GetBounding() const override;

    // Plays the sign and stands it on a marker of height h (pixels).
    void SetHeight(float height);

    NP2DSActorRef* GetSign() const { return mSign; }

private:
    NP2DSActorRef* mSign = nullptr; // a child of the node, which owns it
};

} // namespace HalvornGame

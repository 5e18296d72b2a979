#pragma once

#include <cstdint>

#include "NuboVisualComponent.h"

class NP2DSActorRef;

namespace HalvornGame {

// An aerolite's look by its state: the warning marker, the falling meteor (the full one with the
// visual effects on, the light one otherwise) or nothing; the smash plays out and then hides.
class AeroliteVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    AeroliteVisualComp();
    ~AeroliteVisualComp() override;

    // 10/12 with the smash hides the component.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // "Layer" (the sub-layer); the actors come from the effect files.
    void OnCreate(Json::Value* description) override;
    void OnRemove(bool destroy) override;

    // Nothing for the current state; 1 the marker, 2 the meteor (and its body), others nothing.
    void SwitchState(int32_t state);
    void ReqShowBreak();

    int32_t GetState() const { return mState; }
    NP2DSActorRef* GetWarningActor() const { return mWarningActor; }
    // Null while the visual effects were off at creation.
    NP2DSActorRef* GetFallingActor() const { return mFallingActor; }
    NP2DSActorRef* GetLowFallingActor() const { return mLowFallingActor; }
    NP2DSActorRef* GetBreakActor() const { return mBreakActor; }

private:
    void StopAll();

    int32_t mState = 0;
    // Children of the component's node, which owns them.
    NP2DSActorRef* mWarningActor = nullptr;
    NP2DSActorRef* mFallingActor = nullptr;
    NP2DSActorRef* mBreakActor = nullptr;
    NP2DSActorRef* mLowFallingActor = nullptr;
};

} // namespace HalvornGame

#pragma once

#include <cstdint>

#include "NuboVisualComponent.h"

class NP2DSActorRef;

namespace HalvornGame {

/// The ambient effect in front of the normal run (seeds, leaves or embers by the game style), made
/// only when visual effects are on. It stops for a bonus level and when effects are turned off,
/// and plays again after the bonus level or a reset while effects are still on.
class PreEffectVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    static constexpr int32_t kEventBonusRequested = 126;
    static constexpr int32_t kEventBonusFinished = 344;
    // The actor's place: the right screen edge, a third of the way down.
    static constexpr float kHeightShare = 0.33f;

    PreEffectVisualComp();
    ~PreEffectVisualComp() override;

    // 126 and 369 stop and hide the actor; 344 and 91 play it again. The entity's transform is
    // not applied.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // "Layer" and "LayerType"; the style's actor under an empty frame node, playing.
    void OnCreate(Json::Value* description) override;
    void OnDestroy() override;

    void OnExistBonus();
    void OnResetData();

    // The actor file's name of a game style's effect.
    static const char* ActorNameForStyle(int32_t style);
    // Null before OnCreate; a child of the node.
    NP2DSActorRef* GetActor() const { return mActor; }

private:
    // Plays the actor looping again when visual effects are on.
    void Replay();
    void Stop();

    NP2DSActorRef* mActor = nullptr; // a child of mNode, which owns it
};

} // namespace HalvornGame

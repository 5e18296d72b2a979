#pragma once

#include <cstdint>
#include <string>

#include "NuboVisualComponent.h"

class NP2DSActorRef;

namespace HalvornGame {

/// A fly star's look: one looping actor whose action follows the fly-star kind.
class FlyStarVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    FlyStarVisualComp();

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    /// Keys "ResPath" and "ResFile" (the action file) and "Layer".
    void OnCreate(Json::Value* description) override;
    /// Registers, then takes the body and the bounding from the actor.
    void OnFinalize() override;

    /// Switches the actor to the kind's action when the kind changes, then plays it looping.
    void SetStarType(int32_t kind);

    int32_t GetStarType() const { return mKind; }
    NP2DSActorRef* GetActor() const { return mActor; }
    /// The action of a fly-star kind; null outside 15..27.
    static const char* SGetActionName(int32_t kind);

private:
    void TakeBody();

    NP2DSActorRef* mActor = nullptr; // a child of the root node, which owns it
    int32_t mKind = 15;
    // The actor's name, in room kept from one kind to the next: stars change kind all run long.
    std::string mActionName;
};

} // namespace HalvornGame

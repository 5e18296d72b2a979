#pragma once

#include "NuboVisualComponent.h"

class NP2DSActorRef;

namespace HalvornGame {

// A follower's look: one looping actor (template keys "ResPath", "ResFile", "ResName") under an
// empty node that follows the entity; subclasses hang their effects beside it.
class RetinueVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    RetinueVisualComp();
    ~RetinueVisualComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    void OnCreate(Json::Value* description) override;

    // The follower's own actor; null before OnCreate. The node owns it.
    NP2DSActorRef* GetBodyActor() const { return mBody; }

protected:
    NP2DSActorRef* mBody = nullptr;
};

} // namespace HalvornGame

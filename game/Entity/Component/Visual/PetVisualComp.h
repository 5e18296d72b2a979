#pragma once

#include <cstdint>
#include <string>

#include "NuboVisualComponent.h"

class NP2DSActorRef;

namespace HalvornGame {

// The pet's look: one looping actor of the pet's resource name under an empty node that follows
// the entity. The actor file lies in the template's "ResPath" folder and is named after the
// catalogue's resource name; the entity's body is taken from the actor.
class PetVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    PetVisualComp();
    ~PetVisualComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // "Layer" (through the base) and "ResPath".
    void OnCreate(Json::Value* description) override;

    // Shows the pet of that type; nothing for a type the catalogue lacks or a second call.
    void Init(uint32_t petType);

    const std::string& GetResPath() const { return mResPath; }
    // Null before Init or when the actor file lacks the action. The node owns it.
    NP2DSActorRef* GetPetActor() const { return mPetActor; }

private:
    std::string mResPath;
    NP2DSActorRef* mPetActor = nullptr;
};

} // namespace HalvornGame

#include "PetManager.h"

#include "Entity.h"
#include "TransformComponent.h"

namespace HalvornGame {

Zudad::Vec2D<float> PetManager::GetPetPostion() const {
    const Zudad::TransformComponent* transform =
        mCurrentPet != nullptr ? mCurrentPet->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
                               : nullptr;
    return transform != nullptr ? transform->GetLocalTransform().position : Zudad::Vec2D<float>();
}

} // namespace HalvornGame

#include "ThiefManager.h"

#include "Entity.h"
#include "TransformComponent.h"

namespace HalvornGame {

Zudad::Vec2D<float> ThiefManager::getThiefPos() const {
    const Zudad::TransformComponent* transform =
        mCurThief != nullptr ? mCurThief->GetComponent<Zudad::TransformComponent>(Zudad::kFamilyTransform)
                             : nullptr;
    return transform != nullptr ? transform->GetLocalTransform().position : Zudad::Vec2D<float>();
}

} // namespace HalvornGame

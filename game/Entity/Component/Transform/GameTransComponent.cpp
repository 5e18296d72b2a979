/*
 * Extends the base transform with a record of its state at the last update.
 */
#include "GameTransComponent.h"

namespace HalvornGame {

const Zudad::RTTI GameTransComponent::TYPE("GameTransComponent", &Zudad::TransformComponent::TYPE);

const Zudad::RTTI* GameTransComponent::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* GameTransComponent::Clone() const {
    return new GameTransComponent();
}

void GameTransComponent::OnUpdate(float dt) {
    Zudad::TransformComponent::OnUpdate(dt);
    // Taken after the base update; later moves leave it unchanged until the next OnUpdate.
    mLast = GetLocalTransform();
}

} // namespace HalvornGame

/*
 * Places a second, entity-local rectangle in the world, beside the body inherited from
 * PhysicsComponent. The stored rectangle is only read here: scale and position are applied to a
 * copy at each call, so nothing accumulates between calls.
 */
#include "MonsterPhyComp.h"

#include "Entity.h"
#include "GameTransComponent.h"

namespace HalvornGame {

const Zudad::RTTI MonsterPhyComp::TYPE{"MonsterPhyComp", &PhysicsComponent::TYPE};

const Zudad::RTTI* MonsterPhyComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* MonsterPhyComp::Clone() const {
    return new MonsterPhyComp();
}

int MonsterPhyComp::GetPhyID() {
    return kPhyID;
}

Zudad::ORect<float> MonsterPhyComp::GetExtraPhyCollision() {
    Zudad::ORect<float> rect = mExtraBody;
    const GameTransComponent* transform =
        mEntity != nullptr ? mEntity->GetComponent<GameTransComponent>(Zudad::kFamilyTransform) : nullptr;
    if (transform != nullptr) {
        const Zudad::Vec2D<float>& scale = transform->GetLocalTransform().scale;
        if (scale.x != 1.0f) {
            rect.left *= scale.x;
            rect.right *= scale.x;
            rect.top *= scale.y;
            rect.bottom *= scale.y;
        }
    }
    // The position is added after scaling, so the offsets scale about the entity's own position: a
    // left of -10 at scale 2 and x 100 gives 80.
    const Zudad::Vec2D<float> position = GetPosition();
    rect.left += position.x;
    rect.right += position.x;
    rect.top += position.y;
    rect.bottom += position.y;
    return rect;
}

} // namespace HalvornGame

/*
 * Breaks once, when a screen clear hits the object's body, and from then on reports itself not
 * collidable. OnEvent sets mBroken and calls the virtual OnBreak, which passes the break on to the
 * visual; OnFinalize and OnRemove make the object whole again.
 */
#include "BreakableAIComp.h"

#include "BreakableVisualComp.h"
#include "GameComponentFamily.h"
#include "Entity.h"
#include "Event.h"
#include "PhysicsComponent.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI BreakableAIComp::TYPE("BreakableAIComp", &GameObjAIComponent::TYPE);

const Zudad::RTTI* BreakableAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* BreakableAIComp::Clone() const {
    return new BreakableAIComp();
}

void BreakableAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr || event->mId != kEventScreenClear || mBroken != 0 || mEntity == nullptr) {
        return;
    }
    auto* body = mEntity->GetComponent<PhysicsComponent>(kFamilyPhysicsRect);
    // A clear that misses leaves mBroken at 0, so a later one can still break the object.
    if (!SceneObjectRules::IsHitByScreenClear(body, event)) {
        return;
    }
    // Set before OnBreak, so an override already finds the object broken.
    mBroken = 1;
    OnBreak();
}

void BreakableAIComp::OnBreak() {
    auto* visual =
        mEntity != nullptr ? mEntity->GetComponent<BreakableVisualComp>(kFamilyNuboVisual) : nullptr;
    if (visual != nullptr) {
        visual->OnBreak();
    }
}

bool BreakableAIComp::IsCollidable() {
    return mBroken == 0;
}

void BreakableAIComp::OnFinalize() {
    GameObjAIComponent::OnFinalize();
    mBroken = 0;
}

void BreakableAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    mBroken = 0;
}

} // namespace HalvornGame

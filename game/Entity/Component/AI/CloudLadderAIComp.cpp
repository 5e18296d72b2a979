/*
 * Keeps the ladder out of collisions until a call event finds it close enough to the screen, then
 * brings it in through SetUse, which keeps the flag and the visual in step. OnFinalize and
 * OnRemove hide it again, so it then waits for a new call.
 */
#include "CloudLadderAIComp.h"

#include "GameComponentFamily.h"
#include "Entity.h"
#include "Event.h"
#include "NuboVisualComponent.h"
#include "PhysicsComponent.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI CloudLadderAIComp::TYPE("CloudLadderAIComp", &GameObjAIComponent::TYPE);

const Zudad::RTTI* CloudLadderAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* CloudLadderAIComp::Clone() const {
    return new CloudLadderAIComp();
}

void CloudLadderAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr || event->mId != kEventCall || mInUse != 0 || mEntity == nullptr) {
        return;
    }
    auto* body = mEntity->GetComponent<PhysicsComponent>(kFamilyPhysicsRect);
    if (body == nullptr) {
        return;
    }
    // With the camera at 5000 and a render width of 1000 the limit is 6300: a ladder beginning at
    // 6299 answers, one at 6300 does not. There is no left limit, so a ladder behind the camera
    // answers too.
    const float reach = SceneObjectRules::CameraX() + SceneObjectRules::RenderWidth() + kCallReach;
    if (body->GetPhyCollision(false).left < reach) {
        SetUse(true);
    }
}

void CloudLadderAIComp::SetUse(bool use) {
    mInUse = use ? 1 : 0;
    auto* visual =
        mEntity != nullptr ? mEntity->GetComponent<NuboVisualComponent>(kFamilyNuboVisual) : nullptr;
    if (visual != nullptr) {
        visual->SetVisible(use);
    }
}

bool CloudLadderAIComp::IsCollidable() {
    return mInUse != 0;
}

void CloudLadderAIComp::OnFinalize() {
    GameObjAIComponent::OnFinalize();
    SetUse(false);
}

void CloudLadderAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    SetUse(false);
}

} // namespace HalvornGame

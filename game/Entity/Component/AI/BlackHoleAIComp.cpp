/*
 * Posts one black-hole request on the first contact event, then ignores further contacts and
 * reports itself not collidable until mEntered is cleared. A retry event, OnFinalize and OnRemove
 * each clear it.
 */
#include "BlackHoleAIComp.h"

#include "Event.h"
#include "SceneObjectParts.h"

namespace HalvornGame {

const Zudad::RTTI BlackHoleAIComp::TYPE{"BlackHoleAIComp", &GameObjAIComponent::TYPE};

const Zudad::RTTI* BlackHoleAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* BlackHoleAIComp::Clone() const {
    return new BlackHoleAIComp();
}

void BlackHoleAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    if (event->mId == kEventRunRetried) {
        mEntered = 0;
    } else if (event->mId == kEventContact && mEntered == 0) {
        // Set before the post, so a contact raised while the request is being handled cannot post
        // a second one.
        mEntered = 1;
        SceneObjectParts::PostToEntityManager(kEventEnterBlackHole, nullptr);
    }
}

void BlackHoleAIComp::OnFinalize() {
    GameObjAIComponent::OnFinalize();
    mEntered = 0;
}

void BlackHoleAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    mEntered = 0;
}

bool BlackHoleAIComp::IsCollidable() {
    return mEntered == 0;
}

} // namespace HalvornGame

/*
 * Stays collidable until a climb event arrives, and becomes collidable again once OnRemove clears
 * the flag for the next use. A repeated climb event changes nothing.
 */
#include "BoxAIComp.h"

#include "Event.h"

namespace HalvornGame {

const Zudad::RTTI BoxAIComp::TYPE{"BoxAIComp", &GameObjAIComponent::TYPE};

const Zudad::RTTI* BoxAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* BoxAIComp::Clone() const {
    return new BoxAIComp();
}

void BoxAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event != nullptr && event->mId == kEventClimbed) {
        mClimbed = 1;
    }
}

void BoxAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    mClimbed = 0;
}

bool BoxAIComp::IsCollidable() {
    return mClimbed == 0;
}

} // namespace HalvornGame

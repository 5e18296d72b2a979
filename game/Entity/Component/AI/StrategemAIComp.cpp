/*
 * Turns the run-control event for a sprint's end into a one-way used flag that plays the break a
 * single time, takes the entity out of collisions and lasts until OnRemove clears it.
 */
#include "StrategemAIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "SceneObjectParts.h"
#include "StrategemVisualComp.h"

namespace HalvornGame {

const Zudad::RTTI StrategemAIComp::TYPE{"StrategemAIComp", &GameObjAIComponent::TYPE};

const Zudad::RTTI* StrategemAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* StrategemAIComp::Clone() const {
    return new StrategemAIComp();
}

void StrategemAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_RUN_CONTROL ||
        event->mId != kEventSprintEnded) {
        return;
    }
    // Shown once: a second sprint's end finds it already used.
    if (mUsed == 0) {
        if (auto* visual = SceneObjectParts::VisualOf<StrategemVisualComp>(mEntity)) {
            visual->OnBreak();
        }
    }
    // Set even when no visual was found, so collisions stop whether or not a break was shown.
    mUsed = 1;
}

void StrategemAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    mUsed = 0;
}

bool StrategemAIComp::IsCollidable() {
    return mUsed == 0;
}

} // namespace HalvornGame

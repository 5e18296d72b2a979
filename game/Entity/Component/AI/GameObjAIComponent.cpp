/*
 * Keeps one pause flag, switched by the run-control events and reported through IsPauseUpdate, for
 * derived updates to consult.
 */
#include "GameObjAIComponent.h"

#include "Event.h"

namespace HalvornGame {

const Zudad::RTTI GameObjAIComponent::TYPE("GameObjAIComponent", &Zudad::AIComponent::TYPE);

void GameObjAIComponent::OnEvent(Zudad::Event* event) {
    if (event == nullptr || event->mCategory != kCategoryRunControl) {
        return;
    }
    // A flag, not a counter: after two pauses a single resume clears it. Other ids leave it as it
    // is.
    if (event->mId == kEventPause) {
        mPaused = true;
    } else if (event->mId == kEventResume) {
        mPaused = false;
    }
}

const Zudad::RTTI* GameObjAIComponent::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* GameObjAIComponent::Clone() const {
    return new GameObjAIComponent();
}

bool GameObjAIComponent::IsCollidable() {
    return true;
}

bool GameObjAIComponent::IsPauseUpdate() {
    return mPaused;
}

} // namespace HalvornGame

/*
 * Turns touches on a marker into a hint, a lesson or a jump switch. OnEvent hands each touch to
 * OnTouched, which posts on the first one only and marks the tick as touched. OnUpdate uses up
 * that mark and hides the hint once an update finds none. OnRemove rearms the marker so that a
 * pooled one can fire again.
 */
#include "TutorialAIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "RunEventPost.h"
#include "SceneObjectParts.h"
#include "TutorialVisualComp.h"

namespace HalvornGame {

const Zudad::RTTI TutorialAIComp::TYPE{"TutorialAIComp", &GameObjAIComponent::TYPE};

const Zudad::RTTI* TutorialAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* TutorialAIComp::Clone() const {
    return new TutorialAIComp();
}

bool TutorialAIComp::IsCollidable() {
    return true;
}

void TutorialAIComp::SetShowAction(int32_t action) {
    mShowAction = action;
    if (action != TUTORIAL_ACTION_NONE) {
        ShowSign(false);
    }
}

void TutorialAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY && event->mId == kEventTouched) {
        OnTouched();
    }
}

void TutorialAIComp::OnTouched() {
    // Set before the early return, because repeated touches must also renew the mark that keeps
    // the hint up.
    mTouchedThisTick = true;
    if (!mFirstTouchPending) {
        return;
    }
    mFirstTouchPending = false;
    // A show action wins over a lesson: with both set, only the hint is posted.
    if (mShowAction != TUTORIAL_ACTION_NONE) {
        PostHint(true);
    } else if (mTutorialID != 0) {
        ShowSign(false);
        uint32_t lesson = mTutorialID;
        PostToEntityManager(EVENT_CATEGORY_ENTITY, kEventLesson, &lesson);
    }
    if (mJumpSwitch != kJumpSwitchNone) {
        bool allowed = mJumpSwitch != 0;
        PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventJumpSwitch, &allowed);
    }
}

void TutorialAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    if (IsPauseUpdate() || mShowAction == TUTORIAL_ACTION_NONE || mFirstTouchPending) {
        return;
    }
    // Clearing the mark means the next update needs a touch of its own.
    if (mTouchedThisTick) {
        mTouchedThisTick = false;
        return;
    }
    // The runner has left the marker: the hint goes, and is told so every tick the marker lives.
    PostHint(false);
}

void TutorialAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    mFirstTouchPending = true;
    mTouchedThisTick = false;
    mJumpSwitch = kJumpSwitchNone;
    if (!destroy) {
        // Back to the spawner's pool: the next course decides again whether the sign shows.
        ShowSign(true);
    }
}

void TutorialAIComp::PostHint(bool shown) {
    // Any action but jump gives the slide hint, so callers rule out TUTORIAL_ACTION_NONE first.
    const int32_t id = mShowAction == TUTORIAL_ACTION_JUMP ? kEventJumpHint : kEventSlideHint;
    PostToEntityManager(EVENT_CATEGORY_ENTITY, id, &shown);
}

void TutorialAIComp::ShowSign(bool shown) {
    if (auto* visual = SceneObjectParts::VisualOf<TutorialVisualComp>(mEntity)) {
        visual->SetVisible(shown);
    }
}

} // namespace HalvornGame

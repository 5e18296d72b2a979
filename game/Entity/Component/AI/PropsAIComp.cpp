/*
 * Runs an item through waiting, pulled and caught. OnUpdate moves a waiting item to pulled once
 * the magnet is on and within reach, then steps it toward the runner; the caught event ends the
 * movement and the collisions through OnBeCatch. OnFinalize and OnRemove put the state back to
 * waiting, so a reused item starts afresh.
 */
#include "PropsAIComp.h"

#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "PickupRunner.h"
#include "PropsVisualComp.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI PropsAIComp::TYPE("PropsAIComp", &GameObjAIComponent::TYPE);

const Zudad::RTTI* PropsAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PropsAIComp::Clone() const {
    return new PropsAIComp();
}

void PropsAIComp::SetPropsType(int32_t type) {
    mPropsType = type;
    if (auto* visual = SceneObjectParts::VisualOf<PropsVisualComp>(mEntity)) {
        visual->SetPropsType(type);
    }
}

bool PropsAIComp::IsCollidable() {
    return mState != STATE_CAUGHT;
}

void PropsAIComp::OnFinalize() {
    GameObjAIComponent::OnFinalize();
    mState = STATE_WAITING;
}

void PropsAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    mState = STATE_WAITING;
    mOffset = Zudad::Vec2D<float>(0.0f, 0.0f);
}

void PropsAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    // The state check makes a repeated report harmless: the picture's reaction and the sound are
    // triggered once per catch.
    if (event != nullptr && event->mCategory == EVENT_CATEGORY_ENTITY && event->mId == kEventCaught &&
        mState != STATE_CAUGHT) {
        OnBeCatch();
    }
}

void PropsAIComp::OnBeCatch() {
    if (auto* visual = SceneObjectParts::VisualOf<PropsVisualComp>(mEntity)) {
        visual->OnBeCatched();
    }
    mState = STATE_CAUGHT;
    SceneObjectParts::SendToAudio(mEntity, kEventSoundCaught);
}

void PropsAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    if (IsPauseUpdate() || mEntity == nullptr || mState == STATE_CAUGHT) {
        return;
    }
    const PickupRunnerSource& runner = PickupRunner::Get();
    if (mState == STATE_WAITING && !runner.IsMagnet()) {
        return;
    }
    Zudad::Vec2D<float> q;
    if (!runner.GetBodyCentre(q)) {
        return;
    }
    const Zudad::Vec2D<float> c(SceneObjectRules::CameraX(), SceneObjectParts::CameraY());
    if (mState == STATE_WAITING) {
        const Zudad::Vec2D<float> p = SceneObjectParts::Position(mEntity);
        if (!PickupRunner::IsInMagnetReach(q, p, runner.GetMagnetRadius())) {
            return;
        }
        mState = STATE_PULLED;
        // The offset is kept relative to the camera, so a pulled item scrolls along with the view.
        // With the camera at 1000 and the item at 1500 the offset is 500; when the camera reaches
        // 1010 the item starts its next step from 1510.
        mOffset = Zudad::Vec2D<float>(p.x - c.x, p.y - c.y);
    }
    // Once pulled it keeps flying to the runner, magnet or not.
    PickupRunner::StepToward(mOffset, Zudad::Vec2D<float>(q.x - c.x, q.y - c.y), runner.GetMagnetPullSpeed(), dt);
    SceneObjectParts::MoveTo(mEntity, Zudad::Vec2D<float>(c.x + mOffset.x, c.y + mOffset.y));
}

} // namespace HalvornGame

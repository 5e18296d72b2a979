/*
 * Takes a monster one way through waiting, walking and done. The walk starts when the character is
 * nearer than the trigger distance and ends once the monster's x falls behind the camera's.
 * Removal puts the state and the speed back, so a reused component waits again.
 */
#include "MoveMonsterAIComp.h"

#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI MoveMonsterAIComp::TYPE{"MoveMonsterAIComp", &MonsterAIComp::TYPE};

MoveMonsterAIComp::MoveMonsterAIComp()
    : mWalkSpeed(DefaultSpeed()), mTriggerDistance(SceneObjectRules::RenderWidth()) {}

float MoveMonsterAIComp::DefaultSpeed() {
    return kDefaultSpeed * SceneObjectParts::SpeedScale();
}

const Zudad::RTTI* MoveMonsterAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* MoveMonsterAIComp::Clone() const {
    return new MoveMonsterAIComp();
}

void MoveMonsterAIComp::OnRemove(bool destroy) {
    MonsterAIComp::OnRemove(destroy);
    mWalkState = WALK_WAITING;
    // A course block without its own "Speed" must not inherit the one of the pooled monster's
    // previous life.
    mWalkSpeed = DefaultSpeed();
}

void MoveMonsterAIComp::OnUpdate(float dt) {
    MonsterAIComp::OnUpdate(dt);
    if (IsPauseUpdate() || mWalkState == WALK_DONE) {
        return;
    }
    Zudad::Vec2D<float> position = SceneObjectParts::Position(mEntity);
    if (mWalkState == WALK_WAITING) {
        float charactorX = 0.0f;
        // The gap is signed, so a character already past the monster starts the walk too, and the
        // first step is taken in the same tick.
        if (!SceneObjectParts::CurCharactorX(charactorX) || !(mTriggerDistance > position.x - charactorX)) {
            return;
        }
        mWalkState = WALK_WALKING;
    }
    position.x -= dt * mWalkSpeed;
    SceneObjectParts::MoveTo(mEntity, position);
    if (position.x < SceneObjectRules::CameraX()) {
        mWalkState = WALK_DONE;
    }
}

} // namespace HalvornGame

/*
 * Moves its entity after a target that is set from outside. The first update after SetFollowTarget
 * jumps straight onto the target; later ones copy its x and limit the change in y.
 */
#include "RetinueAIComp.h"

#include <algorithm>

#include "Entity.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI RetinueAIComp::TYPE{"RetinueAIComp", &GameObjAIComponent::TYPE};

RetinueAIComp::RetinueAIComp() : mFollowSpeed(kFollowSpeed * SceneObjectRules::GlobalScale()) {}

RetinueAIComp::~RetinueAIComp() = default;

const Zudad::RTTI* RetinueAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* RetinueAIComp::Clone() const {
    return new RetinueAIComp();
}

void RetinueAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    mTarget = nullptr;
}

void RetinueAIComp::SetFollowTarget(Zudad::Entity* target) {
    mTarget = target;
    mPlaced = false;
}

void RetinueAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    if (IsPauseUpdate() || mTarget == nullptr) {
        return;
    }
    const Zudad::Vec2D<float> target = SceneObjectParts::Position(mTarget);
    if (!mPlaced) {
        SceneObjectParts::MoveTo(mEntity, target);
        mPlaced = true;
        return;
    }
    Zudad::Vec2D<float> p = SceneObjectParts::Position(mEntity);
    // std::clamp needs its low bound no higher than its high one, so a negative dt gives a step of
    // 0. At speed 210 and dt 0.1 the step is 21: a target 100 lower moves the follower by 21.
    const float step = std::max(0.0f, mFollowSpeed * dt);
    p.x = target.x;
    p.y += std::clamp(target.y - p.y, -step, step);
    SceneObjectParts::MoveTo(mEntity, p);
}

} // namespace HalvornGame

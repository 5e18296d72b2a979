#pragma once

#include <cstdint>

#include "MonsterAIComp.h"

namespace HalvornGame {

// A monster that waits until the character comes within one render width, then walks left until
// it has passed the camera's left edge.
class MoveMonsterAIComp : public MonsterAIComp {
public:
    static const Zudad::RTTI TYPE;
    static constexpr float kDefaultSpeed = 240.0f;

    enum WalkState : int32_t {
        WALK_WAITING = 0,
        WALK_WALKING = 1,
        WALK_DONE = 2,
    };

    MoveMonsterAIComp();

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnRemove(bool destroy) override;
    void OnUpdate(float dt) override;

    // Pixels per second, as the course gives it (not scaled).
    void SetSpeed(float speed) { mWalkSpeed = speed; }
    float GetSpeed() const { return mWalkSpeed; }
    int32_t GetWalkState() const { return mWalkState; }
    float GetTriggerDistance() const { return mTriggerDistance; }

private:
    static float DefaultSpeed();

    int32_t mWalkState = WALK_WAITING;
    float mWalkSpeed;
    float mTriggerDistance;
};

} // namespace HalvornGame

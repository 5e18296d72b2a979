#pragma once

#include "GameObjAIComponent.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

// A follower's movement: it keeps the x of the entity it follows exactly and lets its height
// trail behind, at most a fixed vertical speed, so that jumps read as a soft bob.
class RetinueAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    // The vertical follow speed, in design pixels per second (times the global scale).
    static constexpr float kFollowSpeed = 210.0f;

    RetinueAIComp();
    ~RetinueAIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The target is forgotten: the follower never reads an entity that may be gone.
    void OnRemove(bool destroy) override;
    void OnUpdate(float dt) override;

    // Null stops the following; the next update with a target places the follower on it.
    void SetFollowTarget(Zudad::Entity* target);
    Zudad::Entity* GetFollowTarget() const { return mTarget; }
    bool IsPlaced() const { return mPlaced; }
    float GetFollowSpeed() const { return mFollowSpeed; }

private:
    Zudad::Entity* mTarget = nullptr; // not owned
    bool mPlaced = false;
    float mFollowSpeed;
};

} // namespace HalvornGame

#pragma once

#include "PlayerAIComp.h"

namespace HalvornGame {

// The gliding runner (role 2) and the base of the Flames, Adjudicator and BothActer roles: with
// its air jumps used up, a jump press starts a glide that sinks slowly while the jump touch stays
// down, at most the glide time and once per flight.
class GliderAIComp : public PlayerAIComp {
public:
    static const Zudad::RTTI TYPE;
    // Pixels per second the glide sinks (design value, not scaled).
    static constexpr float kGlideFallSpeed = 50.0f;

    GliderAIComp();
    ~GliderAIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using PlayerAIComp::OnCreate;
    // The base keys, then "GlidingTCount" (seconds of one glide).
    void OnCreate(Json::Value* description) override;
    void ReqHurted() override;
    void EnterNormal() override;
    void ResetContinuousJumpCount() override;
    void ReqJump() override;
    void MovementUpdate(Zudad::Vec2D<float>& p, float dt) override;
    void HoldEndJump() override;

    bool IsGliding() const { return mGlideLeft > 0.0f; }
    bool CanGlide() const { return mCanGlide; }
    float GetGlideTime() const { return mGlideTime; }
    float GetGlideLeft() const { return mGlideLeft; }

protected:
    void StartGlide();
    void EndGlide();

    float mGlideTime = 2.0f;
    float mGlideLeft = 0.0f;
    float mGlideFallSpeed = kGlideFallSpeed;
    bool mCanGlide = true;
};

} // namespace HalvornGame

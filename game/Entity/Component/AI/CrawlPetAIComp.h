#pragma once

#include <cstdint>

#include "GroundJump.h"
#include "PetAIComp.h"

namespace HalvornGame {

// A pet that runs on the ground and jumps from ground to ground; the course service reports its
// support (10/115) and where to jump to (10/158).
class CrawlPetAIComp : public PetAIComp {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kEventSupport = 115;
    static constexpr int32_t kEventJumpTarget = 158;
    static constexpr float kJumpUnit = 288.0f;
    static constexpr float kTopLine = 200.0f;
    static constexpr float kHomeX = 370.0f;
    static constexpr float kGroundOffset = 250.0f;
    // A target closer than this and lower needs no jump: the pet drops onto it.
    static constexpr float kNearTarget = 120.0f;
    static constexpr float kLandingMargin = 20.0f;

    enum JumpState : uint32_t {
        JUMP_RISING = kGroundJumpRising,
        JUMP_FALLING = kGroundJumpFalling,
        JUMP_ON_GROUND = kGroundJumpOnGround,
    };

    CrawlPetAIComp();

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using PetAIComp::OnCreate;
    // "Gravity" (design pixels per second squared, times s) and "JumpSpeed" (the jump factor).
    void OnCreate(Json::Value* description) override;
    void OnEvent(Zudad::Event* event) override;
    void OnUpdate(float dt) override;
    PetActionType GetPetType() const override { return PET_ACTION_CRAWL; }
    void Reset() override;

    void Init();
    void OnSupport(bool standing);
    void StartJump(const Zudad::Vec2D<float>& target);
    bool IsJumpDown() const { return mJumpState == JUMP_FALLING; }

    uint32_t GetJumpState() const { return mJumpState; }
    float GetVerticalSpeed() const { return mVerticalSpeed; }
    float GetGravity() const { return mGravity; }
    float GetJumpFactor() const { return mJumpFactor; }
    float GetTopLine() const { return mTopLine; }

private:
    float mJumpUnit = 0.0f;
    float mJumpFactor = 1.0f;
    float mGravity = 0.0f;
    float mVerticalSpeed = 0.0f;
    float mTopLine = 0.0f;
    uint32_t mJumpState = JUMP_ON_GROUND;
    // The template's gravity before the height scale.
    float mDesignGravity = 2000.0f;
};

} // namespace HalvornGame

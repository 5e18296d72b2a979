#pragma once

#include <cstdint>

#include "GameObjAIComponent.h"
#include "GroundJump.h"
#include "Vec2D.h"

namespace Json {
class Value;
}

namespace HalvornGame {

struct TFlyStarData;

// The thief's run: it drops in at the screen's right part, runs a little slower than the player
// so that the player closes in, may sprint away a limited number of times when the player comes
// close, walks the course's grounds like the crawling pet, spits fly stars when the player
// completes star groups, and is caught once the player's body reaches past its left edge.
class ThiefAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;

    enum JumpState : uint32_t {
        JUMP_RISING = kGroundJumpRising,
        JUMP_FALLING = kGroundJumpFalling,
        JUMP_ON_GROUND = kGroundJumpOnGround,
    };

    // The server's thief settings, in the order the run data keeps them.
    enum ThiefParam : uint32_t {
        PARAM_REWARD_KIND = 0,
        PARAM_DISTANCE = 1,
        PARAM_SLOWDOWN = 2,
        PARAM_SPRINT_BONUS = 3,
        PARAM_MAX_ATTEMPTS = 4,
        PARAM_SPRINT_CHANCE = 5,
        PARAM_REWARD_AMOUNT = 6,
        PARAM_SPIT_RULE = 7,
        PARAM_COUNT = 8,
    };
    // The reward kind that gives diamonds; every other kind gives score.
    static constexpr uint32_t kRewardDiamonds = 2;

    // Category 10 events.
    static constexpr int32_t kEventTouched = 117;
    static constexpr int32_t kEventStarGroupDone = 119;
    static constexpr int32_t kEventSpeedChanged = 132;
    static constexpr int32_t kEventSpeedCoeffChanged = 133;
    static constexpr int32_t kEventJumpTarget = 140;
    static constexpr int32_t kEventSupport = 141;
    static constexpr int32_t kEventUncaught = 142;
    static constexpr int32_t kEventSpawnFlyStars = 144;
    static constexpr int32_t kEventPlayerSprints = 146;
    static constexpr int32_t kEventPlayerSprintEnds = 147;
    static constexpr int32_t kEventThiefComes = 148;
    static constexpr int32_t kEventThiefEnters = 149;
    static constexpr int32_t kEventThiefLeaves = 150;
    static constexpr int32_t kEventThiefSprints = 151;
    static constexpr int32_t kEventScoreShown = 168;
    static constexpr int32_t kEventSceneShift = 343;

    // What a spat star may be, and how likely each kind is.
    static constexpr const char* kSpitStarKinds = "0;1;2;3;4";
    static constexpr const char* kSpitStarWeights = "0.2;0.3;0.2;0.1;0.2";

    ThiefAIComp();

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using GameObjAIComponent::OnCreate;
    // "Gravity" and "JumpSpeed" (floats as text); then the run data's thief settings.
    void OnCreate(Json::Value* description) override;
    // Pause handling first; then the thief's own events while it is not caught.
    void OnEvent(Zudad::Event* event) override;
    // Skipped while paused or caught.
    void OnUpdate(float dt) override;
    // False once caught.
    bool IsCollidable() override;

    // Puts the thief at the screen's right part, above the top, at the player's speed less the
    // slowdown.
    void StartEntrapp();
    // Runs away faster than the player (10/151); nothing while already sprinting.
    void StartAccelcrate();
    // The sprint-away rule against the player's screen position.
    void CheckLeftLimit();
    // The catch test: horizontal only, so a player jumping over the thief catches it too.
    void CheckEntrapped();
    // The catch: records it, gives the reward and plays the catch.
    void EntrappedThief();
    // A jump towards a target point of the course (as the crawling pet jumps).
    void StartJump(const Zudad::Vec2D<float>& target);
    // Whether the thief is falling (and so may drop down to a lower ground).
    bool IsJumpDown() const { return mJumpState == JUMP_FALLING; }

    // Copies the thief settings (PARAM_COUNT values) and resets the attempts; tests set their own.
    void SetParams(const uint32_t* params);
    uint32_t GetParam(ThiefParam param) const { return mParams[param]; }
    uint32_t GetJumpState() const { return mJumpState; }
    bool IsSprinting() const { return mSprinting != 0; }
    bool IsCaught() const { return mCaught; }
    uint32_t GetAttempts() const { return mAttempts; }
    float GetCurSpeed() const { return mCurSpeed; }
    float GetVerticalSpeed() const { return mVerticalSpeed; }
    float GetGravity() const { return mGravity; }
    float GetJumpFactor() const { return mJumpFactor; }
    float GetTopLine() const { return mTopLine; }
    float GetRightLimit() const { return mRightLimit; }
    float GetCatchUpGap() const { return mCatchUpGap; }
    float GetStartX() const { return mStartX; }

private:
    // The player's speed less the slowdown, or plus the sprint bonus while sprinting.
    float RunSpeed() const;
    void SetSupport(bool standing);
    void SpitStar();
    // The fly-star request a spat star sends, made with the first thief.
    static TFlyStarData& SpitRequest();

    uint32_t mJumpState = JUMP_ON_GROUND;
    uint32_t mSprinting = 0;
    float mStartX = 0.0f;
    float mJumpHeightUnit = 0.0f;
    float mJumpFactor = 1.0f;
    float mGravity = 0.0f;
    // Pixels per second, positive downwards.
    float mVerticalSpeed = 0.0f;
    // No jump rises above this screen height.
    float mTopLine = 0.0f;
    float mCatchUpGap = 0.0f;
    float mRightLimit = 0.0f;
    // Pixels per second.
    float mCurSpeed = 0.0f;
    bool mCaught = false;
    uint32_t mParams[PARAM_COUNT] = {};
    uint32_t mAttempts = 0;
    float mWidthTerm = 0.0f;
};

} // namespace HalvornGame

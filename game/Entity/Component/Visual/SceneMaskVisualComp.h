#pragma once

#include <cstdint>

#include "NuboVisualComponent.h"

class NP2DSActorRef;

namespace HalvornGame {

/// A full-screen fade that covers the world while the course spawner swaps it: one mask for the
/// fever's bonus level and one for the black-hole level. A trigger fades in; once covered the mask
/// posts its pending event (the spawner jumps the camera) and fades out again.
class SceneMaskVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    enum MaskState : int32_t {
        MASK_IDLE = 0,
        MASK_FADING_IN = 1,
        MASK_FADING_OUT = 2,
    };

    // Triggers.
    static constexpr int32_t kEventFeverBegins = 126;
    static constexpr int32_t kEventBonusEndComing = 344;
    static constexpr int32_t kEventBlackHoleEntered = 413;
    static constexpr int32_t kEventBlackHoleEndComing = 415;
    // Posted once the screen is covered: jump to the special level's start or end.
    static constexpr uint16_t kEventBonusStart = 341;
    static constexpr uint16_t kEventBonusEnd = 342;
    static constexpr uint16_t kEventBlackHoleStart = 416;
    static constexpr uint16_t kEventBlackHoleEnd = 417;
    // Posted when the bonus mask has faded out after the jump into the bonus level.
    static constexpr int32_t kEventBonusRevealed = 444;
    static constexpr int32_t kEventSurroundEffect = 154;
    // The mask is drawn over the whole world.
    static constexpr int32_t kMaskSubLayer = 4;
    // Where the fade actors sit and how far they are stretched to cover any screen.
    static constexpr float kActorX = -50.0f;
    static constexpr float kActorScale = 60.0f;

    SceneMaskVisualComp();
    ~SceneMaskVisualComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    /// Keys "ResPath" and "ResFile": the actor file of the fades.
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;
    /// Follows the view while fading, so the mask covers the screen wherever the camera is.
    void OnUpdate(float dt) override;

    /// Makes the two fade actors of the kind: "Bonus_Fade_in"/"Bonus_Fade_out" or
    /// "Hole_Fade_in"/"Hole_Fade_out".
    void SetIsBonusMask(bool bonus);
    /// Idle at once, both fades stopped.
    void Reset();

    bool IsBonusMask() const { return mIsBonus; }
    int32_t GetState() const { return mState; }
    uint16_t GetPendingEvent() const { return mPendingEvent; }
    NP2DSActorRef* GetFadeIn() const { return mFadeIn; }
    NP2DSActorRef* GetFadeOut() const { return mFadeOut; }

private:
    // Plays the fade-in when idle; the pending event is replaced in any state.
    void StartFadeIn(uint16_t pending);
    void OnPlayedOut();
    static void PostSpeedLines();

    bool mIsBonus = false;
    uint16_t mPendingEvent = 0;
    int32_t mState = MASK_IDLE;
    uint32_t mMaskFileID = kNoFile;
    // Children of the root node, which owns them.
    NP2DSActorRef* mFadeIn = nullptr;
    NP2DSActorRef* mFadeOut = nullptr;
};

} // namespace HalvornGame

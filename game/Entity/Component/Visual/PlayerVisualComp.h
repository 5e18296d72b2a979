#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NPColor.h"
#include "NuboVisualComponent.h"
#include "RunDefines.h"

class MotionStreak;

namespace HalvornGame {

class MountsVisualPart;
class PlayerAIComp;

// Payload of 10/157: one speed line on or off; index 3 switches every line off.
struct SpeedLineEffectReqData {
    int32_t index = 0;
    bool on = false;
};

// Draws the runner: one actor per action of the role's character file, the effect actors (death,
// magnet, invincibility, sprints, shell, speed lines), the motion streak, the invincible growth and
// its flashing, the blinking of a pass-through protection, the outline and the scene shake of a
// death. Every actor hangs under the component's own empty root node and stays hidden until played.
// A runner on a mount also owns the mount's visual part, whose actors hang under the same node,
// beneath the rider's.
class PlayerVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    static constexpr int32_t kSpeedLineCount = 3;
    // The growth: 0.3 s to 1.71 times the size.
    static constexpr float kGrowSeconds = 0.3f;
    static constexpr float kGrowExtra = 0.71f;
    // A protection never lasts longer than this.
    static constexpr float kPassThroughMaxSeconds = 50.0f;
    static const NPColor kOutlineColour;
    static const NPColor kRebornColour;

    PlayerVisualComp();
    ~PlayerVisualComp() override;

    // 12 (an actor finished), 129/130/369 (outline off), 157 (speed line).
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // Key "Layer"; the character and mount file keys are read from the role at InitVisualRes.
    void OnCreate(Json::Value* description) override;
    void OnUpdate(float dt) override;

    // Builds the actors, the streak and the effects of a role and hands the actor's three
    // rectangles to the runner's physics. Called once after the runner is created.
    virtual void InitVisualRes(const RoleType& role, const MountsType& mount, unsigned short roleLevel,
                               unsigned short mountLevel);
    // False when the action has no loaded actor, or is already shown and not forced.
    virtual bool PlayActionAnim(PlayAction action, bool loop, bool forced);
    virtual void OnHurtEffect();
    virtual void PlaySprintEffect(SprintType type);
    virtual void StopSprintEffect(SprintType type);
    virtual void InitShellScale(const float& scale);

    // Shows only the layers of the level shape (0: the common ones, n: those named "LV" + n).
    static void SetLVSharp(NP2DSActorRef* actor, const std::vector<int>& shape);

    void PlayHurtEffect();
    // Where centred effects sit: half the body's height above the feet.
    Zudad::Vec2D<float> GetAdjustPosForCenterEffect();
    Zudad::Vec2D<float> GetCenterOffset() { return GetAdjustPosForCenterEffect(); }
    // Re-places the centred effects after the body changed (slide, growth).
    void OnBodyCollisionChanged();

    void PlayMagnetEffect();
    void StopMagnetEffect();
    void PlayShellEffect();
    void StopShellEffect();
    void ReqPlaySpeedLineEffect(const SpeedLineEffectReqData& request);
    // Stops every speed line.
    void ResetSpeedLineEffectRefList();
    void EnableOutLine(bool on);
    void InitForNOL();
    void SetPlayerBodyColor(const NPColor& colour, uint32_t mode, bool riderOnly);

    void StartInvincibleEffect(float seconds);
    void SetInvincibleFlashed(bool on);
    void EndInvincibleEffect();

    void PlayPassThroughEffect(PassThroughType type, float seconds, bool locked, const NPColor& colour,
                               uint32_t mode);
    void StopPassThroughEffect(bool forced);
    void EnablePassThrough(bool on, const NPColor& colour, uint32_t mode);
    void PlayRebornEffect(float seconds);

    void ShowSteak(bool show);
    void ResetSteak();

    // Read by the runner and by tests.
    PlayAction GetCurrentAction() const { return mCurrentAction; }
    NP2DSActorRef* GetActionActor(PlayAction action) const;
    NP2DSActorRef* GetEffectActor(const std::string& name) const;
    MotionStreak* GetStreak() const { return mStreak; }
    MountsVisualPart* GetMountVisualPart() const { return mMountVisual.get(); }
    // The file the rider's actions come from: the role's on that mount when the content has it,
    // else the role's own (the mount's actors then lift the rider).
    static std::string RiderResName(RoleType role, MountsType mount);
    float GetGrowTime() const { return mGrowTime; }
    float GetInvincibleTime() const { return mInvincibleTime; }
    bool IsInvincibleEndless() const { return mInvincibleEndless; }
    bool IsFlashed() const { return mFlashed; }
    bool IsPassThroughOn() const { return mPassThroughOn; }
    bool IsPassThroughTinted() const { return mPassThroughTinted; }
    bool IsPassThroughLocked() const { return mPassThroughLocked; }
    uint32_t GetPassThroughTimeLeft() const { return mPassThroughTimeLeft; }
    PassThroughType GetPassThroughType() const { return mPassThroughType; }
    float GetShakeTime() const { return mShakeTime; }
    float GetShakeAmplitude() const { return mShakeAmplitude; }
    float GetShellScale() const { return mShellScale; }
    // A hidden child of the root (the mount's actors are made here too); null when the file has
    // no such actor.
    NP2DSActorRef* CreateChildActor(const std::string& path, const std::string& file, const std::string& name);

protected:
    // Shows an effect actor at a place, played from its start (loop flag as given).
    void PlayEffectAt(NP2DSActorRef* actor, const Zudad::Vec2D<float>& place, bool loop);
    bool HasVisualEffect() const;
    // The entity's runner AI; null for a visual built without one.
    PlayerAIComp* Runner() const;
    void PlaceStreak(float x, float y);
    // The runner's own answers to an event, before the mount part sees it.
    void HandleRunnerEvent(Zudad::Event* event);
    // Stops the death's scene shake and puts the scene back in place.
    void EndShake();

    NP2DSActorRef* mActionActors[PLAY_ACTION_COUNT] = {};
    PlayAction mCurrentAction = PLAY_ACTION_NONE;
    NP2DSActorRef* mDieActor = nullptr;
    NP2DSActorRef* mMagnetActor = nullptr;
    NP2DSActorRef* mInvincibleActor = nullptr;
    NP2DSActorRef* mRushActor = nullptr;
    NP2DSActorRef* mRushLowActor = nullptr;
    NP2DSActorRef* mBigRushActor = nullptr;
    NP2DSActorRef* mBigRushLowActor = nullptr;
    NP2DSActorRef* mFinalFlightActor = nullptr;
    NP2DSActorRef* mFinalFlightLowActor = nullptr;
    NP2DSActorRef* mShellAppearActor = nullptr;
    NP2DSActorRef* mShellActor = nullptr;
    NP2DSActorRef* mShellBreakActor = nullptr;
    NP2DSActorRef* mShellLowActor = nullptr;
    NP2DSActorRef* mSpeedLineActors[kSpeedLineCount] = {};
    MotionStreak* mStreak = nullptr; // a child of the root node, which owns it
    NPColor mOutlineColour;
    float mGrowTime = 0.0f;
    float mInvincibleTime = 0.0f;
    float mFlashTimer = 0.0f;
    bool mInvincibleEndless = false;
    bool mFlashed = false;
    bool mPassThroughOn = false;
    bool mPassThroughTinted = false;
    uint32_t mPassThroughTimeLeft = 0;
    float mPassThroughToggle = 0.0f;
    bool mPassThroughLocked = false;
    NPColor mPassThroughColour{1.0f, 1.0f, 1.0f, 0.3f};
    uint32_t mPassThroughMode = 1;
    PassThroughType mPassThroughType = static_cast<PassThroughType>(-1);
    float mShakeTime = -1.0f;
    float mShakeAmplitude = 2.0f;
    float mShellScale = 1.0f;
    // How far a tall mount lifts the shell and the streak, in screen pixels.
    float mMountLift = 0.0f;
    std::unique_ptr<MountsVisualPart> mMountVisual;
};

} // namespace HalvornGame

#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "GameObjAIComponent.h"
#include "MapNodeReuse.h"
#include "RunDefines.h"
#include "SceneCollision.h"
#include "Vec2D.h"

namespace Zudad {
class Entity;
struct InputData;
} // namespace Zudad

namespace HalvornGame {

class MountsAIPart;
class PlayerPhyComp;
class PlayerVisualComp;
class SceneSpawnAIComp;

// The runner's brain: its state (run, air, slide, sprint, hurt), its movement each AI tick (the
// run speed forward, jumps, gravity and sprints vertically, the catch-up towards its screen x),
// what the scene's contacts mean to it (landing, springs, leaps, hurts, pick-ups), the power-up
// effects, the shell and the run items, and the touches that become jumps and slides. Role
// subclasses override the virtual steps.
class PlayerAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;

    // Seconds between two skill cool-down refreshes sent to the display.
    static constexpr float Refresh_CD_Time = RunConst::Refresh_CD_Time;
    // No touch held in a control area.
    static constexpr int32_t INVALID_TOUCH_ID = RunConst::INVALID_TOUCH_ID;
    // The longest a power-up runs, except the changing-gold role's change-gold.
    static constexpr float kMaxPropsSeconds = 20.0f;
    // Effect times count in units of 0.0001 s.
    static constexpr float kTimeUnits = 10000.0f;
    // Seconds the sprint takes to rise to its hover line.
    static constexpr float kSprintRiseTime = 0.2f;
    // The run-in speed, before the speed scale.
    static constexpr float kRunInSpeed = 600.0f;

    // Events it handles (only the id is tested).
    static constexpr int32_t kEventResetPress = 86;
    static constexpr int32_t kEventAbandonRun = 94;
    static constexpr int32_t kEventSceneCollision = 112;
    static constexpr int32_t kEventSceneSupported = 114;
    static constexpr int32_t kEventScreenClearBig = 124;
    static constexpr int32_t kEventBonusSprint = 126;
    static constexpr int32_t kEventScreenClear = 127;
    static constexpr int32_t kEventRecoverSprint = 129;
    static constexpr int32_t kEventRevive = 130;
    static constexpr int32_t kEventAddProps = 145;
    static constexpr int32_t kEventItemShell = 181;
    static constexpr int32_t kEventItemShellFree = 182;
    static constexpr int32_t kEventItemRush = 183;
    static constexpr int32_t kEventItemRushMetres = 184;
    static constexpr int32_t kEventItemRelay = 185;
    static constexpr int32_t kEventItemRelayFree = 186;
    static constexpr int32_t kEventItemFinalFlight = 187;
    static constexpr int32_t kEventItemFinalFlightFree = 188;
    static constexpr int32_t kEventItemReborn = 190;
    static constexpr int32_t kEventItemBlackHoleRush = 191;
    static constexpr int32_t kEventGetProps = 209;
    static constexpr int32_t kEventCameraMove = 343;
    static constexpr int32_t kEventSprint344 = 344;
    static constexpr int32_t kEventWaitOffScreen = 354;
    static constexpr int32_t kEventRunIn = 355;
    static constexpr int32_t kEventEnterBlackHole = 413;
    static constexpr int32_t kEventLeaveBlackHole = 415;
    static constexpr int32_t kEventShowStreak = 416;
    static constexpr int32_t kEventHideStreak = 417;
    // Events it sends.
    static constexpr int32_t kEventBreak = 120;        // 10: a scene object breaks (f32 width factor)
    static constexpr int32_t kEventBreakFloat = 408;   // 10: a float or moving monster is knocked
    static constexpr int32_t kEventLadderUsable = 121; // 10, group: the cloud ladders
    static constexpr int32_t kEventLeap = 131;
    static constexpr int32_t kEventSprintCruise = 146;
    static constexpr int32_t kEventSprintEnd = 147;
    static constexpr int32_t kEventSurroundEffect = 154;
    static constexpr int32_t kEventBoxClimb = 332;
    static constexpr int32_t kEventJumpDown = 336;
    static constexpr int32_t kEventSlideDown = 337;
    static constexpr int32_t kEventJumpUp = 338;
    static constexpr int32_t kEventSlideUp = 339;
    static constexpr int32_t kEventHurtGUI = 340;
    static constexpr int32_t kEventArrived = 356;
    static constexpr int32_t kEventLeftBlackHole = 418;
    static constexpr int32_t kEventSprintRequested = 353; // 9
    static constexpr int32_t kEventItemEnded = 59;        // 9: u32 item number
    static constexpr int32_t kEventHurt = 107;            // 5 to the AI, 10 to the audio
    static constexpr int32_t kEventHurtOver = 173;        // 5
    static constexpr int32_t kEventInvincibleLanding = 123; // 5
    static constexpr int32_t kEventRushEnded = 136;         // 5
    static constexpr int32_t kEventSoundLanding = 159;
    static constexpr int32_t kEventSoundShellEnded = 167;
    static constexpr int32_t kEventSoundInvincible = 169;
    static constexpr int32_t kEventSoundMagnet = 170;
    static constexpr int32_t kEventSoundSprint = 171;
    static constexpr int32_t kEventChangeStarGold = 201;
    static constexpr int32_t kEventChangeStarMount = 202;

    // Items whose end the display is told of (9/59).
    static constexpr uint32_t kItemRush = 0;
    static constexpr uint32_t kItemShell = 1;
    static constexpr uint32_t kItemRelay = 2;
    static constexpr uint32_t kItemFinalFlight = 3;
    static constexpr uint32_t kItemBlackHoleRush = 6;

    // The payload of 10/145: a timed power-up granted for the given seconds.
    struct PropsEffectReq {
        PropsType type = PROPS_INVINCIBLE;
        float seconds = 0.0f;
    };
    // The payload of 10/209: a power-up delivered to the runner.
    struct PropsGetReq {
        PropsType type = PROPS_INVINCIBLE;
    };

    PlayerAIComp();
    ~PlayerAIComp() override;

    // ---- Component ----
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using GameObjAIComponent::OnCreate;
    // Keys "Gravity", "GJumpSpeedVal", "GJumpRollSpeedVal", "GSpringSpeedVal", "SpeedUp",
    // "LeapSpeed", "LeapSpeedCoeff" (numbers written as text).
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    void OnUpdate(float dt) override;

    // ---- Virtual steps the roles override ----
    bool IsCollidable() override;
    bool IsCollidable() const { return mCollidable; }
    virtual bool ProcessPressDown(Zudad::InputData* input);
    virtual void ProcessPressHoldEnd(Zudad::InputData* input);
    virtual void ReqSprint(const SprintReqInfo& req);
    virtual void StopSprint();
    virtual void ReqHurted();
    virtual void ReqHurtedEnd();
    virtual bool IsInvincible();
    virtual void StopShell();
    virtual void SetPlayerInfo(RoleType role, unsigned char roleLevel, MountsType mount, unsigned char mountLevel);
    virtual void EnterNormal();
    virtual void ResetContinuousJumpCount();
    virtual void ReqJump();
    virtual void ReqSlide();
    virtual void EndShell();
    virtual void UpdateState(Zudad::Vec2D<float> p, float dt);
    virtual void MovementUpdate(Zudad::Vec2D<float>& p, float dt);
    virtual void PostUpdateState();
    virtual void HoldEndJump();
    virtual void HoldEndSlide();
    virtual void ClearAllPropsEffect();
    virtual void SprintSinMove(const float& top, const float& wave, float& y);
    virtual bool SprintUpCheck(const float& top, const float& y);
    virtual void SprintUpMove(const float& top, float& y);
    virtual void SkillRecover();

    // ---- State changes ----
    void EnterAir();
    void ReqLeap();
    void ReqMonsterSpring();
    void UpdateLeap(float dt);
    void OnChangeGameState(PlayerGameState gameState);
    void ReqScreenClear(bool big);
    void SprintOutofBackHole();
    void ExitBlackHole();
    void SetContinuousJumpMax(uint32_t n);

    // ---- Contacts ----
    void ProcessSceneCollision(const SceneCollisonData* data);
    void ProcessSceneSupported(bool stands);
    void CollideWithMonster(const SceneCollisonData& data);
    void TryReqHurted(const SceneCollisonData& data);
    void CheckDeadType(EntityType kind);
    // Records the cause of death when the runner left the screen (below it, or behind its left edge).
    bool IsOutOfScreen(const Zudad::Vec2D<float>& p);
    void SetDeadInfo();

    // ---- Power-ups, shell ----
    void ProcessGetProps(PropsType type);
    void AddPropsEffect(PropsType type, float seconds);
    void ApplyPropsEffect(PropsType type, bool first);
    void UpdatePropsEffect(float dt);
    void StopPropsEffect(PropsType type);
    bool IsPropsAffecting(PropsType type) const;
    void ReqInvincible(float seconds);
    void DoChangeStar(int32_t eventId);
    void ReqShell();
    // Time left of a running effect, in seconds; 0 when none runs.
    float GetPropsEffectTimeLeft(PropsType type) const;

    // ---- Touches ----
    void ResetPressInfo(int32_t touchId);
    void ControlActionReset();

    // ---- Queries ----
    uint32_t GetState() const { return mState; }
    PlayerGameState GetGameState() const { return mGameState; }
    uint32_t GetSprintStep() const { return mSprintStep; }
    const SprintReqInfo& GetSprintReq() const { return mSprintReq; }
    float GetSprintSecondsLeft() const;
    uint32_t GetSprintMetres() const { return mSprintMetres; }
    bool IsPassingThrough() const { return mPassingThrough; }
    // Cleared by the visual when a pass-through protection ends.
    void SetPassingThrough(bool on) { mPassingThrough = on; }
    bool IsInShell() const { return mInShell; }
    bool IsInvincibleBody() const;
    bool IsMagnet() const;
    // Whether touching a black hole takes the runner into its level.
    bool IsCanEnterBlackHole() const;
    float GetScreenPosX() const { return mScreenPosX; }
    float ReqCurSpeed() const;
    float GetSpeedY() const { return mSpeedY; }
    void SetSpeedY(float speedY) { mSpeedY = speedY; }
    float GetGravity() const { return mGravity; }
    float GetJumpSpeedVal() const { return mJumpSpeedVal; }
    float GetSpeedUp() const { return mSpeedUp; }
    uint32_t GetJumpsLeft() const { return mJumpsLeft; }
    uint32_t GetJumpMax() const { return mJumpMax; }
    int32_t GetJumpTouchId() const { return mJumpTouchId; }
    int32_t GetSlideTouchId() const { return mSlideTouchId; }
    DeadType GetDeadType() const { return mDeadType; }
    float GetClearCountdown() const { return mClearCountdown; }
    bool IsLeaping() const { return mLeaping; }
    Zudad::Vec2D<float> GetStartCamPosToWorld() const;
    // From the mount part: mount 0 and level 1 without one.
    MountsType GetMountType() const;
    unsigned char GetMountLevel() const;
    MountsAIPart* GetMountPart() const { return mMountPart.get(); }
    // Whether this runner is the run's current character (without a run's characters, it is).
    bool IsCurrentCharactor() const;
    // Dies at once as a fall off the screen would (the scripts' end-run verb); false, and nothing
    // changes, while the run is paused, the runner is not playing or is already hurt.
    bool ReqFallDeath();
    RoleType GetRoleType() const { return mRoleType; }
    unsigned char GetRoleLevel() const { return mRoleLevel; }
    // The tutorial runner stops the catch-up towards the screen x.
    void SetHoldScreenPos(bool hold) { mHoldScreenPos = hold; }
    bool IsHoldScreenPos() const { return mHoldScreenPos; }

protected:
    // The parts of the runner's entity and of the run it talks to; null when absent.
    PlayerPhyComp* Phy() const;
    PlayerVisualComp* Visual() const;
    SceneSpawnAIComp* Spawner() const;
    Zudad::Vec2D<float> Position() const;
    void SetPosition(const Zudad::Vec2D<float>& p);
    void ShowAction(PlayAction action, bool loop);
    // Whether a press is taken at all (playing, not hurt, a real touch), and where it lands.
    bool TakesPress(const Zudad::InputData* input) const;
    static bool IsInJumpArea(const Zudad::InputData& input);
    void SendToAudio(int32_t id);
    void PostToEntityManager(int32_t id, void* payload);
    void PostToGUI(int32_t category, int32_t id, void* payload);
    void PostToAI(int32_t id);
    void SendToEntity(Zudad::Entity* entity, int32_t id, void* payload);
    void NotifyItemEnded(uint32_t item);
    void SetInteractionEnabled(bool on);
    void ResetNormalBody();
    void RunSprint(uint32_t mode, SprintType type, float amount, float coeff);
    void Revive();
    // The run distance in metres.
    static uint32_t RunDistance();
    static float CameraX();
    static float CameraY();
    static float RenderWidth();
    static float RenderHeight();
    static float GlobalScale();

    uint32_t mState = PLAYER_STATE_INITIAL;
    uint32_t mSprintStep = SPRINT_STEP_NONE;
    float mScreenPosX = 200.0f;
    float mSpeedY = 0.0f;
    float mSpeedUp = 35.0f;
    float mGravity = 0.0f;
    float mJumpSpeedVal = 0.5f;
    float mJumpRollSpeedVal = 0.4f;
    float mSpringSpeedVal = 0.3f;
    float mClearCountdown = 0.0f;
    uint32_t mJumpsLeft = 1;
    uint32_t mJumpMax = 1;
    float mRiseTimeLeft = 0.0f;
    float mRiseStartY = 0.0f;
    uint32_t mSprintTimeLeft = 0;
    float mSprintSeconds = 0.0f;
    uint32_t mSprintMetres = 0;
    uint32_t mSprintStartMetres = 0;
    float mSprintElapsed = 0.0f;
    SprintReqInfo mSprintReq{0, static_cast<SprintType>(-1), 0.0f, 1.0f};
    bool mCollidable = false;
    bool mInShell = false;
    bool mPassingThrough = false;
    DeadType mDeadType = DEAD_OTHER;
    int32_t mSlideTouchId = INVALID_TOUCH_ID;
    int32_t mJumpTouchId = INVALID_TOUCH_ID;
    RoleType mRoleType = ROLE_DEFAULT;
    unsigned char mRoleLevel = 1;
    // What the mount adds to the runner; none without a mount. Made again with every SetPlayerInfo.
    std::unique_ptr<MountsAIPart> mMountPart;
    float mSprintTopY = 240.0f;
    float mSprintWave = 50.0f;
    PlayerGameState mGameState = PLAYER_GAME_PLAYING;
    bool mLeaping = false;
    float mLeapTimeLeft = 0.0f;
    float mLeapSpeed = 0.45f;
    float mLeapSpeedCoeff = 2.0f;
    using PropsEffects = std::map<PropsType, uint32_t>;
    PropsEffects mPropsEffects;
    // Power-ups come and go all run long: their entries' nodes are kept for the next ones, one
    // per kind made with the component.
    Zudad::MapNodeReuse<PropsEffects> mEffectNodes;
    bool mHoldScreenPos = false;
};

} // namespace HalvornGame

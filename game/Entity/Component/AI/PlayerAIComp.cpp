/*
 * Drives the runner as a state machine of running, sliding, air, sprint and hurt, fed by touches,
 * scene contacts and run events. A tick advances the state, moves the body, tests for leaving the
 * screen, then runs the mount, the power-ups and the leap before the scene's collision pass.
 * Height follows from mSpeedY and mGravity, except that a rising or cruising sprint sets it
 * directly. Power-up times live in mPropsEffects and sprint progress in mSprintStep, both carried
 * from tick to tick. Being hurt stops the tick until a revive starts a new sprint.
 */
#include "PlayerAIComp.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

#include "AIManager.h"
#include "CloudLadderAIComp.h"
#include "ComponentSettings.h"
#include "ConfigCenter.h"
#include "DailyTaskModel.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameConfig.h"
#include "GameData.h"
#include "InputData.h"
#include "MonsterAIComp.h"
#include "MountsAIPart.h"
#include "MountsModel.h"
#include "NPRender.h"
#include "PlayerInterActionComp.h"
#include "PlayerManager.h"
#include "PlayerPhyComp.h"
#include "PlayerVisualComp.h"
#include "ProfileManager.h"
#include "PropsAIComp.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"
#include "SceneSpawnAIComp.h"
#include "StarAIComp.h"
#include "SurroundEffectDefs.h"

namespace HalvornGame {

namespace {

constexpr float kPlayerTwoPi = 6.28318530718f;

GameData* PlayerRunData() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData() : nullptr;
}

// A sprint's frames are not the run's: the analyser takes no samples while one lasts.
void PauseFpsSamples(bool pause) {
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->GetFpsAnalyzeModel().SetSamplePause(pause);
    }
}

// A template number written as text; false keeps the value as it was.
bool ReadNumber(const Json::Value* description, const char* key, float& out) {
    const char* text = Zudad::ComponentSettings::JsonText(description, key);
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // Rejects text that does not start with a number, and infinities and NaN, which would spoil
    // later positions. Text after the number is ignored, so "1.5x" reads as 1.5.
    if (end == text || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

void CountReportTask(int32_t task) {
    if (ConfigCenter::self != nullptr && ConfigCenter::self->GetDailyTaskModel() != nullptr) {
        ConfigCenter::self->GetDailyTaskModel()->UpdateReportTask(task, 1);
    }
}

void ConsumeItem(int32_t item) {
    if (GameData* data = PlayerRunData()) {
        data->ConsumeProp(item, 1);
    }
}

uint32_t ToUnits(float seconds) {
    // The fraction of a unit is dropped, and zero or negative seconds become 0 because a negative
    // float must not be cast to an unsigned type.
    const float units = seconds * PlayerAIComp::kTimeUnits;
    return units <= 0.0f ? 0u : static_cast<uint32_t>(units);
}

// Effect and sprint times are unsigned counts read as signed when testing for their end.
uint32_t SubtractUnits(uint32_t left, float dt) {
    // Worked out in 64 bits so that the step cannot wrap. With 10 units left and a tick of 16, the
    // result is -6, stored as 4294967290 and read as -6 again by the callers' signed test. The
    // lower clamp keeps a very long tick from turning the count positive.
    const int64_t next = static_cast<int64_t>(static_cast<int32_t>(left)) -
                         static_cast<int64_t>(dt * PlayerAIComp::kTimeUnits);
    return static_cast<uint32_t>(static_cast<int32_t>(next < INT32_MIN ? INT32_MIN : next));
}

// The runner's body, look and scene service, each call answering or doing nothing without the
// part (a runner built without them, as in tools and tests).
namespace Body {
Zudad::ORect<float> GetBodyCollision(PlayerPhyComp* phy) {
    return phy != nullptr ? phy->GetBodyCollision() : Zudad::ORect<float>{};
}
void ReqSlideBody(PlayerPhyComp* phy) {
    if (phy != nullptr) {
        phy->ReqSlideBody();
    }
}
void ResetNormalBody(PlayerPhyComp* phy) {
    if (phy != nullptr) {
        phy->ResetNormalBody();
    }
}
} // namespace Body

namespace Look {
// Expects the visual component to be a parameter named v in the wrapper that uses it, and is
// undefined again after the last wrapper.
#define HALVORN_LOOK(call)                                                                                   \
    if (v != nullptr) {                                                                                      \
        v->call;                                                                                             \
    }
void PlayActionAnim(PlayerVisualComp* v, PlayAction action, bool loop, bool forced) {
    HALVORN_LOOK(PlayActionAnim(action, loop, forced))
}
void ShowSteak(PlayerVisualComp* v, bool on) {
    HALVORN_LOOK(ShowSteak(on))
}
void ResetSteak(PlayerVisualComp* v) {
    HALVORN_LOOK(ResetSteak())
}
void PlaySprintEffect(PlayerVisualComp* v, SprintType type) {
    HALVORN_LOOK(PlaySprintEffect(type))
}
void StopSprintEffect(PlayerVisualComp* v, SprintType type) {
    HALVORN_LOOK(StopSprintEffect(type))
}
void ResetSpeedLineEffectRefList(PlayerVisualComp* v) {
    HALVORN_LOOK(ResetSpeedLineEffectRefList())
}
void PlayHurtEffect(PlayerVisualComp* v) {
    HALVORN_LOOK(PlayHurtEffect())
}
void PlayRebornEffect(PlayerVisualComp* v, float seconds) {
    HALVORN_LOOK(PlayRebornEffect(seconds))
}
Zudad::Vec2D<float> GetAdjustPosForCenterEffect(PlayerVisualComp* v) {
    return v != nullptr ? v->GetAdjustPosForCenterEffect() : Zudad::Vec2D<float>(0.0f, 0.0f);
}
void PlayMagnetEffect(PlayerVisualComp* v) {
    HALVORN_LOOK(PlayMagnetEffect())
}
void StopMagnetEffect(PlayerVisualComp* v) {
    HALVORN_LOOK(StopMagnetEffect())
}
void StartInvincibleEffect(PlayerVisualComp* v, float seconds) {
    HALVORN_LOOK(StartInvincibleEffect(seconds))
}
void EndInvincibleEffect(PlayerVisualComp* v) {
    HALVORN_LOOK(EndInvincibleEffect())
}
void PlayShellEffect(PlayerVisualComp* v) {
    HALVORN_LOOK(PlayShellEffect())
}
void StopShellEffect(PlayerVisualComp* v) {
    HALVORN_LOOK(StopShellEffect())
}
void StopPassThroughEffect(PlayerVisualComp* v, bool forced) {
    HALVORN_LOOK(StopPassThroughEffect(forced))
}
// The blink after a broken shell: white at 30 %, colour mode 1.
void PlayPassThroughEffect(PlayerVisualComp* v, PassThroughType type, float seconds, bool locked) {
    HALVORN_LOOK(PlayPassThroughEffect(type, seconds, locked, NPColor(1.0f, 1.0f, 1.0f, 0.3f), 1))
}
#undef HALVORN_LOOK
} // namespace Look

namespace Scene {
void UpdatePlayerSceneCollision(SceneSpawnAIComp* spawner) {
    if (spawner != nullptr) {
        spawner->UpdatePlayerSceneCollision();
    }
}
// Without a course there is no pipeline to be under.
bool IsOutOfPipeLine(const SceneSpawnAIComp* spawner) {
    return spawner == nullptr || spawner->IsOutOfPipeLine();
}
} // namespace Scene

} // namespace

const Zudad::RTTI PlayerAIComp::TYPE{"PlayerAIComp", &GameObjAIComponent::TYPE};

PlayerAIComp::PlayerAIComp() {
    const float s = GlobalScale();
    // The cruise swings around mSprintTopY by mSprintWave: at a scale of 1, between y 190 and y
    // 290. Both are fixed here, so a later change of scale does not reach this runner.
    mGravity = 2.0f * RenderHeight();
    mSprintTopY = 240.0f * s;
    mSprintWave = 50.0f * s;
    // Sized by the last power-up's number plus one, one entry for each possible key. Entries enter
    // and leave the map through mEffectNodes, so new code should not insert or erase on the map
    // directly.
    mEffectNodes.Reserve(mPropsEffects, PROPS_MOUNTSTARCHANGE + 1);
}

PlayerAIComp::~PlayerAIComp() {
    // A run left in the middle of a sprint must not keep the analyser deaf for the next runs.
    if (mState == PLAYER_STATE_SPRINT) {
        PauseFpsSamples(false);
    }
}

const Zudad::RTTI* PlayerAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* PlayerAIComp::Clone() const {
    return new PlayerAIComp();
}

void PlayerAIComp::OnCreate(Json::Value* description) {
    GameObjAIComponent::OnCreate(description);
    // The template's gravity is a design value; the stock one already follows the screen.
    if (ReadNumber(description, "Gravity", mGravity)) {
        mGravity *= GameConfig::self != nullptr ? GameConfig::self->GetVerticalScale() : 1.0f;
    }
    // The jump, roll, spring and leap values are times, not speeds: they are multiplied by
    // mGravity to give the take-off speed, and so equal the seconds until the top of the rise. A
    // missing or unreadable key keeps the default.
    ReadNumber(description, "GJumpSpeedVal", mJumpSpeedVal);
    ReadNumber(description, "GJumpRollSpeedVal", mJumpRollSpeedVal);
    ReadNumber(description, "GSpringSpeedVal", mSpringSpeedVal);
    ReadNumber(description, "SpeedUp", mSpeedUp);
    ReadNumber(description, "LeapSpeed", mLeapSpeed);
    ReadNumber(description, "LeapSpeedCoeff", mLeapSpeedCoeff);
}

void PlayerAIComp::OnFinalize() {
    GameObjAIComponent::OnFinalize();
    if (GameConfig::self != nullptr) {
        mScreenPosX = static_cast<float>(GameConfig::self->GetRunnerScreenX());
        SetPosition({static_cast<float>(GameConfig::self->GetRunnerStartX()), 0.75f * RenderHeight()});
    } else {
        SetPosition({0.0f, 0.75f * RenderHeight()});
    }
    // Coming from the initial state this makes no landing sound. The position is set first because
    // this is where the runner begins to count as standing.
    EnterNormal();
    mCollidable = true;
}

void PlayerAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    if (mMountPart != nullptr) {
        mMountPart->OnRemove(destroy);
    }
}

// ---------------------------------------------------------------------------------------------
// Events

void PlayerAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr) {
        return;
    }
    const int32_t id = event->mId;
    void* data = event->mData;
    // While hurt, the runner ignores this group: no contacts, power-ups or short sprints reach it.
    // The second switch below stays open, since the revive has to get through in exactly that
    // state.
    if (mState != PLAYER_STATE_HURT) {
        switch (id) {
        case kEventAbandonRun:
            if (GameData* run = PlayerRunData()) {
                run->runAbandoned = true;
            }
            break;
        case kEventSceneCollision:
            if (data != nullptr) {
                ProcessSceneCollision(static_cast<const SceneCollisonData*>(data));
            }
            break;
        case kEventSceneSupported:
            if (data != nullptr) {
                ProcessSceneSupported(*static_cast<const bool*>(data));
            }
            break;
        case kEventScreenClearBig:
            ReqScreenClear(true);
            break;
        case kEventBonusSprint:
            // With mode 0 the amount is in seconds, so this is 0.7 s of cruising at the normal
            // speed. With mode 1, as for the rush items below, the amount is in metres.
            RunSprint(0, SPRINT_BONUS_START, 0.7f, 1.0f);
            ReqScreenClear(false);
            break;
        case kEventScreenClear:
            ReqScreenClear(false);
            break;
        case kEventRecoverSprint:
            SkillRecover();
            RunSprint(0, SPRINT_REVIVE, 1.0f, 2.0f);
            break;
        case kEventAddProps:
            if (data != nullptr) {
                // Read as the base payload, so a derived request such as PetSkillReq works here
                // too, provided the sender passed a pointer to its base part.
                const auto* req = static_cast<const PropsEffectReq*>(data);
                AddPropsEffect(req->type, req->seconds);
            }
            break;
        case kEventGetProps:
            if (data != nullptr) {
                ProcessGetProps(static_cast<const PropsGetReq*>(data)->type);
                CountReportTask(0);
            }
            break;
        case kEventCameraMove:
            if (data != nullptr) {
                Zudad::Vec2D<float> p = Position();
                p.x += *static_cast<const float*>(data);
                SetPosition(p);
            }
            break;
        case kEventSprint344:
            RunSprint(0, SPRINT_344, 0.7f, 1.0f);
            break;
        case kEventEnterBlackHole:
            RunSprint(0, SPRINT_BLACKHOLE_ENTER, 0.7f, 1.0f);
            ReqScreenClear(false);
            break;
        case kEventLeaveBlackHole:
            SprintOutofBackHole();
            break;
        case kEventShowStreak:
            Look::ShowSteak(Visual(), true);
            break;
        case kEventHideStreak:
            ReqScreenClear(false);
            Look::ShowSteak(Visual(), false);
            break;
        default:
            break;
        }
    }

    switch (id) {
    case kEventResetPress:
        ResetPressInfo(mJumpTouchId);
        ResetPressInfo(mSlideTouchId);
        break;
    case kEventRevive:
        if (IsCurrentCharactor()) {
            Revive();
        }
        break;
    case kEventItemShell:
    case kEventItemShellFree: {
        // Without a player manager the runner counts as the base character. A refusal comes before
        // the item is consumed, so a shell that cannot be used costs nothing.
        const bool base = PlayerManager::self == nullptr || PlayerManager::self->IsBaseCharactor(mEntity);
        if (mInShell || !base) {
            // A refused shell is not the mount's either.
            return;
        }
        if (id == kEventItemShell) {
            ConsumeItem(1);
        }
        ReqShell();
        break;
    }
    case kEventItemRush:
        ConsumeItem(0);
        RunSprint(1, SPRINT_RUSH, 400.0f, 8.0f);
        break;
    case kEventItemRushMetres:
    case kEventItemBlackHoleRush:
        if (data != nullptr) {
            const uint32_t metres = *static_cast<const uint32_t*>(data);
            const bool blackHole = id == kEventItemBlackHoleRush;
            if (blackHole) {
                ConsumeItem(6);
            }
            RunSprint(1, blackHole ? SPRINT_BLACKHOLE_RUSH : SPRINT_RUSH, static_cast<float>(metres), 8.0f);
            if (GameData* run = PlayerRunData()) {
                run->ResetBlackHoleDist(static_cast<int32_t>(metres));
            }
        }
        break;
    case kEventItemRelay:
    case kEventItemRelayFree:
        // The relay item is consumed after the request and only when the manager allows it. The
        // free variant takes the same path without the charge.
        if (PlayerManager::self != nullptr && PlayerManager::self->CanUseRelay()) {
            PlayerManager::self->ReqRelay();
            if (id == kEventItemRelay) {
                ConsumeItem(2);
            }
        }
        break;
    case kEventItemFinalFlight:
    case kEventItemFinalFlightFree:
        if (id == kEventItemFinalFlight) {
            ConsumeItem(3);
        }
        RunSprint(0, SPRINT_FINALFLIGHT, 4.0f, 2.0f);
        break;
    case kEventItemReborn:
        if (PlayerManager::self != nullptr) {
            PlayerManager::self->ReqReborn();
        }
        break;
    case kEventWaitOffScreen:
        if (IsCurrentCharactor()) {
            OnChangeGameState(PLAYER_GAME_WAITING);
        }
        break;
    case kEventRunIn:
        OnChangeGameState(PLAYER_GAME_RUNNING_IN);
        Look::ResetSteak(Visual());
        break;
    default:
        break;
    }
    // The mount sees an event after the runner has acted on it (a fever rush's sprint has begun).
    if (mMountPart != nullptr) {
        mMountPart->OnEvent(event);
    }
}

// ---------------------------------------------------------------------------------------------
// Tick

void PlayerAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    if (IsPauseUpdate() || mState == PLAYER_STATE_HURT || mGameState == PLAYER_GAME_WAITING) {
        return;
    }
    Zudad::Vec2D<float> p = Position();
    // The state goes first, on the position of the last tick: a requested sprint notes its
    // starting height here, and MovementUpdate can then already move it upwards. UpdateState gets
    // a copy of p, so only MovementUpdate changes the position.
    UpdateState(p, dt);
    MovementUpdate(p, dt);
    // A sprint is exempt, because it carries the runner back to a set height by itself. The return
    // leaves out the rest of the tick, so power-up times and the collision pass do not run for a
    // runner who has just been hurt.
    if (mGameState == PLAYER_GAME_PLAYING && IsOutOfScreen(p) && mState != PLAYER_STATE_SPRINT) {
        ReqHurted();
        return;
    }
    if (mMountPart != nullptr) {
        mMountPart->OnUpdate(dt);
    }
    UpdatePropsEffect(dt);
    UpdateLeap(dt);
    // Set by Revive. Zero means that no countdown is running, which is why an expired one is put
    // back to exactly 0 before the screen is cleared.
    if (mClearCountdown > 0.0f) {
        mClearCountdown -= dt;
        if (mClearCountdown <= 0.0f) {
            mClearCountdown = 0.0f;
            ReqScreenClear(true);
        }
    }
    // Comes after the move and the power-ups, so the scene is checked against this tick's position
    // and effects.
    Scene::UpdatePlayerSceneCollision(Spawner());
    PostUpdateState();
    if (mState != PLAYER_STATE_SPRINT && PlayerManager::self != nullptr) {
        PlayerManager::self->SetCurSpeedCoeffSprint(1.0f);
    }
}

void PlayerAIComp::PostUpdateState() {
    // The sprint's last step lasts until the next tick, when StopSprint runs. Its speed factor is
    // dropped already here, so the runner does not cover one more tick at sprint speed.
    if (mState == PLAYER_STATE_SPRINT && mSprintStep == SPRINT_STEP_ENDING && PlayerManager::self != nullptr) {
        PlayerManager::self->SetCurSpeedCoeffSprint(1.0f);
    }
}

void PlayerAIComp::MovementUpdate(Zudad::Vec2D<float>& p, float dt) {
    p.x += ReqCurSpeed() * dt;
    if (mState != PLAYER_STATE_HURT && mState != PLAYER_STATE_INITIAL) {
        const float rel = p.x - CameraX();
        // Pulls the runner back to its place on the screen. With the place at 200, the runner at
        // 190, a catch-up speed of 100 and a tick of 0.02 s, it gains 2 pixels; at 210 the minimum
        // is -10 and it steps back at once.
        if (rel != mScreenPosX && !mHoldScreenPos) {
            // Forward no faster than the catch-up speed; back at once when ahead.
            p.x += std::min(mScreenPosX - rel, mSpeedUp * dt);
        }
        // rel was taken before the correction above, so a runner that reaches its place through
        // that correction is counted as arrived one tick later. Arrival opens the touches, since
        // TakesPress asks for the playing state.
        if (mGameState == PLAYER_GAME_RUNNING_IN && rel >= mScreenPosX) {
            OnChangeGameState(PLAYER_GAME_PLAYING);
            PostToEntityManager(kEventArrived, nullptr);
        }
    }
    switch (mState) {
    case PLAYER_STATE_RUN:
    case PLAYER_STATE_SLIDE:
        // Set rather than added, so no falling speed builds up on the ground. It still presses the
        // runner down a little and stays at zero or above, which ProcessSceneSupported needs to
        // leave a supported runner standing.
        mSpeedY = mGravity * dt;
        break;
    case PLAYER_STATE_SPRINT:
        if (mSprintStep == SPRINT_STEP_RISING) {
            // The vertical speed is zeroed because the height is written directly; otherwise the
            // general step at the end of this method would add to it.
            mSpeedY = 0.0f;
            mRiseTimeLeft = std::max(0.0f, mRiseTimeLeft - dt);
            SprintUpMove(mSprintTopY, p.y);
        } else if (mSprintStep == SPRINT_STEP_CRUISING) {
            mSpeedY = 0.0f;
            SprintSinMove(mSprintTopY, mSprintWave, p.y);
        }
        break;
    default: {
        const float old = mSpeedY;
        mSpeedY += mGravity * dt;
        // The change of sign marks the top of the jump, so the falling animation is started once
        // and not again on the later ticks of the fall.
        if (old < 0.0f && mSpeedY >= 0.0f) {
            ShowAction(PLAY_ACTION_JUMPDOWN, false);
        }
        break;
    }
    }
    // Before play the runner neither rises nor falls until its x reaches 0, so one that waits left
    // of the course's origin does not drop while there.
    if (mGameState == PLAYER_GAME_PLAYING || p.x >= 0.0f) {
        p.y += mSpeedY * dt;
    }
    SetPosition(p);
}

void PlayerAIComp::SprintUpMove(const float& top, float& y) {
    // A straight line over the time left. From y 440 to a top of 240 with half the rise time left,
    // y is 240 + 200 * 0.5 = 340. At zero time left it is exactly the top, which SprintUpCheck
    // relies on.
    y = top + (mRiseStartY - top) * mRiseTimeLeft / kSprintRiseTime;
}

bool PlayerAIComp::SprintUpCheck(const float& top, const float& y) {
    // One pixel of tolerance also ends the rise at once for a runner who is already at the sprint
    // height.
    return std::fabs(y - top) < 1.0f;
}

void PlayerAIComp::SprintSinMove(const float& top, const float& wave, float& y) {
    // One full wave a second, starting at the top height itself, so the change from rising to
    // cruising has no jump. At a scale of 1, after 0.25 s y is 240 + 50 = 290.
    y = top + wave * std::sin(mSprintElapsed * kPlayerTwoPi);
}

void PlayerAIComp::UpdateState(Zudad::Vec2D<float> p, float dt) {
    if (mState == PLAYER_STATE_SLIDE) {
        // Reached when the finger was lifted under a pipeline: HoldEndSlide then leaves the slide
        // running, and this test, repeated each tick, stands the runner up once there is room.
        if (mSlideTouchId == INVALID_TOUCH_ID) {
            SceneSpawnAIComp* spawner = Spawner();
            if (Scene::IsOutOfPipeLine(spawner)) {
                EnterNormal();
            }
        }
        return;
    }
    if (mState != PLAYER_STATE_SPRINT) {
        return;
    }
    switch (mSprintStep) {
    case SPRINT_STEP_REQUESTED:
        ShowAction(PLAY_ACTION_JUMPUP, true);
        // The rise is measured from the height at this moment, so a sprint can start from the
        // ground, from a jump or from a position that was just corrected.
        mRiseTimeLeft = kSprintRiseTime;
        mRiseStartY = p.y;
        mSprintElapsed = 0.0f;
        mSprintStep = SPRINT_STEP_RISING;
        break;
    case SPRINT_STEP_RISING:
        if (SprintUpCheck(mSprintTopY, p.y)) {
            mSprintStep = SPRINT_STEP_CRUISING;
            // Timed sprints start counting here, so the rise is not taken off their seconds. Until
            // now mSprintSeconds holds the length and mSprintTimeLeft is not valid.
            mSprintTimeLeft = ToUnits(mSprintSeconds);
            Look::PlaySprintEffect(Visual(), mSprintReq.type);
            ShowAction(PLAY_ACTION_FLIGHT, true);
            PostToEntityManager(kEventSprintCruise, nullptr);
        }
        break;
    case SPRINT_STEP_CRUISING:
        mSprintElapsed += dt;
        if (mSprintReq.mode == 1) {
            // Metres count from the request, so the rise is part of them. The test is strict: a
            // sprint of 400 that began at 1000 ends when the run's distance reads 1401. The signed
            // 64-bit difference cannot wrap.
            if (RunDistance() - static_cast<int64_t>(mSprintStartMetres) > static_cast<int64_t>(mSprintMetres)) {
                mSprintStep = SPRINT_STEP_ENDING;
            }
        } else {
            mSprintTimeLeft = SubtractUnits(mSprintTimeLeft, dt);
            // The count has to go below zero, so a sprint with exactly 0 units left cruises for
            // one more tick.
            if (static_cast<int32_t>(mSprintTimeLeft) < 0) {
                mSprintStep = SPRINT_STEP_ENDING;
            }
        }
        break;
    case SPRINT_STEP_ENDING:
        StopSprint();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Sprints

void PlayerAIComp::RunSprint(uint32_t mode, SprintType type, float amount, float coeff) {
    SprintReqInfo req;
    req.mode = mode;
    req.type = type;
    req.amount = amount;
    req.speedCoeff = coeff;
    ReqSprint(req);
}

void PlayerAIComp::ReqSprint(const SprintReqInfo& req) {
    // Depends on the order of the enum: new sprint types placed before this one are announced as
    // well. The menu hears of the request even if a running sprint makes the code below drop it.
    if (req.type <= SPRINT_BLACKHOLE_RUSH) {
        SprintReqInfo copy = req;
        PostToGUI(EVENT_CATEGORY_MENU, kEventSprintRequested, &copy);
    }
    if (mState == PLAYER_STATE_SPRINT) {
        // A running sprint is not restarted. These four types may change its length, and other
        // requests end here, so the running sprint keeps its type, speed factor and effect.
        const bool lengthens = req.type == SPRINT_BONUS_START || req.type == SPRINT_344 ||
                               req.type == SPRINT_BLACKHOLE_ENTER || req.type == SPRINT_BLACKHOLE_LEAVE;
        if (!lengthens) {
            return;
        }
        const float pixelsPerMetre = static_cast<float>(RunConst::PIXELS_PER_METRE) * GlobalScale();
        // Used to convert between seconds and metres when the two sprints are measured
        // differently. At 20 metres a second, 400 metres are 20 s and 0.7 s are 14 metres.
        const float metresPerSecond = ReqCurSpeed() / pixelsPerMetre;
        if (mSprintReq.mode == 0) {
            float seconds = req.amount;
            if (req.mode == 1) {
                seconds = metresPerSecond > 0.0f ? req.amount / metresPerSecond : 0.0f;
            }
            // Entering a black hole sets the length even when that shortens a timed sprint. The
            // other types take effect just when they would last longer than what is left.
            const bool force = req.type == SPRINT_BLACKHOLE_ENTER && req.mode == 0;
            if (mSprintStep < SPRINT_STEP_CRUISING) {
                // The cruise has not begun: its length is still the requested seconds.
                if (seconds > mSprintSeconds || force) {
                    mSprintSeconds = seconds;
                }
            } else if (static_cast<float>(static_cast<int32_t>(mSprintTimeLeft)) < seconds * kTimeUnits || force) {
                mSprintTimeLeft = ToUnits(seconds);
            }
        } else if (mSprintReq.mode == 1) {
            const float distance = req.mode == 1 ? req.amount : metresPerSecond * req.amount;
            // With 400 metres begun at 1000 and the run now at 1390, 10 are left. A request worth
            // 14 metres adds the missing 4, which makes the length 404.
            const float left = static_cast<float>(mSprintMetres) + static_cast<float>(mSprintStartMetres) -
                               static_cast<float>(RunDistance());
            if (distance > left) {
                mSprintMetres += static_cast<uint32_t>(distance - left);
            } else if (req.type == SPRINT_BLACKHOLE_ENTER) {
                // With 100 metres left and 14 wanted, 86 are taken off the total length. The
                // comparison stops the unsigned length from wrapping when the cut is larger than
                // the whole sprint.
                const uint32_t shrink = static_cast<uint32_t>(left - distance);
                mSprintMetres = shrink < mSprintMetres ? mSprintMetres - shrink : 0u;
            }
        }
        return;
    }
    if (req.mode == 1) {
        // One of the two lengths is filled and the other zeroed, matching the mode. A negative
        // distance becomes 0, as it cannot be held in an unsigned number.
        mSprintMetres = req.amount > 0.0f ? static_cast<uint32_t>(req.amount) : 0u;
        mSprintSeconds = 0.0f;
    } else {
        mSprintMetres = 0;
        mSprintSeconds = req.amount;
    }
    mState = PLAYER_STATE_SPRINT;
    // The rise itself is set up by UpdateState on the next tick, so a request can be made from an
    // event or from within a collision.
    mSprintStep = SPRINT_STEP_REQUESTED;
    mSprintStartMetres = RunDistance();
    mSprintReq = req;
    SendToAudio(kEventSoundSprint);
    if (PlayerManager::self != nullptr) {
        PlayerManager::self->SetCurSpeedCoeffSprint(req.speedCoeff);
    }
    // Marks the run for sprints measured in metres. StopSprint takes the mark off again for
    // sprints of either kind.
    if (req.mode == 1) {
        if (GameData* run = PlayerRunData()) {
            run->SetIsLuckRushing(true);
        }
    }
    // Has to be paired with the release in StopSprint; the destructor covers a runner deleted
    // while the sprint still lasts.
    PauseFpsSamples(true);
}

void PlayerAIComp::StopSprint() {
    PostToEntityManager(kEventSprintEnd, nullptr);
    Look::StopSprintEffect(Visual(), mSprintReq.type);
    const SprintReqInfo ended = mSprintReq;
    if (ended.type == SPRINT_RUSH) {
        NotifyItemEnded(kItemRush);
    } else if (ended.type == SPRINT_BLACKHOLE_RUSH) {
        NotifyItemEnded(kItemBlackHoleRush);
    }
    // On this path mSprintReq is left as it is: SetDeadInfo looks for the final flight's type
    // there and then records no cause of death for the fall that follows.
    if (ended.type == SPRINT_FINALFLIGHT) {
        // The final flight is the run's last: the runner falls through everything.
        NotifyItemEnded(kItemFinalFlight);
        mCollidable = false;
    } else {
        ReqScreenClear(false);
        if (ended.mode == 1) {
            PostToAI(kEventRushEnded);
        }
        // The type -1 stands for no sprint, so later checks of mSprintReq.type do not match one
        // that is over.
        mSprintReq = SprintReqInfo{0, static_cast<SprintType>(-1), 0.0f, 1.0f};
    }
    mSprintStep = SPRINT_STEP_NONE;
    // Puts the runner in the running state even high above the ground. The next report that
    // nothing supports it turns that into a fall through EnterAir.
    EnterNormal();
    if (GameData* run = PlayerRunData()) {
        run->SetIsLuckRushing(false);
    }
    PauseFpsSamples(false);
}

float PlayerAIComp::GetSprintSecondsLeft() const {
    if (mState != PLAYER_STATE_SPRINT) {
        return 0.0f;
    }
    // Before the cruise the requested seconds are still whole. A sprint measured in metres has no
    // seconds and reports 0 here and below, and one that has just run out can report slightly less
    // than 0.
    if (mSprintStep < SPRINT_STEP_CRUISING) {
        return mSprintSeconds;
    }
    return static_cast<float>(static_cast<int32_t>(mSprintTimeLeft)) / kTimeUnits;
}

// ---------------------------------------------------------------------------------------------
// Jumps, landings, slides

void PlayerAIComp::ReqJump() {
    const Zudad::Vec2D<float> p = Position();
    if (mState == PLAYER_STATE_RUN || mState == PLAYER_STATE_SLIDE) {
        if (mState == PLAYER_STATE_SLIDE) {
            // The sliding finger is forgotten, although it may still be down. Otherwise
            // ProcessSceneSupported would put the runner back into a slide on landing.
            mSlideTouchId = INVALID_TOUCH_ID;
            PostToGUI(EVENT_CATEGORY_ENTITY, kEventSlideUp, nullptr);
            ResetNormalBody();
        }
        // The jump from the ground is not counted, so mJumpMax is the number of further jumps in
        // the air: with 1, the runner can jump twice.
        ResetContinuousJumpCount();
        // Time multiplied by gravity. With 0.3 s and a gravity of 1280, the take-off speed is 384
        // pixels a second upwards, and the runner rises 57.6 pixels before it falls. Up is
        // negative.
        mSpeedY = -(mJumpSpeedVal * mGravity);
        mState = PLAYER_STATE_AIR;
        ShowAction(PLAY_ACTION_JUMPUP, false);
        SurroundEffectReqData effect{SURROUND_EFFECT_JUMP_DUST, p.x, p.y, true, false};
        PostToEntityManager(kEventSurroundEffect, &effect);
    } else if (mState == PLAYER_STATE_AIR && mJumpsLeft > 0) {
        mJumpsLeft -= 1;
        mSpeedY = -(mJumpRollSpeedVal * mGravity);
        ShowAction(PLAY_ACTION_JUMPROLL, true);
        SurroundEffectReqData effect{SURROUND_EFFECT_JUMP_PISTOL, p.x, p.y, true, false};
        PostToEntityManager(kEventSurroundEffect, &effect);
        CountReportTask(2);
    }
}

void PlayerAIComp::ResetContinuousJumpCount() {
    mJumpsLeft = mJumpMax;
}

void PlayerAIComp::SetContinuousJumpMax(uint32_t n) {
    // Refills the jumps at once, so a change in the middle of a jump also gives back those already
    // used.
    mJumpMax = n;
    ResetContinuousJumpCount();
}

void PlayerAIComp::ReqMonsterSpring() {
    // A bounce counts like a fresh take-off: the air jumps are refilled, so the runner can jump
    // again after each monster.
    ResetContinuousJumpCount();
    mSpeedY = -(mSpringSpeedVal * mGravity);
    mState = PLAYER_STATE_AIR;
    ShowAction(PLAY_ACTION_JUMPUP, false);
}

void PlayerAIComp::ReqLeap() {
    mLeaping = true;
    // mLeapSpeed is the time to the top, so twice that is the whole flight back to the starting
    // height. A value of 0.5 gives one second of the leap's speed factor.
    mLeapTimeLeft = 2.0f * mLeapSpeed;
    ResetContinuousJumpCount();
    mSpeedY = -(mLeapSpeed * mGravity);
    mState = PLAYER_STATE_AIR;
    ShowAction(PLAY_ACTION_JUMPUP, false);
    if (PlayerManager::self != nullptr) {
        PlayerManager::self->SetCurSpeedCoeffLeap(mLeapSpeedCoeff);
    }
    float left = mLeapTimeLeft;
    PostToEntityManager(kEventLeap, &left);
}

void PlayerAIComp::UpdateLeap(float dt) {
    if (!mLeaping) {
        return;
    }
    // The leap's speed factor goes back to 1 here alone. EnterNormal just sets the time to 0, and
    // the next tick then falls below zero and ends the leap.
    mLeapTimeLeft -= dt;
    if (mLeapTimeLeft < 0.0f) {
        mLeapTimeLeft = 0.0f;
        mLeaping = false;
        if (PlayerManager::self != nullptr) {
            PlayerManager::self->SetCurSpeedCoeffLeap(1.0f);
        }
    }
}

void PlayerAIComp::ProcessSceneSupported(bool stands) {
    // A runner moving up has left the ground, even if the scene still reports support. Without the
    // speed test, the tick after a take-off could end the jump at once.
    if (!stands || mSpeedY < 0.0f) {
        EnterAir();
        return;
    }
    if (mState != PLAYER_STATE_AIR) {
        return;
    }
    // A slide finger pressed or held in the air takes effect on landing. EnterNormal is skipped in
    // that case, so the air jumps have to be refilled here.
    if (mSlideTouchId != INVALID_TOUCH_ID) {
        ResetContinuousJumpCount();
        ReqSlide();
    } else {
        EnterNormal();
    }
}

void PlayerAIComp::EnterAir() {
    // Jumps and sprints have set their own state, so repeated reports of missing support change
    // nothing for them. The body is reset because the runner may have slid off an edge.
    if (mState != PLAYER_STATE_RUN && mState != PLAYER_STATE_SLIDE) {
        return;
    }
    ResetNormalBody();
    mState = PLAYER_STATE_AIR;
    ShowAction(PLAY_ACTION_JUMPDOWN, false);
}

void PlayerAIComp::EnterNormal() {
    if (mState == PLAYER_STATE_RUN) {
        return;
    }
    // Kept because the rest depends on where the runner comes from: the initial state lands
    // without a sound, and standing up from a slide is not a landing, so it has no tumble or
    // invincible landing.
    const uint32_t was = mState;
    ResetNormalBody();
    if (was != PLAYER_STATE_INITIAL) {
        SendToAudio(kEventSoundLanding);
    }
    ShowAction(PLAY_ACTION_NORMAL, true);
    if (was != PLAYER_STATE_SLIDE) {
        if (IsInvincibleBody()) {
            PostToAI(kEventInvincibleLanding);
        } else if (mJumpsLeft < mJumpMax && mMountPart == nullptr) {
            ShowAction(PLAY_ACTION_TUMBLINGRUN, false);
        }
    }
    ResetContinuousJumpCount();
    mState = PLAYER_STATE_RUN;
    if (mLeaping) {
        mLeapTimeLeft = 0.0f;
    }
}

void PlayerAIComp::ReqSlide() {
    // Does not look at the current state; the callers make sure that the runner is running or has
    // just landed.
    mState = PLAYER_STATE_SLIDE;
    ShowAction(PLAY_ACTION_SKATEBOARDRUN, true);
    Body::ReqSlideBody(Phy());
}

// ---------------------------------------------------------------------------------------------
// Contacts

void PlayerAIComp::ProcessSceneCollision(const SceneCollisonData* data) {
    if (data == nullptr) {
        return;
    }
    switch (data->type) {
    case ET_CLOUD:
    case ET_ICEAWL:
    case ET_AEROLITE:
        if (IsInvincible()) {
            SendToEntity(data->entity, kEventBreak, nullptr);
        } else {
            TryReqHurted(*data);
        }
        break;
    case ET_MONSTER:
    case ET_MOVEMONSTER:
        CollideWithMonster(*data);
        break;
    case ET_PROPS: {
        const auto* item =
            data->entity != nullptr ? data->entity->GetComponent<PropsAIComp>(Zudad::kFamilyAI) : nullptr;
        // The number is checked against the first and last power-up before it is cast, so an item
        // with a number outside the range is ignored.
        if (item != nullptr && item->GetPropsType() >= PROPS_INVINCIBLE &&
            item->GetPropsType() <= PROPS_MOUNTSTARCHANGE) {
            ProcessGetProps(static_cast<PropsType>(item->GetPropsType()));
        }
        break;
    }
    case ET_STRATAGEM:
        // The leap needs a landing from above. A runner who touches the top on the way up passes
        // without one.
        if (data->collideType == CT_TOP && mSpeedY >= 0.0f) {
            ReqLeap();
        }
        break;
    case ET_PIPELINE:
        // Without protection a contact with a pipeline has no effect here; being pushed out of the
        // screen is found by IsOutOfScreen.
        if (IsInvincible()) {
            SendToEntity(data->entity, kEventBreak, nullptr);
        }
        break;
    default:
        break;
    }
}

void PlayerAIComp::CollideWithMonster(const SceneCollisonData& data) {
    const auto* monster =
        data.entity != nullptr ? data.entity->GetComponent<MonsterAIComp>(Zudad::kFamilyAI) : nullptr;
    // An entity without the monster component is treated as a normal monster, so it can be stamped
    // on and can also hurt the runner.
    const int32_t monsterType = monster != nullptr ? monster->GetMonsterType() : MONSTER_NORMAL;
    const bool floating = monsterType == MONSTER_FLOAT || monsterType == MONSTER_MOVE;
    const int32_t e = floating ? kEventBreakFloat : kEventBreak;
    if (IsInvincible()) {
        SendToEntity(data.entity, e, nullptr);
        // A protected runner still bounces off a floating or moving monster, but runs straight
        // through a normal one.
        if (data.collideType == CT_TOP && floating) {
            ReqMonsterSpring();
        }
        return;
    }
    switch (data.collideType) {
    case CT_TOP:
        SendToEntity(data.entity, e, nullptr);
        ReqMonsterSpring();
        break;
    case CT_RIGHT:
        // Floating and moving monsters do no harm from the side; running into a normal one does.
        if (e != kEventBreakFloat) {
            TryReqHurted(data);
        }
        break;
    case CT_BOTTOM: {
        // Only the knock carries the from-below mark; a break reads its payload as a width factor.
        bool fromBelow = true;
        SendToEntity(data.entity, e, e == kEventBreakFloat ? &fromBelow : nullptr);
        // Hitting a monster from below takes away the remaining air jumps and turns the rise into
        // a fall at half the speed: -600 becomes 300.
        mJumpsLeft = 0;
        mSpeedY = -0.5f * mSpeedY;
        break;
    }
    default:
        break;
    }
}

void PlayerAIComp::TryReqHurted(const SceneCollisonData& data) {
    // The order decides what a hit costs: passing through or the profile's invincibility takes it
    // for free, then a shell is spent, and only then is the runner hurt.
    if (mPassingThrough || (ProfileManager::self != nullptr && ProfileManager::self->IsInvincible())) {
        return;
    }
    if (mInShell) {
        SendToEntity(data.entity, kEventBreak, nullptr);
        StopShell();
        return;
    }
    // The cause has to be recorded before ReqHurted, which saves the run's statistic.
    CheckDeadType(data.type);
    ReqHurted();
}

void PlayerAIComp::CheckDeadType(EntityType kind) {
    switch (kind) {
    case ET_CLOUD:
        mDeadType = DEAD_CLOUD;
        break;
    case ET_MONSTER:
    case ET_STRATAGEM:
    case ET_MOVEMONSTER:
        mDeadType = DEAD_MONSTER;
        break;
    case ET_ICEAWL:
        mDeadType = DEAD_ICEAWL;
        break;
    case ET_AEROLITE:
        mDeadType = DEAD_AEROLITE;
        break;
    default:
        mDeadType = DEAD_OTHER;
        break;
    }
    SetDeadInfo();
}

bool PlayerAIComp::IsOutOfScreen(const Zudad::Vec2D<float>& p) {
    const Zudad::ORect<float> body = Body::GetBodyCollision(Phy());
    const float w = body.right - body.left;
    const float h = body.bottom - body.top;
    // More than a query: it also records the cause of death. The whole body has to be below the
    // screen, so with a height of 640 and a body of 80 the limit is 720. On the left, half the
    // body's width past the edge is enough.
    if (p.y > RenderHeight() + h) {
        mDeadType = DEAD_FALL;
    } else if (p.x - CameraX() < -0.5f * w) {
        mDeadType = DEAD_PUSHED_OUT;
    } else {
        return false;
    }
    SetDeadInfo();
    return true;
}

void PlayerAIComp::SetDeadInfo() {
    // Nothing is recorded for causes without a type of their own, nor after the final flight,
    // whose fall is its normal end.
    if (mDeadType == DEAD_OTHER || mSprintReq.type == SPRINT_FINALFLIGHT) {
        return;
    }
    SceneSpawnAIComp* spawner = Spawner();
    GameData* run = PlayerRunData();
    if (spawner == nullptr || run == nullptr) {
        return;
    }
    const std::string name = spawner->GetCurrentLevelName();
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos) {
        return;
    }
    // The number after the first underscore is the course: "part_12" and "part_12_b" both give 12.
    // Text without digits there gives 0, and a name without an underscore has already been left
    // out.
    const uint32_t courseId = static_cast<uint32_t>(std::strtoul(name.c_str() + underscore + 1, nullptr, 10));
    run->SetDeadType(mDeadType);
    run->SetDeadInfo(courseId, run->distance);
}

// ---------------------------------------------------------------------------------------------
// Hurt, revive, run flow

void PlayerAIComp::ReqHurted() {
    GameData* run = PlayerRunData();
    // On a black hole level a hit does not end the run. The runner sprints out of the level,
    // keeping its power-ups and its state of play.
    if (run != nullptr && run->blackHoleLevel) {
        ExitBlackHole();
        return;
    }
    PostToGUI(EVENT_CATEGORY_ENTITY, kEventHurtGUI, nullptr);
    // Done while still hurtable, as a hurt runner gets no more ticks: effects left in the map
    // would neither run down nor switch off their looks.
    ClearAllPropsEffect();
    mState = PLAYER_STATE_HURT;
    Look::ResetSpeedLineEffectRefList(Visual());
    Look::PlayHurtEffect(Visual());
    SetInteractionEnabled(false);
    if (run != nullptr) {
        run->SaveCurrentStatistic();
    }
    PostToAI(kEventHurt);
    SendToAudio(kEventHurt);
}

bool PlayerAIComp::ReqFallDeath() {
    // False means that the fall was not accepted: the runner is paused, already hurt, not in play
    // or not the current character. True is also returned when ReqHurted leads out of a black hole
    // instead.
    if (IsPauseUpdate() || mState == PLAYER_STATE_HURT || mGameState != PLAYER_GAME_PLAYING ||
        !IsCurrentCharactor()) {
        return false;
    }
    mDeadType = DEAD_FALL;
    SetDeadInfo();
    ReqHurted();
    return true;
}

void PlayerAIComp::ReqHurtedEnd() {
    PostToAI(kEventHurtOver);
}

void PlayerAIComp::ExitBlackHole() {
    SprintOutofBackHole();
    if (Zudad::AIManager::self != nullptr) {
        // Built here because PostToAI sends in the run control category, while this event belongs
        // to the entity category.
        Zudad::Event event(EVENT_CATEGORY_ENTITY, kEventLeftBlackHole);
        Zudad::AIManager::self->OnEvent(&event);
    }
}

void PlayerAIComp::SprintOutofBackHole() {
    const Zudad::ORect<float> body = Body::GetBodyCollision(Phy());
    const float w = body.right - body.left;
    const float h = body.bottom - body.top;
    Zudad::Vec2D<float> p = Position();
    // Uses the same limits as IsOutOfScreen and brings the runner back before the sprint starts,
    // since the rise begins at the height it finds. A fall restarts near the top of the screen, a
    // push to the left is moved half a body to the right.
    if (p.y > RenderHeight() + h) {
        p.y = 150.0f * GlobalScale();
    } else if (p.x - CameraX() < -0.5f * w) {
        p.x += 0.5f * w;
    }
    SetPosition(p);
    RunSprint(0, SPRINT_BLACKHOLE_LEAVE, 0.7f, 1.0f);
}

void PlayerAIComp::Revive() {
    ControlActionReset();
    SkillRecover();
    // Called while hurt, this starts a new sprint and so replaces the hurt state, and the ticks
    // run again. Held touches were released above, so an old finger cannot block new presses.
    RunSprint(0, SPRINT_REVIVE, 1.0f, 2.0f);
    SetInteractionEnabled(true);
    mCollidable = true;
    mPassingThrough = true;
    Look::PlayRebornEffect(Visual(), 15.0f);
    AddPropsEffect(PROPS_CLOUDLADDER, 15.0f);
    // Matches the 15 s asked for the reborn look and the cloud ladder; when it runs out, OnUpdate
    // makes a big screen clear.
    mClearCountdown = 15.0f;
}

void PlayerAIComp::SkillRecover() {}

void PlayerAIComp::OnChangeGameState(PlayerGameState gameState) {
    mGameState = gameState;
    if (gameState == PLAYER_GAME_WAITING) {
        Zudad::Vec2D<float> p = Position();
        // A world position, not one relative to the camera: with a width of 960 it is -134.4.
        // OnUpdate skips a waiting runner, so it stays there until the run-in begins.
        p.x = -0.14f * RenderWidth();
        SetPosition(p);
        SkillRecover();
    }
}

void PlayerAIComp::ReqScreenClear(bool big) {
    const Zudad::Vec2D<float> p = Position();
    const float centreY = Look::GetAdjustPosForCenterEffect(Visual()).y;
    // The effect takes screen coordinates, so the camera is subtracted; the jump effects pass
    // world positions instead. The vertical shift moves it from the runner's position to the
    // middle of its picture.
    SurroundEffectReqData effect{SURROUND_EFFECT_SCREEN_CLEAR, p.x - CameraX(), p.y + centreY - CameraY(), true,
                                 false};
    PostToEntityManager(kEventSurroundEffect, &effect);
    // The break event reads its payload as a width factor, so a big clear reaches half as far
    // again. The factor is a local, valid only while the call lasts.
    float factor = big ? 1.5f : 1.0f;
    PostToEntityManager(kEventBreak, &factor);
    if (Zudad::AIManager::self != nullptr) {
        Zudad::Event ladders(EVENT_CATEGORY_ENTITY, kEventLadderUsable);
        Zudad::AIManager::self->OnGroupEvent<CloudLadderAIComp>(&ladders);
    }
}

// ---------------------------------------------------------------------------------------------
// Power-ups and the shell

void PlayerAIComp::ProcessGetProps(PropsType type) {
    const PlayerManager* pm = PlayerManager::self;
    switch (type) {
    case PROPS_INVINCIBLE:
        AddPropsEffect(type, pm != nullptr ? pm->GetInvincibleTime() : 5.0f);
        break;
    case PROPS_MAGNET:
        AddPropsEffect(type, pm != nullptr ? pm->GetMagnetTime() : 5.0f);
        break;
    case PROPS_FLY:
        // The flying items are sprints and not entries in the effect map, so IsPropsAffecting does
        // not report them. The big one lasts half as long again: 4 s of flying time become 6.
        RunSprint(0, SPRINT_FLY, pm != nullptr ? pm->GetFlyTime() : 1.0f, 2.0f);
        break;
    case PROPS_CLOUDLADDER:
        AddPropsEffect(type, pm != nullptr ? pm->GetCloudLadderTime() : 5.0f);
        break;
    case PROPS_CHANGEGOLD:
        AddPropsEffect(type, pm != nullptr ? pm->GetChangeGoldTime() : 3.0f);
        break;
    case PROPS_BIGFLY:
        RunSprint(0, SPRINT_BIGFLY, 1.5f * (pm != nullptr ? pm->GetFlyTime() : 1.0f), 2.0f);
        break;
    case PROPS_SHELL:
        if (!mInShell) {
            ReqShell();
        }
        break;
    case PROPS_DOUBLEGOLD:
        AddPropsEffect(type, 10.0f);
        break;
    default:
        break;
    }
    CountReportTask(0);
    if (mMountPart != nullptr) {
        mMountPart->ProcessGetProps(type);
    }
}

void PlayerAIComp::AddPropsEffect(PropsType type, float seconds) {
    // The gold role's change of stars is the one grant without the upper limit.
    if (!(mRoleType == ROLE_GOLD && type == PROPS_CHANGEGOLD)) {
        seconds = std::min(seconds, kMaxPropsSeconds);
    }
    const uint32_t units = ToUnits(seconds);
    auto found = mPropsEffects.find(type);
    if (found != mPropsEffects.end()) {
        // A shorter grant never shortens a running effect.
        if (static_cast<int64_t>(static_cast<int32_t>(found->second)) < static_cast<int64_t>(units)) {
            found->second = units;
            if (type == PROPS_INVINCIBLE) {
                ReqInvincible(seconds);
            }
        }
        return;
    }
    // The entry has to be in the map before the effect is applied, because the invincible look
    // reads its length from there.
    mEffectNodes.Assign(mPropsEffects, type, units);
    ApplyPropsEffect(type, true);
}

void PlayerAIComp::ApplyPropsEffect(PropsType type, bool first) {
    switch (type) {
    case PROPS_INVINCIBLE:
        // first is true once for a new grant; after that UpdatePropsEffect calls this each tick
        // with false. Looks and sounds start once, while the ladder and star events are sent again
        // each tick, so objects that appear later are reached too.
        if (first) {
            ReqInvincible(GetPropsEffectTimeLeft(type));
        }
        break;
    case PROPS_MAGNET:
        if (first) {
            Look::PlayMagnetEffect(Visual());
            SendToAudio(kEventSoundMagnet);
        }
        break;
    case PROPS_CLOUDLADDER:
        if (Zudad::AIManager::self != nullptr) {
            Zudad::Event ladders(EVENT_CATEGORY_ENTITY, kEventLadderUsable);
            Zudad::AIManager::self->OnGroupEvent<CloudLadderAIComp>(&ladders);
        }
        break;
    case PROPS_CHANGEGOLD:
        DoChangeStar(kEventChangeStarGold);
        break;
    case PROPS_DOUBLEGOLD:
        if (first) {
            if (GameData* run = PlayerRunData()) {
                run->goldChange = true;
            }
        }
        break;
    case PROPS_MOUNTSTARCHANGE:
        DoChangeStar(kEventChangeStarMount);
        break;
    default:
        break;
    }
}

void PlayerAIComp::UpdatePropsEffect(float dt) {
    for (auto it = mPropsEffects.begin(); it != mPropsEffects.end();) {
        const PropsType type = it->first;
        // An effect ends on the tick after its time fell below zero. It is erased before it is
        // stopped, so the stopping code already sees it as gone, and the next position is taken
        // first because erasing makes this one invalid.
        if (static_cast<int32_t>(it->second) < 0) {
            const auto next = std::next(it);
            mEffectNodes.Erase(mPropsEffects, it);
            it = next;
            StopPropsEffect(type);
            continue;
        }
        // The change of stars waits while the magnet (or a sprint) gathers them anyway.
        if (!(type == PROPS_CHANGEGOLD && IsMagnet())) {
            ApplyPropsEffect(type, false);
            // Applying may have cleared the map (a hurt): look the entry up again.
            auto again = mPropsEffects.find(type);
            if (again == mPropsEffects.end()) {
                // Goes on with the next higher key, which works without the lost entry. If the map
                // is empty, this is its end and the loop stops.
                it = mPropsEffects.upper_bound(type);
                continue;
            }
            again->second = SubtractUnits(again->second, dt);
            it = again;
        }
        ++it;
    }
}

void PlayerAIComp::StopPropsEffect(PropsType type) {
    // Undoes what an effect switched on. The cloud ladder and the star changes simply stop being
    // sent, so they need no case.
    switch (type) {
    case PROPS_INVINCIBLE:
        // The mount's own invincibility outlasts the power-up's: its look stays.
        if (mMountPart != nullptr && mMountPart->IsInvincible()) {
            break;
        }
        ReqScreenClear(false);
        Look::EndInvincibleEffect(Visual());
        break;
    case PROPS_MAGNET:
        Look::StopMagnetEffect(Visual());
        break;
    case PROPS_DOUBLEGOLD:
        if (GameData* run = PlayerRunData()) {
            run->goldChange = false;
        }
        break;
    default:
        break;
    }
}

void PlayerAIComp::ClearAllPropsEffect() {
    // EndShell rather than StopShell: a shell lost this way gives no period of passing through
    // obstacles.
    EndShell();
    Look::StopPassThroughEffect(Visual(), true);
    // Taken out first: stopping an effect must not see the map it is being removed from.
    PropsEffects effects;
    effects.swap(mPropsEffects);
    for (const auto& effect : effects) {
        StopPropsEffect(effect.first);
    }
    // The entries go back through mEffectNodes one at a time, in the same way as in
    // UpdatePropsEffect, instead of being freed with the local map.
    while (!effects.empty()) {
        mEffectNodes.Erase(effects, effects.begin());
    }
}

bool PlayerAIComp::IsPropsAffecting(PropsType type) const {
    return mPropsEffects.find(type) != mPropsEffects.end();
}

float PlayerAIComp::GetPropsEffectTimeLeft(PropsType type) const {
    auto found = mPropsEffects.find(type);
    // Read as signed, so an effect waiting for its removal can report slightly less than 0, which
    // is also how it differs from a missing one at exactly 0.
    return found != mPropsEffects.end() ? static_cast<float>(static_cast<int32_t>(found->second)) / kTimeUnits
                                        : 0.0f;
}

void PlayerAIComp::ReqInvincible(float seconds) {
    Look::StartInvincibleEffect(Visual(), seconds);
    SendToAudio(kEventSoundInvincible);
}

void PlayerAIComp::DoChangeStar(int32_t eventId) {
    if (Zudad::AIManager::self == nullptr) {
        return;
    }
    // The payload is a world x half a render width ahead of the runner: at x 1000 with a width of
    // 960, that is 1480.
    float x = Position().x + 0.5f * RenderWidth();
    Zudad::Event event(EVENT_CATEGORY_ENTITY, eventId, &x);
    Zudad::AIManager::self->OnGroupEvent<StarAIComp>(&event);
}

void PlayerAIComp::ReqShell() {
    if (mInShell) {
        return;
    }
    if (mPassingThrough) {
        Look::StopPassThroughEffect(Visual(), false);
    }
    mInShell = true;
    Look::PlayShellEffect(Visual());
}

void PlayerAIComp::StopShell() {
    if (!mInShell) {
        return;
    }
    // Ends the shell first, with its sound and notice, then lets the runner pass through
    // obstacles, so that whatever broke the shell does not hurt it on the next contact.
    EndShell();
    mPassingThrough = true;
    Look::PlayPassThroughEffect(Visual(), PASS_THROUGH_SHELL_BROKEN, 4.0f, false);
}

void PlayerAIComp::EndShell() {
    // Keeps the sound and the menu's notice from going out when there is no shell, as
    // ClearAllPropsEffect calls this in either case.
    if (!mInShell) {
        return;
    }
    mInShell = false;
    Look::StopShellEffect(Visual());
    SendToAudio(kEventSoundShellEnded);
    NotifyItemEnded(kItemShell);
}

// ---------------------------------------------------------------------------------------------
// Touches

bool PlayerAIComp::TakesPress(const Zudad::InputData* input) const {
    return input != nullptr && mGameState == PLAYER_GAME_PLAYING && mState != PLAYER_STATE_HURT &&
           input->id != INVALID_TOUCH_ID;
}

bool PlayerAIComp::IsInJumpArea(const Zudad::InputData& input) {
    const float x = static_cast<float>(input.current.x);
    // Without a configuration the right half of the screen jumps, its middle line included: at a
    // width of 960, an x of 480 is a jump.
    return GameConfig::self != nullptr ? GameConfig::self->IsTouchInJumpArea(x) : !(x < 0.5f * RenderWidth());
}

bool PlayerAIComp::ProcessPressDown(Zudad::InputData* input) {
    if (!TakesPress(input)) {
        return false;
    }
    if (!IsInJumpArea(*input)) {
        // One finger per area: while the first is held, a second one in the same area is refused
        // and its release later matches nothing.
        if (mSlideTouchId != INVALID_TOUCH_ID) {
            return false;
        }
        mSlideTouchId = input->id;
        PostToGUI(EVENT_CATEGORY_ENTITY, kEventSlideDown, nullptr);
        // In the air the finger is just remembered, and ProcessSceneSupported starts the slide on
        // landing if it is still down.
        if (mState == PLAYER_STATE_RUN) {
            ReqSlide();
        }
        return true;
    }
    if (mJumpTouchId != INVALID_TOUCH_ID) {
        return false;
    }
    mJumpTouchId = input->id;
    PostToGUI(EVENT_CATEGORY_ENTITY, kEventJumpDown, nullptr);
    SceneSpawnAIComp* spawner = Spawner();
    EntityData nearby;
    if (spawner != nullptr && spawner->GetNearbyEntity(nearby) && nearby.type == ET_BOX) {
        // The box lifts the runner over it instead of a jump.
        SendToEntity(nearby.entity, kEventBoxClimb, nullptr);
        return true;
    }
    // Standing up under a pipeline has no room, so the jump is left out. The press is still taken,
    // and the button shows as pressed until the finger lifts.
    const bool underPipeline = mState == PLAYER_STATE_SLIDE && !Scene::IsOutOfPipeLine(spawner);
    if (!underPipeline) {
        ReqJump();
    }
    return true;
}

void PlayerAIComp::ProcessPressHoldEnd(Zudad::InputData* input) {
    if (input != nullptr && mGameState == PLAYER_GAME_PLAYING) {
        ResetPressInfo(input->id);
    }
}

void PlayerAIComp::ResetPressInfo(int32_t touchId) {
    if (touchId == INVALID_TOUCH_ID) {
        return;
    }
    // Finds out which area the finger was holding. A finger that was refused, or whose hold was
    // already dropped by a jump out of a slide, matches neither and is ignored.
    if (touchId == mSlideTouchId) {
        HoldEndSlide();
    } else if (touchId == mJumpTouchId) {
        HoldEndJump();
    }
}

void PlayerAIComp::HoldEndJump() {
    mJumpTouchId = INVALID_TOUCH_ID;
    PostToGUI(EVENT_CATEGORY_ENTITY, kEventJumpUp, nullptr);
}

void PlayerAIComp::HoldEndSlide() {
    // Cleared before the pipeline test, because UpdateState waits for exactly this value to end a
    // slide that cannot end yet.
    mSlideTouchId = INVALID_TOUCH_ID;
    PostToGUI(EVENT_CATEGORY_ENTITY, kEventSlideUp, nullptr);
    if (mState == PLAYER_STATE_SLIDE) {
        SceneSpawnAIComp* spawner = Spawner();
        if (Scene::IsOutOfPipeLine(spawner)) {
            EnterNormal();
        }
    }
}

void PlayerAIComp::ControlActionReset() {
    ResetContinuousJumpCount();
    ResetPressInfo(mJumpTouchId);
    ResetPressInfo(mSlideTouchId);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool PlayerAIComp::IsCollidable() {
    return mCollidable;
}

bool PlayerAIComp::IsInvincibleBody() const {
    // Leaves the sprint out on purpose of its callers: EnterNormal runs while a sprint's state is
    // still set, and would otherwise treat the end of each sprint as an invincible landing.
    return IsPropsAffecting(PROPS_INVINCIBLE) || (mMountPart != nullptr && mMountPart->IsInvincible());
}

bool PlayerAIComp::IsInvincible() {
    return IsInvincibleBody() || mState == PLAYER_STATE_SPRINT;
}

bool PlayerAIComp::IsMagnet() const {
    // A sprint gathers stars like the magnet does, which also makes UpdatePropsEffect hold back
    // the change of stars.
    return IsPropsAffecting(PROPS_MAGNET) || mState == PLAYER_STATE_SPRINT;
}

bool PlayerAIComp::IsCanEnterBlackHole() const {
    return mGameState == PLAYER_GAME_PLAYING && mState != PLAYER_STATE_HURT && mCollidable;
}

float PlayerAIComp::ReqCurSpeed() const {
    // The run-in has a fixed speed of its own, so the manager's speed factors for sprints and
    // leaps do not change it.
    if (mGameState == PLAYER_GAME_RUNNING_IN) {
        return kRunInSpeed * (GameConfig::self != nullptr ? GameConfig::self->GetSpeedScale() : 1.0f);
    }
    return PlayerManager::self != nullptr ? PlayerManager::self->GetCurSpeed() : 0.0f;
}

void PlayerAIComp::SetPlayerInfo(RoleType role, unsigned char roleLevel, MountsType mount, unsigned char mountLevel) {
    mRoleType = role;
    mRoleLevel = roleLevel;
    // The part keeps a pointer back to this component. It can be null, so its users check first:
    // no part means no mount, with level 1 reported.
    mMountPart = MountsModel::CreateMountsAIPart(mount, mountLevel, this);
}

MountsType PlayerAIComp::GetMountType() const {
    return mMountPart != nullptr ? mMountPart->GetMountsType() : MOUNTS_NONE;
}

unsigned char PlayerAIComp::GetMountLevel() const {
    return mMountPart != nullptr ? mMountPart->GetLevel() : 1;
}

Zudad::Vec2D<float> PlayerAIComp::GetStartCamPosToWorld() const {
    // The runner's appointed place in world coordinates, which differs from its real position
    // while it is catching up.
    return {CameraX() + mScreenPosX, CameraY()};
}

// ---------------------------------------------------------------------------------------------
// Parts of the entity and of the run

PlayerPhyComp* PlayerAIComp::Phy() const {
    return mEntity != nullptr ? mEntity->GetComponent<PlayerPhyComp>(kFamilyPhysicsRect) : nullptr;
}

PlayerVisualComp* PlayerAIComp::Visual() const {
    return mEntity != nullptr ? mEntity->GetComponent<PlayerVisualComp>(kFamilyNuboVisual) : nullptr;
}

SceneSpawnAIComp* PlayerAIComp::Spawner() const {
    // Looked up anew on each call, so no pointer outlives the course. Callers have to expect null
    // before a course exists.
    Zudad::Entity* spawner = PlayerManager::self != nullptr ? PlayerManager::self->GetSceneSpawner() : nullptr;
    return spawner != nullptr ? spawner->GetComponent<SceneSpawnAIComp>(Zudad::kFamilyAI) : nullptr;
}

Zudad::Vec2D<float> PlayerAIComp::Position() const {
    return SceneObjectParts::Position(mEntity);
}

void PlayerAIComp::SetPosition(const Zudad::Vec2D<float>& p) {
    SceneObjectParts::MoveTo(mEntity, p);
}

void PlayerAIComp::ShowAction(PlayAction action, bool loop) {
    Look::PlayActionAnim(Visual(), action, loop, false);
}

void PlayerAIComp::ResetNormalBody() {
    Body::ResetNormalBody(Phy());
}

void PlayerAIComp::SetInteractionEnabled(bool on) {
    auto* touches = mEntity != nullptr ? mEntity->GetComponent<PlayerInterActionComp>(Zudad::kFamilyIA) : nullptr;
    if (touches != nullptr) {
        touches->SetEnable(on);
    }
}

void PlayerAIComp::SendToAudio(int32_t id) {
    SceneObjectParts::SendToAudio(mEntity, id);
}

void PlayerAIComp::PostToEntityManager(int32_t id, void* payload) {
    SceneObjectParts::PostToEntityManager(id, payload);
}

void PlayerAIComp::PostToGUI(int32_t category, int32_t id, void* payload) {
    if (Zudad::GUIManager::self != nullptr) {
        // Event and payload are usually locals of the senders, so neither may be kept after the
        // call returns.
        Zudad::Event event(category, id, payload);
        Zudad::GUIManager::self->OnEvent(&event);
    }
}

void PlayerAIComp::PostToAI(int32_t id) {
    if (Zudad::AIManager::self != nullptr) {
        Zudad::Event event(EVENT_CATEGORY_RUN_CONTROL, id);
        Zudad::AIManager::self->OnEvent(&event);
    }
}

void PlayerAIComp::SendToEntity(Zudad::Entity* entity, int32_t id, void* payload) {
    if (entity != nullptr) {
        Zudad::Event event(EVENT_CATEGORY_ENTITY, id, payload);
        entity->OnEvent(&event);
    }
}

void PlayerAIComp::NotifyItemEnded(uint32_t item) {
    uint32_t number = item;
    PostToGUI(EVENT_CATEGORY_MENU, kEventItemEnded, &number);
}

bool PlayerAIComp::IsCurrentCharactor() const {
    // Without a run's characters the runner is on its own, and so the current one.
    return PlayerManager::self == nullptr || PlayerManager::self->GetCurCharactor() == nullptr ||
           PlayerManager::self->GetCurCharactor() == mEntity;
}

uint32_t PlayerAIComp::RunDistance() {
    const GameData* run = PlayerRunData();
    // Without run data the distance reads 0, so code that measures by it sees a run that does not
    // advance.
    return run != nullptr ? run->distance : 0u;
}

float PlayerAIComp::CameraX() {
    return SceneObjectRules::CameraX();
}

float PlayerAIComp::CameraY() {
    return SceneObjectParts::CameraY();
}

float PlayerAIComp::RenderWidth() {
    return SceneObjectRules::RenderWidth();
}

float PlayerAIComp::RenderHeight() {
    if (NPRender::sInstance != nullptr && NPRender::sInstance->GetResolutionH() != 0) {
        return static_cast<float>(NPRender::sInstance->GetResolutionH());
    }
    // With neither a renderer nor a configuration the height is 0, and the gravity that the
    // constructor derives from it is 0 as well.
    return GameConfig::self != nullptr ? static_cast<float>(GameConfig::self->GetBaseHeight()) : 0.0f;
}

float PlayerAIComp::GlobalScale() {
    return SceneObjectRules::GlobalScale();
}

} // namespace HalvornGame

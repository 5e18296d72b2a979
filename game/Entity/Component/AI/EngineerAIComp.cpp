/*
 * Runs a self-shelling runner on top of the base player logic: each unpaused, unhurt tick charges
 * the skill, raises the shell once the charge is ready, and runs a separate clock that drops stars
 * from the aircraft. mEngineerShell is the switch between the two halves: while it is set the
 * charge waits, and while it is clear the shell calls fall through to the base class. Ending the
 * shell restarts the charge, which closes the loop. The aircraft is brought, sent away and
 * destroyed along with the component.
 */
#include "EngineerAIComp.h"

#include "EngineerVisualComp.h"
#include "Entity.h"
#include "GameStrDef.h"
#include "PlayerManager.h"
#include "RoleUpdateParam.h"
#include "SceneObjectParts.h"

namespace HalvornGame {

namespace {

// Both start values are in units of 0.0001 s: 45 s of charge and a 1 s sprint, kept until a role
// level supplies its own.
constexpr int32_t kStartCoolDown = 450000;
constexpr int32_t kStartBreakSprint = 10000;
constexpr uint32_t kJumpMax = 2;
constexpr float kUnitsPerSecond = 10000.0f;
constexpr float kBreakSprintSpeedCoeff = 2.0f;
constexpr uint32_t kDropCount =
    sizeof(EngineerAIComp::kDropIntervals) / sizeof(EngineerAIComp::kDropIntervals[0]);

} // namespace

const Zudad::RTTI EngineerAIComp::TYPE{"EngineerAIComp", &PlayerAIComp::TYPE};

EngineerAIComp::EngineerAIComp() : mCoolDown(kStartCoolDown), mBreakSprint(kStartBreakSprint) {
    SetContinuousJumpMax(kJumpMax);
}

EngineerAIComp::~EngineerAIComp() = default;

const Zudad::RTTI* EngineerAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* EngineerAIComp::Clone() const {
    return new EngineerAIComp();
}

void EngineerAIComp::SetPlayerInfo(RoleType role, unsigned char roleLevel, MountsType mount,
                                   unsigned char mountLevel) {
    PlayerAIComp::SetPlayerInfo(role, roleLevel, mount, mountLevel);
    ApplyUpgradeParams(SkillCoolDown::FindUpgradeParams(role, roleLevel));
}

// Null keeps the values already set. The sprint is held to 0..5 s before the conversion, so a
// table value of 8 ends up as 50000 units.
void EngineerAIComp::ApplyUpgradeParams(const UpgradeParams* params) {
    if (params == nullptr) {
        return;
    }
    mCoolDown.SetTotalSeconds(params->value1, kMinCoolDownSeconds);
    mBreakSprint = SkillCoolDown::SecondsToUnits(
        SkillCoolDown::ClampTableValue(params->value2, 0.0f, kMaxBreakSprintSeconds, kMaxBreakSprintSeconds));
}

void EngineerAIComp::OnFinalize() {
    PlayerAIComp::OnFinalize();
    mAircraft.Bring(GameStrDef::AIRCRAFT, mEntity);
}

void EngineerAIComp::OnRemove(bool destroy) {
    PlayerAIComp::OnRemove(destroy);
    mAircraft.Leave(destroy);
}

void EngineerAIComp::OnDestroy() {
    PlayerAIComp::OnDestroy();
    mAircraft.Destroy();
}

void EngineerAIComp::OnUpdate(float dt) {
    PlayerAIComp::OnUpdate(dt);
    // Neither the charge nor the drop clock moves while the run is paused or the runner is hurt.
    if (IsPauseUpdate() || mState == PLAYER_STATE_HURT) {
        return;
    }
    UpdateSkill(dt);
}

void EngineerAIComp::UpdateSkill(float dt) {
    // Tested before the charge is ticked, so a charge that fills during this tick raises the shell
    // on the next one.
    if (mCoolDown.IsReady() && !mEngineerShell) {
        ReqEngineerShell();
    }
    if (mEngineerShell) {
        mShellTime += SkillCoolDown::SecondsToUnits(dt);
    } else {
        mCoolDown.Tick(dt);
    }
    mCoolDown.TickReport(dt);
    UpdateSpawnFlyStar(dt);
}

void EngineerAIComp::ReqEngineerShell() {
    mShellTime = 0;
    mCoolDown.Hold();
    if (mPassingThrough) {
        if (PlayerVisualComp* look = Visual()) {
            look->StopPassThroughEffect(false);
        }
    }
    mEngineerShell = true;
    mInShell = true;
    if (auto* look = Component::Cast<EngineerVisualComp>(Visual())) {
        look->PlayEngShellEffect();
    }
    mCoolDown.Report();
}

// Entered when a shell is broken; the sprint belongs only to this skill's own shell. EndShell
// comes first, so both shell flags are clear before the sprint starts. With the start value, 10000
// / 10000 gives 1 s at coefficient 2.
void EngineerAIComp::StopShell() {
    if (!mEngineerShell) {
        PlayerAIComp::StopShell();
        return;
    }
    EndShell();
    RunSprint(0, SPRINT_SHELL_BREAK, static_cast<float>(mBreakSprint) / kUnitsPerSecond,
              kBreakSprintSpeedCoeff);
}

// Ends the shell without the sprint. The base flag mInShell is cleared together with
// mEngineerShell, since both were set together.
void EngineerAIComp::EndShell() {
    if (!mEngineerShell) {
        PlayerAIComp::EndShell();
        return;
    }
    mEngineerShell = false;
    mInShell = false;
    if (auto* look = Component::Cast<EngineerVisualComp>(Visual())) {
        look->StopEngShellEffect();
    }
    SendToAudio(kEventSoundShellEnded);
    NotifyItemEnded(kItemShell);
    mCoolDown.Restart();
}

void EngineerAIComp::SkillRecover() {
    mCoolDown.MakeReady();
}

void EngineerAIComp::UpdateSpawnFlyStar(float dt) {
    mDropClock += SkillCoolDown::SecondsToUnits(dt);
    if (SkillCoolDown::SecondsToUnits(kDropIntervals[mDropIndex]) > mDropClock) {
        return;
    }
    // Time past the interval is dropped, not carried over. The index runs 0, 1, 2, 0, and the turn
    // is used up even when no aircraft or spawner is there to drop a star.
    mDropClock = 0;
    mDropIndex = (mDropIndex + 1) % kDropCount;
    Zudad::Entity* aircraft = mAircraft.Get();
    Zudad::Entity* spawner =
        PlayerManager::self != nullptr ? PlayerManager::self->GetSceneSpawner() : nullptr;
    if (aircraft == nullptr || spawner == nullptr) {
        return;
    }
    const float s = GlobalScale();
    const Zudad::Vec2D<float> at = SceneObjectParts::Position(aircraft);
    float point[2] = {at.x + kDropOffsetX * s, at.y + kDropOffsetY * s};
    SendToEntity(spawner, kEventDropStar, point);
}

} // namespace HalvornGame

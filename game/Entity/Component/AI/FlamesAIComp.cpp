/*
 * Adds a chargeable rush to the glider. The skill event and the two-finger press both lead to
 * ReqFlamesRush, which alone decides whether the rush may start, runs it as a sprint and restarts
 * the charge. While that sprint lasts, the three sprint overrides hand the glider code this role's
 * own top line and wave in place of the caller's.
 */
#include "FlamesAIComp.h"

#include "Event.h"
#include "RoleUpdateParam.h"

namespace HalvornGame {

const Zudad::RTTI FlamesAIComp::TYPE{"FlamesAIComp", &GliderAIComp::TYPE};

FlamesAIComp::FlamesAIComp() {
    mGlideTime = 1.6f;
    // The scale is read once here, so the line and wave stay fixed for the component's life.
    const float s = GlobalScale();
    mFlameTopY = 360.0f * s;
    mFlameWave = 30.0f * s;
}

FlamesAIComp::~FlamesAIComp() = default;

const Zudad::RTTI* FlamesAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* FlamesAIComp::Clone() const {
    return new FlamesAIComp();
}

void FlamesAIComp::SetPlayerInfo(RoleType role, unsigned char roleLevel, MountsType mount,
                                 unsigned char mountLevel) {
    GliderAIComp::SetPlayerInfo(role, roleLevel, mount, mountLevel);
    const UpgradeParams* params = SkillCoolDown::FindUpgradeParams(role, roleLevel);
    // Without table values the defaults stay: a 45 s charge and a 2 s rush.
    if (params == nullptr) {
        return;
    }
    mCoolDown.SetTotalSeconds(params->value1, kMinCoolDownSeconds);
    mCoolDown.Restart();
    mRushUnits = SkillCoolDown::SecondsToUnits(
        SkillCoolDown::ClampTableValue(params->value2, 0.0f, kMaxRushSeconds, 2.0f));
}

void FlamesAIComp::OnEvent(Zudad::Event* event) {
    GliderAIComp::OnEvent(event);
    if (event != nullptr && mState != PLAYER_STATE_HURT && event->mId == RoleSkill::kEventUseSkill) {
        ReqFlamesRush();
    }
}

// A refusal changes nothing, so callers can fall back to ordinary handling. Recharging starts
// together with the rush, not after it, because OnUpdate keeps ticking the charge during a sprint.
bool FlamesAIComp::ReqFlamesRush() {
    if (!mCoolDown.IsReady() || mState == PLAYER_STATE_SPRINT) {
        return false;
    }
    RunSprint(0, SPRINT_FLAMES_RUSH, static_cast<float>(mRushUnits) / kTimeUnits, kRushSpeedCoeff);
    mCoolDown.Restart();
    // Told at once; the regular reports keep their 0.1 s cadence.
    mCoolDown.Post();
    return true;
}

void FlamesAIComp::OnUpdate(float dt) {
    GliderAIComp::OnUpdate(dt);
    if (IsPauseUpdate() || mState == PLAYER_STATE_HURT) {
        return;
    }
    mCoolDown.Tick(dt);
    mCoolDown.TickReport(dt);
}

// Each half of the screen holds one finger. With one finger on the slide half and the skill ready,
// a press in the jump area fires the rush and the glider code never sees it, so no jump follows;
// while the skill charges, the same press goes on to the glider code.
bool FlamesAIComp::ProcessPressDown(Zudad::InputData* input) {
    if (!TakesPress(input)) {
        return false;
    }
    int32_t otherTouch = INVALID_TOUCH_ID;
    if (IsInJumpArea(*input)) {
        if (mJumpTouchId != INVALID_TOUCH_ID) {
            return false;
        }
        if (!mCoolDown.IsReady()) {
            return GliderAIComp::ProcessPressDown(input);
        }
        otherTouch = mSlideTouchId;
    } else {
        if (mSlideTouchId != INVALID_TOUCH_ID) {
            return false;
        }
        otherTouch = mJumpTouchId;
    }
    // A second finger on the other half fires the rush; the finger is then taken by it.
    if (otherTouch != INVALID_TOUCH_ID && ReqFlamesRush()) {
        return true;
    }
    return GliderAIComp::ProcessPressDown(input);
}

void FlamesAIComp::SprintSinMove(const float& top, const float& wave, float& y) {
    if (IsFlamesSprint()) {
        GliderAIComp::SprintSinMove(mFlameTopY, mFlameWave, y);
    } else {
        GliderAIComp::SprintSinMove(top, wave, y);
    }
}

// Has to use the same line as SprintUpMove, or the climb would be tested against one height and
// steered to another.
bool FlamesAIComp::SprintUpCheck(const float& top, const float& y) {
    return GliderAIComp::SprintUpCheck(IsFlamesSprint() ? mFlameTopY : top, y);
}

void FlamesAIComp::SprintUpMove(const float& top, float& y) {
    GliderAIComp::SprintUpMove(IsFlamesSprint() ? mFlameTopY : top, y);
}

void FlamesAIComp::SkillRecover() {
    mCoolDown.MakeReady(false);
}

} // namespace HalvornGame

/*
 * Lets a glider come back from death a limited number of times, each return followed by a timed
 * protection. The end of the hurt state asks for a judgement; if one is left it is spent, the
 * runner is placed anew and the visual component plays the rise. The end of the rise gives control
 * back and starts a countdown that OnUpdate runs down, and the runner is invincible while it
 * lasts.
 */
#include "AdjudicatorAIComp.h"

#include "AdjudicatorVisualComp.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "RoleUpdateParam.h"
#include "RunEventPost.h"

namespace HalvornGame {

const Zudad::RTTI AdjudicatorAIComp::TYPE{"AdjudicatorAIComp", &GliderAIComp::TYPE};

AdjudicatorAIComp::AdjudicatorAIComp() {
    mGlideTime = 1.6f;
}

AdjudicatorAIComp::~AdjudicatorAIComp() = default;

const Zudad::RTTI* AdjudicatorAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* AdjudicatorAIComp::Clone() const {
    return new AdjudicatorAIComp();
}

void AdjudicatorAIComp::SetPlayerInfo(RoleType role, unsigned char roleLevel, MountsType mount,
                                      unsigned char mountLevel) {
    GliderAIComp::SetPlayerInfo(role, roleLevel, mount, mountLevel);
    const UpgradeParams* params = SkillCoolDown::FindUpgradeParams(role, roleLevel);
    // With no table row for this role and level, the count and time stay as they were: 1 judgement
    // and 10 seconds on a new component.
    if (params == nullptr) {
        return;
    }
    // A negative or fractional count from the table is no count of its own: whole judgements,
    // none below zero.
    mJudgements = static_cast<uint32_t>(
        SkillCoolDown::ClampTableValue(params->value1, 0.0f, static_cast<float>(kMaxJudgements), 1.0f));
    mJudgementUnits = SkillCoolDown::SecondsToUnits(
        SkillCoolDown::ClampTableValue(params->value2, 0.0f, kMaxJudgementSeconds, 10.0f));
}

void AdjudicatorAIComp::OnEvent(Zudad::Event* event) {
    GliderAIComp::OnEvent(event);
    if (event == nullptr || mState == PLAYER_STATE_HURT) {
        return;
    }
    // The event's data is read as a role number; a request meant for another role is ignored.
    if (event->mId == RoleSkill::kEventAskStateIcon && event->mData != nullptr &&
        *static_cast<const int32_t*>(event->mData) == static_cast<int32_t>(mRoleType)) {
        RefreshStateIcon();
    }
}

void AdjudicatorAIComp::OnUpdate(float dt) {
    GliderAIComp::OnUpdate(dt);
    // The countdown stands still during a pause or while hurt. The test for zero also keeps the
    // ending below from running again each frame.
    if (IsPauseUpdate() || mState == PLAYER_STATE_HURT || mJudgementLeft <= 0) {
        return;
    }
    mJudgementLeft -= SkillCoolDown::SecondsToUnits(dt);
    if (mJudgementLeft <= 0) {
        mJudgementLeft = 0;
        ShowJudgementEffect(false);
        ReqScreenClear(false);
    }
}

void AdjudicatorAIComp::ReqHurtedEnd() {
    // The base class ends the run's hurt state only when no judgement could be spent.
    if (!ReqJudgement()) {
        GliderAIComp::ReqHurtedEnd();
    }
}

bool AdjudicatorAIComp::ReqJudgement() {
    if (mJudgements == 0) {
        return false;
    }
    // The count is unsigned; the test for zero above keeps it from wrapping around.
    mJudgements -= 1;
    SetPosition({GetStartCamPosToWorld().x, kRebornY});
    if (AdjudicatorVisualComp* visual = JudgeVisual()) {
        visual->ReqSPReborn();
    } else {
        // Nothing plays the rise: the runner rises at once.
        OnRebornEnd();
    }
    // Comes after the count has dropped, so spending the last judgement shows the icon for none
    // left.
    RefreshStateIcon();
    return true;
}

void AdjudicatorAIComp::OnRebornEnd() {
    ReqScreenClear(true);
    ControlActionReset();
    SkillRecover();
    RunSprint(0, SPRINT_REVIVE, 1.0f, 2.0f);
    SetInteractionEnabled(true);
    mCollidable = true;
    mJudgementLeft = mJudgementUnits;
    ShowJudgementEffect(true);
    // Converted back from units to seconds, so the ladders are asked for the same time as the
    // protection.
    AddPropsEffect(PROPS_CLOUDLADDER, static_cast<float>(mJudgementUnits) / kTimeUnits);
    // The run's AI stood still for the death; it goes on.
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_AI_RESUME);
}

bool AdjudicatorAIComp::IsInvincible() {
    return GliderAIComp::IsInvincible() || mJudgementLeft > 0;
}

void AdjudicatorAIComp::ClearAllPropsEffect() {
    GliderAIComp::ClearAllPropsEffect();
    mJudgementLeft = 0;
    ShowJudgementEffect(false);
}

void AdjudicatorAIComp::RefreshStateIcon() {
    RoleSkill::PostStateIcon(mJudgements > 0 ? kIconJudgementLeft : kIconNoJudgement);
}

AdjudicatorVisualComp* AdjudicatorAIComp::JudgeVisual() const {
    // Null without an entity or without this visual, so callers test the result.
    return mEntity != nullptr ? mEntity->GetComponent<AdjudicatorVisualComp>(kFamilyNuboVisual) : nullptr;
}

void AdjudicatorAIComp::ShowJudgementEffect(bool on) {
    if (AdjudicatorVisualComp* visual = JudgeVisual()) {
        visual->ShowJudgementEffect(on);
    }
}

} // namespace HalvornGame

/*
 * Keeps two flags, the form in effect and the form wanted, so that a skill press in the air can
 * wait. OnEvent flips the wanted form and applies it at once only in the run state; otherwise
 * ResetContinuousJumpCount applies it. SwitchState changes the form, the jump limit and the icon
 * together.
 */
#include "BothActerAIComp.h"

#include "Event.h"

namespace HalvornGame {

const Zudad::RTTI BothActerAIComp::TYPE{"BothActerAIComp", &GliderAIComp::TYPE};

BothActerAIComp::BothActerAIComp() {
    mGlideTime = 1.6f;
    mJumpMax = kJumperJumps;
}

BothActerAIComp::~BothActerAIComp() = default;

const Zudad::RTTI* BothActerAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* BothActerAIComp::Clone() const {
    return new BothActerAIComp();
}

void BothActerAIComp::OnEvent(Zudad::Event* event) {
    GliderAIComp::OnEvent(event);
    // A hurt runner ignores the icon request and the skill button, though the base class has
    // already had the event.
    if (event == nullptr || mState == PLAYER_STATE_HURT) {
        return;
    }
    if (event->mId == RoleSkill::kEventAskStateIcon) {
        if (event->mData != nullptr &&
            *static_cast<const int32_t*>(event->mData) == static_cast<int32_t>(mRoleType)) {
            RefreshStateIcon();
        }
    } else if (event->mId == RoleSkill::kEventUseSkill) {
        // Two presses during one jump cancel out, and the landing then switches nothing.
        mWantGliderForm = !mWantGliderForm;
        if (mState == PLAYER_STATE_RUN) {
            SwitchState(mWantGliderForm);
        }
    }
}

void BothActerAIComp::ReqJump() {
    if (mGliderForm) {
        GliderAIComp::ReqJump();
    } else {
        PlayerAIComp::ReqJump();
    }
}

void BothActerAIComp::ResetContinuousJumpCount() {
    GliderAIComp::ResetContinuousJumpCount();
    SwitchState(mWantGliderForm);
}

void BothActerAIComp::SwitchState(bool gliderForm) {
    if (gliderForm == mGliderForm) {
        return;
    }
    mGliderForm = gliderForm;
    // The jumps left are refilled at the next landing or ground jump.
    mJumpMax = gliderForm ? kGliderJumps : kJumperJumps;
    RefreshStateIcon();
}

void BothActerAIComp::RefreshStateIcon() {
    RoleSkill::PostStateIcon(mGliderForm ? kIconGlider : kIconJumper);
}

} // namespace HalvornGame

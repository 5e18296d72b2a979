/*
 * Adds a glide to the base runner's jump. A jump press in the air with no jumps left starts it,
 * MovementUpdate then replaces the base motion while time remains, and it ends on timeout, on
 * release of the jump, on a hurt or on the return to normal. Resetting the jump count allows the
 * next glide.
 */
#include "GliderAIComp.h"

#include <cmath>

#include "ComponentSettings.h"
#include "PlayerManager.h"

namespace HalvornGame {

const Zudad::RTTI GliderAIComp::TYPE{"GliderAIComp", &PlayerAIComp::TYPE};

GliderAIComp::GliderAIComp() = default;

GliderAIComp::~GliderAIComp() = default;

const Zudad::RTTI* GliderAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* GliderAIComp::Clone() const {
    return new GliderAIComp();
}

void GliderAIComp::OnCreate(Json::Value* description) {
    PlayerAIComp::OnCreate(description);
    float seconds = mGlideTime;
    // The default glide time stays unless the text parses to a finite number of at least 0.
    if (Zudad::ComponentSettings::ParseFloats(
            Zudad::ComponentSettings::JsonText(description, "GlidingTCount"), &seconds, 1) &&
        std::isfinite(seconds) && seconds >= 0.0f) {
        mGlideTime = seconds;
    }
}

void GliderAIComp::ReqHurted() {
    PlayerAIComp::ReqHurted();
    // Cleared directly, since EndGlide could show the falling action here.
    mGlideLeft = 0.0f;
}

void GliderAIComp::EnterNormal() {
    PlayerAIComp::EnterNormal();
    mGlideLeft = 0.0f;
}

void GliderAIComp::ResetContinuousJumpCount() {
    PlayerAIComp::ResetContinuousJumpCount();
    mCanGlide = true;
}

void GliderAIComp::ReqJump() {
    if (mState == PLAYER_STATE_AIR && mJumpsLeft == 0 && mCanGlide) {
        StartGlide();
        return;
    }
    PlayerAIComp::ReqJump();
}

void GliderAIComp::StartGlide() {
    mCanGlide = false;
    mGlideLeft = mGlideTime;
    mSpeedY = 0.0f;
    ShowAction(PLAY_ACTION_FLIGHT, true);
}

void GliderAIComp::EndGlide() {
    mGlideLeft = 0.0f;
    if (mState == PLAYER_STATE_AIR) {
        ShowAction(PLAY_ACTION_JUMPDOWN, false);
    }
}

void GliderAIComp::MovementUpdate(Zudad::Vec2D<float>& p, float dt) {
    if (mGlideLeft <= 0.0f) {
        PlayerAIComp::MovementUpdate(p, dt);
        return;
    }
    mGlideLeft -= dt;
    float glided = dt;
    // EndGlide zeroes the time left, so the share is taken first: with 0.01 s left and a 0.03 s
    // tick, 0.01 s is glided.
    if (mGlideLeft < 0.0f) {
        // Only the part of the tick the glide still had.
        glided = dt + mGlideLeft;
        EndGlide();
    }
    p.y += glided * mGlideFallSpeed;
    p.x += glided * (PlayerManager::self != nullptr ? PlayerManager::self->GetCurSpeed() : 0.0f);
    SetPosition(p);
}

void GliderAIComp::HoldEndJump() {
    PlayerAIComp::HoldEndJump();
    // Without this check, a release in the air with no glide running would still switch to the
    // falling action.
    if (mGlideLeft > 0.0f) {
        EndGlide();
    }
}

} // namespace HalvornGame

/*
 * Flies a star through rising, floating, pulled and caught, keeping its place as an offset from
 * the camera so that it travels with the view. Reset draws the rise time and launch speed,
 * BeginFly turns them into constant accelerations, and OnUpdate integrates them and then lets the
 * wave or the magnet take over. The entity has to be in place, and Reset done, before BeginFly,
 * which reads both. A catch event ends the flight and hands out either a power-up or a score.
 */
#include "FlyStarAIComp.h"

#include <algorithm>
#include <cmath>

#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "FlyStarVisualComp.h"
#include "GameData.h"
#include "PetManager.h"
#include "PickupRunner.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"
#include "WeightedDraw.h"

namespace HalvornGame {

const Zudad::RTTI FlyStarAIComp::TYPE("FlyStarAIComp", &GameObjAIComponent::TYPE);

namespace {

// A floating star drifts back toward the runner no faster than this (times the scale).
constexpr float kMaxDriftSpeed = 300.0f;
constexpr float kFloatDeceleration = 1000.0f;
constexpr float kTwoPi = 2.0f * 3.1415927f;
// Frame times that add up to the rise time may fall short of it by rounding.
constexpr float kRiseEpsilon = 1e-5f;

Zudad::Vec2D<float> Camera() {
    return Zudad::Vec2D<float>(SceneObjectRules::CameraX(), SceneObjectParts::CameraY());
}

} // namespace

FlyStarAIComp::FlyStarAIComp() = default;

const Zudad::RTTI* FlyStarAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* FlyStarAIComp::Clone() const {
    return new FlyStarAIComp();
}

int32_t FlyStarAIComp::KindFromSection(int32_t k, bool allowPowerUps) {
    if (k < 0 || k > 14) {
        return -1;
    }
    // 13 and 14 would be power-ups 7 and 8: double gold has no icon and the mount's star change is
    // only the mount's to give, so they drop a gold coin star as a section without power-ups does.
    const int32_t kind = k + FST_GOLD;
    // For example, k = 3 gives 18 either way, k = 6 gives 21 with power-ups and 15 without, and k
    // = 13 gives 28, which is past the last kind and so becomes 15.
    if (kind > FST_SHELL || (!allowPowerUps && kind >= FST_INVINCIBLE)) {
        return FST_GOLD;
    }
    return kind;
}

void FlyStarAIComp::SetStarType(int32_t kind) {
    mKind = kind >= FST_GOLD && kind <= FST_SHELL ? kind : FST_GOLD;
    if (auto* visual = SceneObjectParts::VisualOf<FlyStarVisualComp>(mEntity)) {
        visual->SetStarType(mKind);
    }
}

// Runs on finalize and again on removal, so a star that is used again starts fresh. It has to be
// made visible here because a catch hides it. At scale 1, draws of 0.5 give a rise of about 0.65 s
// and a launch speed of 1750.
void FlyStarAIComp::Reset() {
    const float s = SceneObjectRules::GlobalScale();
    mState = STATE_RISING;
    mTimer = 0.0f;
    mWaveBase = 0.0f;
    mOffset = Zudad::Vec2D<float>(0.0f, 0.0f);
    mRiseTime = 0.6f + static_cast<float>(WeightedDraw::NextRandom()) * 0.09999996f;
    mLaunchSpeed = s * (1500.0f + static_cast<float>(WeightedDraw::NextRandom()) * 500.0f);
    mWaveAmplitude = 100.0f * s;
    if (auto* visual = SceneObjectParts::VisualOf<FlyStarVisualComp>(mEntity)) {
        visual->SetVisible(true);
    }
}

void FlyStarAIComp::OnFinalize() {
    GameObjAIComponent::OnFinalize();
    Reset();
}

void FlyStarAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    Reset();
}

// Also guards OnEvent: once a catch has set the caught state, a second catch event pays nothing.
bool FlyStarAIComp::IsCollidable() {
    return mState == STATE_FLOATING || mState == STATE_PULLED;
}

void FlyStarAIComp::BeginFly() {
    BeginFly(WeightedDraw::NextRandom());
}

void FlyStarAIComp::BeginFly(double r) {
    const Zudad::Vec2D<float> p = SceneObjectParts::Position(mEntity);
    const float a = mWaveAmplitude;
    const float rr = static_cast<float>(r);
    // Squared, so that low targets come up more often.
    const float targetY = 1.5f * a + rr * rr * (PickupRunner::ScreenHeight() - 3.0f * a);
    // Solves distance = a * t * t / 2 for a start at rest: a target 300 above with a 0.6 s rise
    // needs about -1667.
    mVerticalAcceleration = 2.0f * (targetY - p.y) / (mRiseTime * mRiseTime);
    mVerticalSpeed = 0.0f;
    const Zudad::Vec2D<float> c = Camera();
    mOffset = Zudad::Vec2D<float>(p.x - c.x, p.y - c.y);
    mWaveBase = p.y;
    mState = STATE_RISING;
    mTimer = 0.0f;
    mHorizontalSpeed = mLaunchSpeed;
    // Brings the horizontal speed to zero just as the rise ends; 2000 over 0.6 s carries the star
    // 600 sideways.
    mHorizontalDeceleration = mLaunchSpeed / mRiseTime;
    SceneObjectParts::SendToAudio(mEntity, kEventSoundLaunched);
}

void FlyStarAIComp::ApplyPosition() {
    const Zudad::Vec2D<float> c = Camera();
    SceneObjectParts::MoveTo(mEntity, Zudad::Vec2D<float>(c.x + mOffset.x, c.y + mOffset.y));
}

void FlyStarAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    if (IsPauseUpdate() || mEntity == nullptr || mState == STATE_NONE || mState == STATE_CAUGHT) {
        return;
    }
    const float s = SceneObjectRules::GlobalScale();
    const PickupRunnerSource& runner = PickupRunner::Get();
    if (mState == STATE_RISING) {
        // The rise is integrated exactly for its constant accelerations, and its last step ends at
        // the rise time, so the star stops rising at the drawn height whatever the frame rate.
        const float remaining = mRiseTime - mTimer;
        // With 0.01 s of the rise left and a frame of 0.016 s, only 0.01 s is integrated and the
        // rest of the frame is dropped.
        const bool ends = dt >= remaining - kRiseEpsilon;
        const float step = ends ? remaining : dt;
        mTimer += dt;
        if (step > 0.0f) {
            mOffset.x += step * mHorizontalSpeed - 0.5f * mHorizontalDeceleration * step * step;
            mHorizontalSpeed -= step * mHorizontalDeceleration;
            mOffset.y += step * mVerticalSpeed + 0.5f * mVerticalAcceleration * step * step;
            mVerticalSpeed += step * mVerticalAcceleration;
        }
        ApplyPosition();
        if (ends) {
            // The wave swings around the height reached, and its sine starts at zero, so the star
            // does not jump when floating begins.
            mWaveBase = mOffset.y;
            mState = STATE_FLOATING;
            mTimer = 0.0f;
            mHorizontalDeceleration = kFloatDeceleration * s;
        }
        return;
    }
    Zudad::Vec2D<float> q;
    const bool hasRunner = runner.GetBodyCentre(q);
    if (mState == STATE_FLOATING) {
        mTimer += dt;
        // The speed is about zero when floating starts, so it reaches the drift limit after
        // roughly 0.3 s and stays there.
        mHorizontalSpeed = std::max(mHorizontalSpeed - dt * mHorizontalDeceleration, -kMaxDriftSpeed * s);
        mOffset.x += dt * mHorizontalSpeed;
        mOffset.y = mWaveBase + mWaveAmplitude * std::sin(-kTwoPi * mTimer / mWavePeriod);
        ApplyPosition();
        // The magnet is tested only while floating: once pulled, a star stays pulled even if the
        // magnet stops. The first pull step follows in this same update.
        if (hasRunner && runner.IsMagnet() &&
            PickupRunner::IsInMagnetReach(q, SceneObjectParts::Position(mEntity), runner.GetMagnetRadius())) {
            mState = STATE_PULLED;
        }
    }
    if (mState == STATE_PULLED && hasRunner) {
        const Zudad::Vec2D<float> c = Camera();
        // The runner's centre is made relative to the camera, since mOffset is.
        PickupRunner::StepToward(mOffset, Zudad::Vec2D<float>(q.x - c.x, q.y - c.y),
                                 runner.GetMagnetPullSpeed(), dt);
        ApplyPosition();
    }
}

void FlyStarAIComp::CatchFlyStar() {
    if (auto* visual = SceneObjectParts::VisualOf<FlyStarVisualComp>(mEntity)) {
        visual->SetVisible(false);
    }
    mState = STATE_CAUGHT;
    SceneObjectParts::SendToAudio(mEntity, kEventSoundCaught);
}

void FlyStarAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY ||
        (event->mId != kEventCaughtByPlayer && event->mId != kEventCaughtByPet) || !IsCollidable()) {
        return;
    }
    // Marks the star caught before anything is handed out, so an event raised by the payout cannot
    // catch it again.
    CatchFlyStar();
    if (mKind >= FST_INVINCIBLE) {
        // Power-ups are numbered from 0, so kind 27 is sent as 6. They bring no score, and without
        // a runner the star is simply used up.
        int32_t powerUp = mKind - FST_INVINCIBLE;
        if (Zudad::Entity* runner = PickupRunner::Get().GetRunnerEntity()) {
            Zudad::Event give(EVENT_CATEGORY_ENTITY, kEventGivePowerUp, &powerUp);
            runner->OnEvent(&give);
        }
        return;
    }
    GameData* data = PickupRunner::RunData();
    const Zudad::Vec2D<float> p = SceneObjectParts::Position(mEntity);
    ScoreData score;
    score.position = p;
    score.score = data != nullptr ? data->GetGold(static_cast<uint32_t>(mKind)) : 0;
    // Without a pet manager the factor is 1.
    score.factor = static_cast<float>(PetManager::self != nullptr ? PetManager::self->GetFlyStarBron() : 1u);
    if (data != nullptr) {
        data->AddScoreByCoin(static_cast<uint32_t>(mKind), true);
    }
    SceneObjectParts::PostToEntityManager(kEventScoreShown, &score);
}

} // namespace HalvornGame

/*
 * Drives a runner that keeps slightly slower than the player and pays a reward when the player
 * draws level. OnCreate loads the tuning values; StartEntrapp then places the thief and works out
 * the limits the tick relies on, so it has to run before the tick's decisions mean anything. An
 * active tick moves the body, decides about sprinting, then tests for the catch, while entity
 * events change speed, jumps and ground support in between. mCaught stops all of this until
 * kEventUncaught clears it.
 */
#include "ThiefAIComp.h"

#include <algorithm>
#include <cmath>

#include "ComponentSettings.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "FlyStarAIComp.h"
#include "GameData.h"
#include "NPRender.h"
#include "PhysicsComponent.h"
#include "PlayerManager.h"
#include "ProfileManager.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"
#include "ScoreData.h"
#include "ThiefVisualComp.h"
#include "WeightedDraw.h"

namespace HalvornGame {

namespace {

constexpr float kThiefDesignHeight = 640.0f;
// Design pixels, times the screen scale s.
constexpr float kThiefJumpHeightUnit = 288.0f;
constexpr float kThiefTopLine = 200.0f;
constexpr float kThiefCatchUpGap = 50.0f;
constexpr float kThiefRightLimit = 150.0f;
constexpr float kThiefStartFromRight = 100.0f;
// A jump target nearer than this and lower is walked to, not jumped to.
constexpr float kThiefJumpReach = 120.0f;
constexpr float kThiefJumpLead = 20.0f;
// The catch's score pop-up is larger than the other ones.
constexpr float kThiefScoreFontFactor = 1.5f;

float ThiefRenderHeight() {
    if (NPRender::sInstance != nullptr && NPRender::sInstance->GetResolutionH() != 0) {
        return static_cast<float>(NPRender::sInstance->GetResolutionH());
    }
    return kThiefDesignHeight;
}

// s: the render height over the design height.
float ThiefScreenScale() {
    return ThiefRenderHeight() / kThiefDesignHeight;
}

float ThiefPlayerSpeed() {
    return PlayerManager::self != nullptr ? PlayerManager::self->GetCurSpeed() : 0.0f;
}

Zudad::Entity* ThiefPlayer() {
    return PlayerManager::self != nullptr ? PlayerManager::self->GetCurCharactor() : nullptr;
}

// The entity's body in world coordinates; false without a physics component.
bool ThiefBodyOf(const Zudad::Entity* entity, Zudad::ORect<float>& body) {
    PhysicsComponent* physics = SceneObjectParts::Physics(entity);
    if (physics == nullptr) {
        return false;
    }
    body = physics->GetPhyCollision(false);
    return true;
}

float ThiefRectWidth(const Zudad::ORect<float>& rect) {
    return rect.right - rect.left;
}

GameData* ThiefRunData() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData() : nullptr;
}

} // namespace

const Zudad::RTTI ThiefAIComp::TYPE("ThiefAIComp", &GameObjAIComponent::TYPE);

ThiefAIComp::ThiefAIComp() {
    const float s = ThiefScreenScale();
    mJumpHeightUnit = kThiefJumpHeightUnit * s;
    mTopLine = kThiefTopLine * s;
    mCatchUpGap = kThiefCatchUpGap * s;
    SpitRequest();
}

const Zudad::RTTI* ThiefAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* ThiefAIComp::Clone() const {
    return new ThiefAIComp();
}

void ThiefAIComp::OnCreate(Json::Value* description) {
    float gravity = 0.0f;
    if (Zudad::ComponentSettings::ParseFloats(Zudad::ComponentSettings::JsonText(description, "Gravity"),
                                              &gravity, 1)) {
        // Gravity contains a length, so it grows with the screen: 1200 in the description at a
        // render height of 1280 becomes 2400. The jump factor below contains none and stays
        // unscaled.
        mGravity = gravity * ThiefScreenScale();
    }
    float factor = 0.0f;
    if (Zudad::ComponentSettings::ParseFloats(Zudad::ComponentSettings::JsonText(description, "JumpSpeed"),
                                              &factor, 1)) {
        mJumpFactor = factor;
    }
    if (const GameData* data = ThiefRunData()) {
        SetParams(data->thiefParams);
    }
}

void ThiefAIComp::SetParams(const uint32_t* params) {
    std::copy(params, params + PARAM_COUNT, mParams);
    mAttempts = 0;
}

// With a player speed of 500, a slowdown of 60 gives 440 and a sprint bonus of 200 gives 700. A
// slowdown above the player's speed makes the result negative. mCurSpeed caches it, so it must be
// refreshed whenever the sprint flag or the player's speed changes.
float ThiefAIComp::RunSpeed() const {
    const float player = ThiefPlayerSpeed();
    return mSprinting != 0 ? player + static_cast<float>(mParams[PARAM_SPRINT_BONUS])
                           : player - static_cast<float>(mParams[PARAM_SLOWDOWN]);
}

// Example for a render height of 1280, so s is 2: the thief is placed 200 pixels left of the
// screen's right edge, its jumps stop at 400, the catch-up gap is 100 and a sprint ends 300 pixels
// from the right edge.
void ThiefAIComp::StartEntrapp() {
    const float s = ThiefScreenScale();
    const float width = SceneObjectRules::RenderWidth();
    mStartX = SceneObjectRules::CameraX() + width - kThiefStartFromRight * s;
    SceneObjectParts::MoveTo(mEntity, Zudad::Vec2D<float>(mStartX, 0.0f));
    PhysicsComponent* physics = SceneObjectParts::Physics(mEntity);
    const float bodyWidth = physics != nullptr ? ThiefRectWidth(physics->GetBodyCollision()) : 0.0f;
    mWidthTerm = s * bodyWidth;
    mJumpHeightUnit = kThiefJumpHeightUnit * s;
    mTopLine = kThiefTopLine * s;
    mCatchUpGap = kThiefCatchUpGap * s;
    mRightLimit = width - kThiefRightLimit * s;
    // Cleared before RunSpeed reads it, or a thief restarted in mid-sprint would begin with the
    // sprint bonus.
    mSprinting = 0;
    mCurSpeed = RunSpeed();
    mCaught = false;
    mJumpState = JUMP_ON_GROUND;
    mVerticalSpeed = mGravity * mJumpFactor;
}

void ThiefAIComp::StartAccelcrate() {
    if (mSprinting != 0) {
        return;
    }
    SceneObjectParts::PostToEntityManager(kEventThiefSprints, nullptr);
    mSprinting = 1;
    mCurSpeed = RunSpeed();
}

bool ThiefAIComp::IsCollidable() {
    return !mCaught;
}

void ThiefAIComp::OnUpdate(float dt) {
    GameObjAIComponent::OnUpdate(dt);
    if (IsPauseUpdate() || mCaught) {
        return;
    }
    GroundJumpStep(mJumpState, mVerticalSpeed, mGravity, dt);
    Zudad::Vec2D<float> position = SceneObjectParts::Position(mEntity);
    position.x += dt * mCurSpeed;
    position.y += dt * mVerticalSpeed;
    SceneObjectParts::MoveTo(mEntity, position);
    // The sprint decision changes the speed for the next tick but moves nothing itself, so it does
    // not save a thief the player has already reached in this one.
    CheckLeftLimit();
    CheckEntrapped();
}

void ThiefAIComp::CheckLeftLimit() {
    const float cameraX = SceneObjectRules::CameraX();
    const float thiefScreenX = SceneObjectParts::Position(mEntity).x - cameraX;
    // While a sprint lasts only its end is checked, so it spends no attempts.
    if (mSprinting != 0) {
        if (thiefScreenX >= mRightLimit) {
            mSprinting = 0;
            mCurSpeed = RunSpeed();
        }
        return;
    }
    Zudad::Entity* player = ThiefPlayer();
    Zudad::ORect<float> playerBody;
    if (player == nullptr || !ThiefBodyOf(player, playerBody)) {
        return;
    }
    const float playerScreenX = SceneObjectParts::Position(player).x - cameraX;
    // Measured from the player's right side and reduced by the thief's scaled width. At s = 2 with
    // a thief body 60 wide, a thief at 590 and a player at 300 who is 80 wide give 590 - (300 + 80
    // + 120) = 90, which is under the limit of 100 and leads to a draw.
    const float gap = thiefScreenX - (playerScreenX + ThiefRectWidth(playerBody) + mWidthTerm);
    if (gap < mCatchUpGap && mAttempts < mParams[PARAM_MAX_ATTEMPTS]) {
        const double r = WeightedDraw::NextRandom();
        if (r <= static_cast<double>(mParams[PARAM_SPRINT_CHANCE]) / 100.0) {
            StartAccelcrate();
        }
        // A failed draw costs an attempt too, so the maximum bounds the draws and not just the
        // sprints.
        mAttempts += 1;
    }
}

void ThiefAIComp::CheckEntrapped() {
    Zudad::ORect<float> playerBody;
    Zudad::ORect<float> thiefBody;
    if (!ThiefBodyOf(ThiefPlayer(), playerBody) || !ThiefBodyOf(mEntity, thiefBody)) {
        return;
    }
    if (playerBody.right > thiefBody.left) {
        EntrappedThief();
    }
}

void ThiefAIComp::EntrappedThief() {
    // The touch event and the tick's own test can both report the same catch; this guard keeps the
    // reward from being given twice.
    if (mCaught) {
        return;
    }
    GameData* data = ThiefRunData();
    if (data != nullptr) {
        data->ThiefCatched(data->distance);
    }
    ThiefVisualComp* visual = SceneObjectParts::VisualOf<ThiefVisualComp>(mEntity);
    const uint32_t amount = mParams[PARAM_REWARD_AMOUNT];
    if (mParams[PARAM_REWARD_KIND] == kRewardDiamonds) {
        // Only 2, 4 and 6 diamonds have an animation; any other amount plays none.
        const int32_t action = ThiefVisualComp::DiamandActionOf(amount);
        if (visual != nullptr && action >= 0) {
            visual->PlayGetDiamandAnim(action);
        }
    } else {
        // Working on a copy leaves the shared default font at its size. The cast drops the
        // fraction: 25 becomes 37, not 37.5.
        NPFontInfo font = ScoreData::DefScorefontInfo;
        font.mSize = static_cast<int32_t>(static_cast<float>(font.mSize) * kThiefScoreFontFactor);
        ScoreData score(amount, 1.0f, SceneObjectParts::Position(mEntity), font, ScoreData::DefScorefontDraw,
                        ScoreData::DefScoreFontScale);
        if (data != nullptr) {
            data->AddScore(score, SCORE_TYPE_THIEF, 0);
        }
        SceneObjectParts::PostToEntityManager(kEventScoreShown, &score);
    }
    if (visual != nullptr) {
        visual->PlayActionAnim(ThiefVisualComp::THIEF_ACTION_CATCH, false, false);
    }
    mCaught = true;
}

// The jump is planned as a rise time t, the longer of what the distance and the height call for,
// and then turned into a launch speed. The distance uses half the run time because the way down
// takes as long as the way up: 380 pixels plus the lead of 20 at speed 400 give 0.5 seconds.
void ThiefAIComp::StartJump(const Zudad::Vec2D<float>& target) {
    const Zudad::Vec2D<float> position = SceneObjectParts::Position(mEntity);
    const float dx = target.x - position.x;
    const float dy = target.y - position.y;
    if (dx < kThiefJumpReach && dy > 0.0f) {
        return;
    }
    // A standing thief covers no gap by running: only the rise counts then.
    const float t1 = mCurSpeed > 0.0f ? 0.5f * (dx + kThiefJumpLead) / mCurSpeed : 0.0f;
    // dy is negative for a higher target. A target 144 pixels up, with a height unit of 288 and a
    // factor of 1, gives 360 / 288 = 1.25 seconds.
    const float t2 = mJumpHeightUnit > 0.0f ? mJumpFactor * (-2.5f * dy) / mJumpHeightUnit : 0.0f;
    float t = std::max(t1, t2);
    if (mGravity > 0.0f) {
        // Never past the top line; a thief already above it does not rise at all.
        const float room = std::max(0.0f, position.y - mTopLine);
        // This solves height = gravity * t * t / 2 for t. With 300 pixels of room and a gravity of
        // 2400 the limit is 0.5 seconds, so a wish for 1.25 is cut to 0.5 and the launch speed
        // becomes -1200.
        t = std::min(t, std::sqrt(2.0f * room / mGravity));
    }
    mJumpState = JUMP_RISING;
    mVerticalSpeed = -mGravity * t;
}

void ThiefAIComp::SetSupport(bool standing) {
    GroundJumpSupport(mJumpState, mVerticalSpeed, mGravity, mJumpFactor, standing);
}

// One request serves all thieves. SpitStar overwrites its position before posting, so a pointer
// kept from an earlier post would read the newest position.
TFlyStarData& ThiefAIComp::SpitRequest() {
    // The request's lists are the same every time: made once, not for every star spat.
    static TFlyStarData star = [] {
        TFlyStarData request;
        request.kinds = kSpitStarKinds;
        request.weights = kSpitStarWeights;
        return request;
    }();
    return star;
}

void ThiefAIComp::SpitStar() {
    const double r = WeightedDraw::NextRandom();
    if (r > static_cast<double>(mParams[PARAM_SPIT_RULE])) {
        return;
    }
    ThiefVisualComp* visual = SceneObjectParts::VisualOf<ThiefVisualComp>(mEntity);
    // A spit animation that is still playing is not restarted, but the star is sent all the same.
    if (visual != nullptr && !visual->IsSpitingStar()) {
        visual->PlayActionAnim(ThiefVisualComp::THIEF_ACTION_SPIT, false, false);
    }
    TFlyStarData& star = SpitRequest();
    star.position = SceneObjectParts::Position(mEntity);
    SceneObjectParts::PostToEntityManager(kEventSpawnFlyStars, &star);
}

void ThiefAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    // Handled ahead of the mCaught test, which would otherwise drop the very event that releases a
    // caught thief.
    if (event->mId == kEventUncaught) {
        mCaught = false;
        return;
    }
    if (mCaught) {
        return;
    }
    switch (event->mId) {
        case kEventTouched:
            EntrappedThief();
            break;
        case kEventStarGroupDone:
            SpitStar();
            break;
        case kEventSpeedChanged:
        case kEventSpeedCoeffChanged:
            mCurSpeed = RunSpeed();
            break;
        case kEventJumpTarget:
            if (const auto* point = static_cast<const float*>(event->mData)) {
                StartJump(Zudad::Vec2D<float>(point[0], point[1]));
            }
            break;
        case kEventSupport:
            if (const auto* standing = static_cast<const bool*>(event->mData)) {
                SetSupport(*standing);
            }
            break;
        case kEventPlayerSprints:
        case kEventPlayerSprintEnds:
            if (ThiefVisualComp* visual = SceneObjectParts::VisualOf<ThiefVisualComp>(mEntity)) {
                visual->PlaySprintAnim(event->mId == kEventPlayerSprints);
            }
            break;
        case kEventSceneShift:
            if (const auto* shift = static_cast<const float*>(event->mData)) {
                Zudad::Vec2D<float> position = SceneObjectParts::Position(mEntity);
                position.x += *shift;
                SceneObjectParts::MoveTo(mEntity, position);
            }
            break;
        default:
            break;
    }
}

} // namespace HalvornGame

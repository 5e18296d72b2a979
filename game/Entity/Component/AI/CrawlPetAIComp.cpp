/*
 * Drives a pet that follows the run on the ground and jumps at given targets. OnCreate reads the
 * design values, and Init scales them and puts the pet at its home position, so Init must run
 * before a jump is computed. OnUpdate then moves the pet by its vertical speed, while OnEvent
 * brings in support changes and jump targets. y grows downwards, so a rising pet has a negative
 * speed.
 */
#include "CrawlPetAIComp.h"

#include <algorithm>
#include <cmath>

#include "ComponentSettings.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "PlayerManager.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI CrawlPetAIComp::TYPE{"CrawlPetAIComp", &PetAIComp::TYPE};

CrawlPetAIComp::CrawlPetAIComp() = default;

const Zudad::RTTI* CrawlPetAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* CrawlPetAIComp::Clone() const {
    return new CrawlPetAIComp();
}

void CrawlPetAIComp::OnCreate(Json::Value* description) {
    PetAIComp::OnCreate(description);
    // A value that does not parse keeps the stock one.
    Zudad::ComponentSettings::ParseFloats(Zudad::ComponentSettings::JsonText(description, "Gravity"),
                                          &mDesignGravity, 1);
    Zudad::ComponentSettings::ParseFloats(Zudad::ComponentSettings::JsonText(description, "JumpSpeed"),
                                          &mJumpFactor, 1);
}

void CrawlPetAIComp::Init() {
    const float s = HeightScale();
    mJumpUnit = kJumpUnit * s;
    mGravity = mDesignGravity * s;
    mTopLine = kTopLine * s;
    const float screenX =
        GameConfig::self != nullptr ? static_cast<float>(GameConfig::self->GetRunnerScreenX()) : 0.0f;
    // The home offset follows the render width, whereas the jump values above follow the height
    // scale.
    mHomeX = RenderWidth() / kDesignWidth * kHomeX + screenX;
    SetPosition({SceneObjectRules::CameraX() + mHomeX, RenderHeight() - kGroundOffset * s});
    mJumpState = JUMP_ON_GROUND;
    mVerticalSpeed = mGravity * mJumpFactor;
}

void CrawlPetAIComp::Reset() {
    Init();
}

void CrawlPetAIComp::OnUpdate(float dt) {
    PetAIComp::OnUpdate(dt);
    if (IsPauseUpdate()) {
        return;
    }
    GroundJumpStep(mJumpState, mVerticalSpeed, mGravity, dt);
    Zudad::Vec2D<float> p = Position();
    p.y += mVerticalSpeed * dt;
    SetPosition(p);
}

void CrawlPetAIComp::OnEvent(Zudad::Event* event) {
    PetAIComp::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY || event->mData == nullptr) {
        return;
    }
    if (event->mId == kEventSupport) {
        OnSupport(*static_cast<const bool*>(event->mData));
    } else if (event->mId == kEventJumpTarget) {
        // The data must hold two floats, x then y, in the same world coordinates as Position().
        const float* target = static_cast<const float*>(event->mData);
        StartJump({target[0], target[1]});
    }
}

void CrawlPetAIComp::OnSupport(bool standing) {
    GroundJumpSupport(mJumpState, mVerticalSpeed, mGravity, mJumpFactor, standing);
}

void CrawlPetAIComp::StartJump(const Zudad::Vec2D<float>& target) {
    const Zudad::Vec2D<float> p = Position();
    const float dx = target.x - p.x;
    const float dy = target.y - p.y;
    // A target that is lower and either near or already behind needs no jump.
    if (dx < kNearTarget && dy > 0.0f) {
        return;
    }
    // Without gravity there is no jump time to compute.
    if (!(mGravity > 0.0f)) {
        // The negated test sends a NaN gravity here as well.
        return;
    }
    // The times below are times to the top of the jump. t1 is half of what the run speed needs for
    // the distance plus the margin, leaving the other half for the fall.
    const float speed = PlayerManager::self != nullptr ? PlayerManager::self->GetCurSpeed() : 0.0f;
    // A standing runner gives no horizontal reason to jump long; the height decides.
    const float t1 = speed > 0.0f ? 0.5f * (dx + kLandingMargin) / speed : 0.0f;
    // A higher target has a negative dy and so gives a positive time.
    const float t2 = mJumpFactor * (-2.5f * dy) / mJumpUnit;
    // A pet already at or above the top line does not rise at all.
    const float headroom = p.y - mTopLine;
    // The longest rise that stays below the top line: headroom 250 with gravity 2000 gives 0.5
    // seconds.
    const float t3 = headroom > 0.0f ? std::sqrt(2.0f * headroom / mGravity) : 0.0f;
    // The longer wish wins but is capped by t3: wishes of 0.3 and 0.7 with a cap of 0.5 give 0.5.
    const float t = std::min(std::max(t1, t2), t3);
    mJumpState = JUMP_RISING;
    // Gravity uses this speed up in t seconds. At gravity 2000 and t 0.5 it is -1000, a rise of
    // 250.
    mVerticalSpeed = -mGravity * t;
}

} // namespace HalvornGame

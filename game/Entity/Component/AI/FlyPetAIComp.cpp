/*
 * Bobs a pet between two heights by adding or taking a fixed step each update and turning at
 * either line. Init derives the lines, the step and the home position from the render size, and
 * Reset simply runs it again.
 */
#include "FlyPetAIComp.h"

#include "GameConfig.h"
#include "SceneObjectRules.h"

namespace HalvornGame {

const Zudad::RTTI FlyPetAIComp::TYPE{"FlyPetAIComp", &PetAIComp::TYPE};

FlyPetAIComp::FlyPetAIComp() = default;

const Zudad::RTTI* FlyPetAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* FlyPetAIComp::Clone() const {
    return new FlyPetAIComp();
}

void FlyPetAIComp::Init() {
    const float h = RenderHeight();
    mLowerHeight = kLowerShare * h;
    mUpperHeight = kUpperShare * h;
    mBobStep = kBobStep * HeightScale();
    const float screenX =
        GameConfig::self != nullptr ? static_cast<float>(GameConfig::self->GetRunnerScreenX()) : 0.0f;
    mHomeX = RenderWidth() / kDesignWidth * kHomeX + screenX;
    SetPosition({SceneObjectRules::CameraX() + mHomeX, mLowerHeight});
    mBobDirection = BOB_UP;
}

void FlyPetAIComp::Reset() {
    Init();
}

void FlyPetAIComp::OnUpdate(float dt) {
    PetAIComp::OnUpdate(dt);
    // The bob goes on while the run stands still, so the pet never freezes in mid-air.
    Zudad::Vec2D<float> p = Position();
    // Smaller y is higher. With lines at 288 and 208.8 and a step of 1.5, 53 updates bring y to
    // 208.5; the next sets it to 208.8 and turns the pet, so an overshoot never builds up.
    if (mBobDirection == BOB_UP) {
        if (p.y > mUpperHeight) {
            p.y -= mBobStep;
        } else {
            p.y = mUpperHeight;
            mBobDirection = BOB_DOWN;
        }
    } else {
        if (p.y < mLowerHeight) {
            p.y += mBobStep;
        } else {
            p.y = mLowerHeight;
            mBobDirection = BOB_UP;
        }
    }
    SetPosition(p);
}

} // namespace HalvornGame

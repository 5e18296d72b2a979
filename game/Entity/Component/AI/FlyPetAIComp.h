/*
 * Declares a pet whose lines, step and direction are worked out by Init, which has to run before
 * the bob means anything because the heights and step start at zero.
 */
#pragma once

#include <cstdint>

#include "PetAIComp.h"

namespace HalvornGame {

// A pet that flies at a fixed height and bobs between two lines, a fixed step per update.
class FlyPetAIComp : public PetAIComp {
public:
    static const Zudad::RTTI TYPE;
    // Shares of the render height, counted from the top: at a height of 1000 the pet moves between
    // y 400 and y 290.
    static constexpr float kLowerShare = 0.40f;
    static constexpr float kUpperShare = 0.29f;
    // Multiplied by the height scale in Init.
    static constexpr float kBobStep = 1.5f;
    static constexpr float kHomeX = 200.0f;

    enum BobDirection : uint32_t {
        BOB_UP = 1,
        BOB_DOWN = 2,
    };

    FlyPetAIComp();

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnUpdate(float dt) override;
    PetActionType GetPetType() const override { return PET_ACTION_FLY; }
    void Reset() override;

    void Init();

    float GetLowerHeight() const { return mLowerHeight; }
    float GetUpperHeight() const { return mUpperHeight; }
    float GetBobStep() const { return mBobStep; }
    uint32_t GetBobDirection() const { return mBobDirection; }

private:
    float mLowerHeight = 0.0f;
    float mUpperHeight = 0.0f;
    float mBobStep = 0.0f;
    uint32_t mBobDirection = BOB_UP;
};

} // namespace HalvornGame

#pragma once

#include <cstdint>

#include "BreakableAIComp.h"

namespace HalvornGame {

// An ice awl: hidden until the character comes within its appear distance, then it pops up with
// a sound and stays, deadly, until broken or passed. It is collidable whenever it is not broken,
// shown or not.
class IceAwlAIComp : public BreakableAIComp {
public:
    static const Zudad::RTTI TYPE;
    static constexpr float kDefaultAppearDistance = 700.0f;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using BreakableAIComp::OnCreate;
    // "AppearDistance": design pixels (unsigned), times the global scale; missing gives 0.
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    void OnUpdate(float dt) override;

    float GetAppearDistance() const { return mAppearDistance; }
    bool HasAppeared() const { return mAppeared != 0; }

private:
    // Hidden again, ready for its next placement.
    void Hide();

    float mAppearDistance = kDefaultAppearDistance;
    uint8_t mAppeared = 0;
};

} // namespace HalvornGame

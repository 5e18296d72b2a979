#pragma once

#include <cstdint>

#include "GameObjAIComponent.h"

namespace HalvornGame {

// The springboard. A sprint of request kind 1 ends with 5/136 to every AI component: each live
// springboard shows its break and stays out of collisions for the rest of its life.
class StrategemAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kEventSprintEnded = 136;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnRemove(bool destroy) override;
    bool IsCollidable() override;

    bool IsUsed() const { return mUsed != 0; }

private:
    uint8_t mUsed = 0;
};

} // namespace HalvornGame

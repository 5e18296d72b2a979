#pragma once

#include <cstdint>

#include "GameObjAIComponent.h"

namespace HalvornGame {

// A box: solid until the runner climbs over it (id 332 of any category, sent by the runner to the
// box it climbs), then passable for the rest of its current life.
class BoxAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kEventClimbed = 332;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnRemove(bool destroy) override;
    bool IsCollidable() override;

private:
    uint8_t mClimbed = 0;
};

} // namespace HalvornGame

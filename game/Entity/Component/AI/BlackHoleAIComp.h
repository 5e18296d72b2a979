#pragma once

#include <cstdint>

#include "GameObjAIComponent.h"

namespace HalvornGame {

// A black hole: the first contact the collision service reports (10/112) asks for the black-hole
// level (10/419 to the entity manager); it stays out of collisions until the run restarts (10/91)
// or the hole is placed again.
class BlackHoleAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kEventRunRetried = 91;
    static constexpr int32_t kEventContact = 112;
    static constexpr int32_t kEventEnterBlackHole = 419;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    bool IsCollidable() override;

    bool IsEntered() const { return mEntered != 0; }

private:
    uint8_t mEntered = 0;
};

} // namespace HalvornGame

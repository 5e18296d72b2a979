#pragma once

#include "IAComponent.h"

namespace HalvornGame {

// Hands the runner's touches to its AI: a touch down (2/1) and a touch up (2/2), with the touch's
// x and id; the AI decides by the x which control area was touched. Switched off while the runner
// is hurt.
class PlayerInterActionComp : public Zudad::IAComponent {
public:
    static const Zudad::RTTI TYPE;

    PlayerInterActionComp() = default;

    // Category 2 goes to the AI only; the rest keeps the base's bookkeeping (rectangle, depth).
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;

    void SetEnable(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }

private:
    bool mEnabled = true;
};

} // namespace HalvornGame

#pragma once

#include <cstdint>

#include "GameObjAIComponent.h"

namespace HalvornGame {

// A cloud ladder over a gap: neither seen nor solid until the cloud-ladder power-up (or a screen
// clear) calls the ladders, and then only those that begin within a screen and a bit ahead.
class CloudLadderAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    // The call, matched on its id whatever its category.
    static constexpr int32_t kEventCall = 121;
    // How far past the right screen edge a ladder may begin and still answer a call (unscaled).
    static constexpr float kCallReach = 300.0f;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    bool IsCollidable() override;

    // Stores the flag and shows or hides the ladder's visual with it.
    void SetUse(bool use);
    bool IsInUse() const { return mInUse != 0; }

private:
    uint8_t mInUse = 0;
};

} // namespace HalvornGame

#pragma once

#include <cstdint>

#include "GameObjAIComponent.h"

namespace HalvornGame {

// Base of the scene objects that a screen clear breaks (clouds, ice awls, glue, pipelines): once
// broken an object stays where it is, shows its break and stops colliding until the course
// streamer recycles it.
class BreakableAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    // The screen clear, matched on its id whatever its category.
    static constexpr int32_t kEventScreenClear = 120;

    // The pause events first; then a screen clear breaks the object when its body overlaps the
    // cleared strip. A broken object ignores further clears.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;

    bool IsCollidable() override;
    // Plays the entity's break through its BreakableVisualComp.
    virtual void OnBreak();

    bool IsBroken() const { return mBroken != 0; }

protected:
    uint8_t mBroken = 0;
};

} // namespace HalvornGame

#pragma once

#include "AIComponent.h"

namespace HalvornGame {

// Base of the run's scene-object, character, camera and course AI components: a pause flag that
// the run-control events switch, and the collidable query the physics rectangles consult.
// Every derived OnUpdate runs the framework's OnUpdate first, then returns at once while
// IsPauseUpdate() is true; the flag does not stop event handling.
class GameObjAIComponent : public Zudad::AIComponent {
public:
    static const Zudad::RTTI TYPE;
    // Run-control events (category 5) that pause and resume the run's AI.
    static constexpr int32_t kCategoryRunControl = 5;
    static constexpr int32_t kEventPause = 107;
    static constexpr int32_t kEventResume = 108;

    // Only 5/107 and 5/108 are looked at; the framework's enable events are not handled here.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;

    // Whether the object currently takes part in collisions; scene objects override it.
    virtual bool IsCollidable();
    virtual bool IsPauseUpdate();

protected:
    bool mPaused = false;
};

} // namespace HalvornGame

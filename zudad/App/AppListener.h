#pragma once

#include <cstdint>

#include "AllocObject.h"

namespace Zudad {

// The application's side of the frame: manager creation and release, prototype registration,
// start and end, and hooks before and after every phase. Every hook of this base does nothing.
class AppListener : public AllocObject<StdAlloc> {
public:
    virtual ~AppListener() = default;

    virtual void OnCreateManagers() {}
    virtual void OnReleaseManagers() {}
    virtual void OnInitialize() {}
    virtual void OnDestroy() {}
    virtual void OnRegisterComponentPrototype() {}

    virtual void BeforeUpdateInput(float dt) { (void)dt; }
    virtual void AfterUpdateInput(float dt) { (void)dt; }
    virtual void BeforeUpdateAI(float dt) { (void)dt; }
    virtual void AfterUpdateAI(float dt) { (void)dt; }
    // The physics hooks get the fixed step, once per step run in the frame.
    virtual void BeforeUpdatePhys(float step) { (void)step; }
    virtual void AfterUpdatePhys(float step) { (void)step; }
    virtual void BeforeUpdateTransform(float dt) { (void)dt; }
    virtual void AfterUpdateTransform(float dt) { (void)dt; }
    virtual void BeforeUpdateDisplay(float dt) { (void)dt; }
    virtual void AfterUpdateDisplay(float dt) { (void)dt; }
    virtual void BeforeUpdateHUD(float dt) { (void)dt; }
    virtual void AfterUpdateHUD(float dt) { (void)dt; }

    virtual void BeforeDisplay() {}
    virtual void AfterDisplay() {}
    virtual void BeforeHUD() {}
    virtual void AfterHUD() {}

    // Answering true keeps the touch away from the framework's interaction manager.
    virtual bool BeforeProcessInput(uint16_t type, uint32_t id, int16_t x, int16_t y, int16_t previousX,
                                    int16_t previousY) {
        (void)type, (void)id, (void)x, (void)y, (void)previousX, (void)previousY;
        return false;
    }
    virtual void AfterProcessInput(uint16_t type, uint32_t id, int16_t x, int16_t y, int16_t previousX,
                                   int16_t previousY) {
        (void)type, (void)id, (void)x, (void)y, (void)previousX, (void)previousY;
    }

    virtual bool IsAppEnd() { return false; }

    // While set, the framework skips its input, AI and physics managers; every hook still runs.
    bool IsPaused() const { return mPaused; }

protected:
    bool mPaused = false;
};

} // namespace Zudad

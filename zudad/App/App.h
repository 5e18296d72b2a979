#pragma once

#include <cstdint>

#include "Singleton.h"

namespace Zudad {

class AppListener;

// The framework application: creates the framework managers and runs the frame order (input,
// AI, fixed-step physics, transform, display, HUD, entity clean-up) between its listener's hooks.
class App : public Singleton<App> {
public:
    App();
    // Tears the framework down (Destroy).
    virtual ~App();

    // Stores the listener and the fixed physics step (seconds), creates the managers, reads the
    // entity templates (JSON when json is set), registers the built-in prototypes, then calls the
    // listener's OnCreateManagers, OnRegisterComponentPrototype and OnInitialize.
    void Initialize(AppListener* listener, bool json, float physStep);
    // Has a helper thread parse the JSON entity templates while the start goes on, for the next
    // Initialize with json set.
    static void ParseTemplatesAhead();
    // One frame of updates; returns the listener's IsAppEnd.
    bool Update(float dt);
    // One frame of drawing hooks.
    void Display();
    // One touch: type 0 down, 1 move, 2 up; coordinates in render pixels.
    void ProcessInput(uint16_t type, uint32_t id, int16_t x, int16_t y, int16_t previousX, int16_t previousY);
    // Releases the managers in the reverse order of their creation; safe to call more than once.
    void Destroy();

    AppListener* GetListener() const { return mListener; }
    float GetPhysAccumulator() const { return mPhysAccumulator; }
    float GetPhysStep() const { return mPhysStep; }

private:
    bool Paused() const;

    AppListener* mListener = nullptr;
    float mPhysAccumulator = 0.0f;
    float mPhysStep = 0.0f;
};

} // namespace Zudad

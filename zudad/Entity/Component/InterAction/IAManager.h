#pragma once

#include <cstdint>

#include "Singleton.h"
#include "Vec2D.h"

namespace Zudad {

// Manager of the interaction components (family 5): tracks touches from down to up and turns
// them into input events for the components, front to back.
class IAManager : public Singleton<IAManager> {
public:
    // Touches handed in since creation, by kind; the input-routing checks read them.
    struct InputCounts {
        uint32_t down = 0;
        uint32_t move = 0;
        uint32_t up = 0;
    };

    virtual ~IAManager() = default;

    // Ages click records, re-sorts the delivery order and updates the components.
    void Update(float dt);

    // One touch (id, current point, previous point), in render pixels; while paused the touch is
    // tracked but no event is sent.
    void OnMouseDown(int32_t id, const Vec2D<int32_t>& current, const Vec2D<int32_t>& previous, bool paused);
    void OnMouseMove(int32_t id, const Vec2D<int32_t>& current, const Vec2D<int32_t>& previous, bool paused);
    void OnMouseUp(int32_t id, const Vec2D<int32_t>& current, const Vec2D<int32_t>& previous, bool paused);

    uint32_t GetUpdateCount() const { return mUpdateCount; }
    const InputCounts& GetInputCounts() const { return mInputCounts; }

private:
    uint32_t mUpdateCount = 0;
    InputCounts mInputCounts;
};

} // namespace Zudad

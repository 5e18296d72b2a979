#pragma once

#include <cstdint>

#include "Singleton.h"

namespace Zudad {

// Manager of the visual components (family 1).
class VisualManager : public Singleton<VisualManager> {
public:
    virtual ~VisualManager() = default;

    // Updates each registered component whose entity is live, in ascending entity id.
    void Update(float dt);
    // The framework draws nothing here; the game draws in its display hooks.
    void Display();
    // Update passes run since creation; the frame-order checks read it.
    uint32_t GetUpdateCount() const { return mUpdateCount; }

private:
    uint32_t mUpdateCount = 0;
};

} // namespace Zudad

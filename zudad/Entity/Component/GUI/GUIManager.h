#pragma once

#include <cstdint>

#include "Singleton.h"

namespace Zudad {

// Manager of the GUI components (family 6).
class GUIManager : public Singleton<GUIManager> {
public:
    virtual ~GUIManager() = default;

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

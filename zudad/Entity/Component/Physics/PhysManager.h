#pragma once

#include <cstdint>

#include "Singleton.h"

namespace Zudad {

// Manager of the physics components (family 4).
class PhysManager : public Singleton<PhysManager> {
public:
    virtual ~PhysManager() = default;

    // Updates each registered component whose entity is live, in ascending entity id.
    void Update(float dt);
    // Update passes run since creation; the frame-order checks read it.
    uint32_t GetUpdateCount() const { return mUpdateCount; }

private:
    uint32_t mUpdateCount = 0;
};

} // namespace Zudad

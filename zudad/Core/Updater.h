#pragma once

#include "AllocObject.h"

namespace Zudad {

// Anything advanced once per frame with the frame's dt in seconds.
class Updater : public AllocObject<StdAlloc> {
public:
    virtual ~Updater() = default;
    virtual void Update(float dt) = 0;
};

} // namespace Zudad

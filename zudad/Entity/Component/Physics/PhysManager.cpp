#include "PhysManager.h"

namespace Zudad {

void PhysManager::Update(float dt) {
    (void)dt;
    ++mUpdateCount;
    // TODO(PhysComponent): OnUpdate(dt) of each registered component whose entity is live.
}

} // namespace Zudad

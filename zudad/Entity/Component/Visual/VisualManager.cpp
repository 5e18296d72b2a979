#include "VisualManager.h"

namespace Zudad {

void VisualManager::Update(float dt) {
    (void)dt;
    ++mUpdateCount;
    // TODO(VisualComponent): OnUpdate(dt) of each registered component whose entity is live.
}

void VisualManager::Display() {}

} // namespace Zudad

#include "TransformManager.h"

namespace Zudad {

void TransformManager::Update(float dt) {
    (void)dt;
    ++mUpdateCount;
    // TODO(TransformComponent): OnUpdate(dt) of each registered component whose entity is live.
}

} // namespace Zudad

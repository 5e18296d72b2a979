#include "GUIManager.h"

namespace Zudad {

void GUIManager::Update(float dt) {
    (void)dt;
    ++mUpdateCount;
    // TODO(GUIComponent): OnUpdate(dt) of each registered component whose entity is live.
}

void GUIManager::Display() {}

} // namespace Zudad

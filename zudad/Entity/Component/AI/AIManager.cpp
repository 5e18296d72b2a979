#include "AIManager.h"

#include "Event.h"

namespace Zudad {

AIManager::~AIManager() = default;

void AIManager::Update(float dt) {
    (void)dt;
    ++mUpdateCount;
    // TODO(AIComponent): OnUpdate(dt) of each registered component whose entity is live.
}

void AIManager::OnEvent(Event* event) {
    if (event == nullptr) {
        return;
    }
    ++mEventCount;
    // TODO(AIComponent): DispatchEventToComponent for each component while mContinue stays set.
}

} // namespace Zudad

#include "TransformManager.h"

namespace Zudad {

TransformManager::TransformManager() : ComponentManager<TransformComponent>(kFamilyTransform) {}

TransformManager::~TransformManager() = default;

void TransformManager::ForgetComponent(uint32_t entityId, const TransformComponent* component) {
    auto it = mComponents.find(entityId);
    if (it != mComponents.end() && it->second == component) {
        // The node stays for the next registration, as RemoveComponent's do: course objects
        // leave and rejoin all run long.
        mNodes.Erase(mComponents, it);
    }
}

} // namespace Zudad

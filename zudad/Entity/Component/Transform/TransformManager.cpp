#include "TransformManager.h"

namespace Zudad {

TransformManager::TransformManager() : ComponentManager<TransformComponent>(kFamilyTransform) {}

TransformManager::~TransformManager() = default;

void TransformManager::ForgetComponent(uint32_t entityId, const TransformComponent* component) {
    auto it = mComponents.find(entityId);
    if (it != mComponents.end() && it->second == component) {
        mComponents.erase(it);
    }
}

} // namespace Zudad

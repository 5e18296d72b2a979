#pragma once

#include <cstdint>

#include "ComponentManager.h"
#include "Singleton.h"
#include "TransformComponent.h"

namespace Zudad {

// Keeps the transform components (family 2) by entity id and updates those of live entities
// once per frame.
class TransformManager : public ComponentManager<TransformComponent>, public Singleton<TransformManager> {
public:
    TransformManager();
    ~TransformManager() override;

    // Forgets whatever is registered under entityId when it is this component; for components
    // whose entity is already gone.
    void ForgetComponent(uint32_t entityId, const TransformComponent* component);
};

} // namespace Zudad

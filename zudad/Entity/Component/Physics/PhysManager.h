#pragma once

#include "ComponentManager.h"
#include "PhysComponent.h"
#include "Singleton.h"

namespace Zudad {

// Manager of the physics components (family 4), updated at the fixed physics step. Update (inherited) runs
// OnUpdate of the components of live entities in ascending entity id.
class PhysManager : public ComponentManager<PhysComponent>, public Singleton<PhysManager> {
public:
    PhysManager();
    ~PhysManager() override;
};

} // namespace Zudad

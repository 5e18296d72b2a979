/*
 * Binds the inherited component manager to the physics family, adding no behaviour.
 */
#include "PhysManager.h"

namespace Zudad {

PhysManager::PhysManager() : ComponentManager<PhysComponent>(kFamilyPhys) {}

PhysManager::~PhysManager() = default;

} // namespace Zudad

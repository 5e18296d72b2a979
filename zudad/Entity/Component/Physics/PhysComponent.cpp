/*
 * Ties a component's registration with PhysManager to finalising and release, skipping either step
 * when the manager singleton is null.
 */
#include "PhysComponent.h"

#include "PhysManager.h"

namespace Zudad {

const RTTI PhysComponent::TYPE("PhysComponent", &Component::TYPE);

const RTTI* PhysComponent::GetRTTI() const {
    return &TYPE;
}

// No settings need carrying over, so the copy is simply a new component.
Component* PhysComponent::Clone() const {
    return new PhysComponent();
}

void PhysComponent::OnFinalize() {
    if (PhysManager::self != nullptr) {
        PhysManager::self->AddComponent(this);
    }
}

void PhysComponent::OnRelease() {
    if (PhysManager::self != nullptr) {
        PhysManager::self->RemoveComponent(this);
    }
}

int32_t PhysComponent::GetFamily() const {
    return kFamilyPhys;
}

} // namespace Zudad

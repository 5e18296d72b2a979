/*
 * Enrols a visual component with VisualManager when it is finalised and takes it out again on
 * release; both steps are skipped while no manager instance exists, and Clone returns a fresh
 * default component.
 */
#include "VisualComponent.h"

#include "VisualManager.h"

namespace Zudad {

const RTTI VisualComponent::TYPE("VisualComponent", &Component::TYPE);

const RTTI* VisualComponent::GetRTTI() const {
    return &TYPE;
}

Component* VisualComponent::Clone() const {
    return new VisualComponent();
}

void VisualComponent::OnFinalize() {
    if (VisualManager::self != nullptr) {
        VisualManager::self->AddComponent(this);
    }
}

void VisualComponent::OnRelease() {
    if (VisualManager::self != nullptr) {
        VisualManager::self->RemoveComponent(this);
    }
}

int32_t VisualComponent::GetFamily() const {
    return kFamilyVisual;
}

} // namespace Zudad

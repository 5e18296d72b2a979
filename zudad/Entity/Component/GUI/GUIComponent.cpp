/*
 * Connects the GUI components to their manager: an entity going live registers its component there
 * and its release takes it out again, and both steps do nothing while no manager exists.
 */
#include "GUIComponent.h"

#include "GUIManager.h"

namespace Zudad {

const RTTI GUIComponent::TYPE("GUIComponent", &Component::TYPE);

const RTTI* GUIComponent::GetRTTI() const {
    return &TYPE;
}

Component* GUIComponent::Clone() const {
    return new GUIComponent();
}

void GUIComponent::OnFinalize() {
    if (GUIManager::self != nullptr) {
        GUIManager::self->AddComponent(this);
    }
}

void GUIComponent::OnRelease() {
    if (GUIManager::self != nullptr) {
        GUIManager::self->RemoveComponent(this);
    }
}

int32_t GUIComponent::GetFamily() const {
    return kFamilyGUI;
}

} // namespace Zudad

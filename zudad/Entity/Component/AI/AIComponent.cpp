/*
 * Ties a behaviour component to AIManager: finalizing adds it, releasing removes it, and in
 * between category 10 events switch its enabled flag. Both steps are skipped when no manager
 * exists, so a component can go through its life without one.
 */
#include "AIComponent.h"

#include "AIManager.h"
#include "Event.h"

namespace Zudad {

// Only the parent's address is taken, so the order in which static records of different files are
// constructed does not matter here.
const RTTI AIComponent::TYPE("AIComponent", &Component::TYPE);

void AIComponent::OnEvent(Event* event) {
    if (event == nullptr || event->mCategory != 10) {
        return;
    }
    if (event->mId == kEventEnable) {
        mEnabled = true;
    } else if (event->mId == kEventDisable) {
        // Other ids in the category fall through and leave the flag as it was.
        mEnabled = false;
    }
}

const RTTI* AIComponent::GetRTTI() const {
    return &TYPE;
}

Component* AIComponent::Clone() const {
    return new AIComponent();
}

void AIComponent::OnFinalize() {
    if (AIManager::self != nullptr) {
        AIManager::self->AddComponent(this);
    }
}

void AIComponent::OnRelease() {
    if (AIManager::self != nullptr) {
        AIManager::self->RemoveComponent(this);
    }
}

int32_t AIComponent::GetFamily() const {
    return kFamilyAI;
}

} // namespace Zudad

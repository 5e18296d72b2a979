/*
 * Gives the component hooks neutral defaults, so a subclass overrides just the ones it needs, and
 * roots the chain of type records that DynamicCast searches.
 */
#include "Component.h"

namespace Zudad {

const RTTI Component::TYPE("Component", nullptr);

Component::~Component() = default;

void Component::OnEvent(Event* event) {
    (void)event;
}

// A subclass that does not override this reports its parent's record and cannot be told apart from
// it by DynamicCast.
const RTTI* Component::GetRTTI() const {
    return &TYPE;
}

void Component::OnCreate(Json::Value* description) {
    (void)description;
}

void Component::OnCreate(TiXmlNode* description) {
    (void)description;
}

void Component::OnAttached() {}

void Component::OnFinalize() {}

void Component::OnRemove(bool destroy) {
    (void)destroy;
}

void Component::OnRelease() {}

void Component::OnDetached() {}

void Component::OnDestroy() {}

void Component::OnUpdate(float dt) {
    (void)dt;
}

bool Component::OnUpdateData(TiXmlNode* description) {
    (void)description;
    // True by default, so a component that ignores the data does not report failure.
    return true;
}

Component* Component::DynamicCast(const RTTI* rtti, Component* component) {
    if (component == nullptr || rtti == nullptr) {
        return nullptr;
    }
    // Asks the object's own record, so a SimpleSpawner passes for AIComponent::TYPE. The pointer
    // comes back as Component, and converting it further is left to the caller.
    return component->GetRTTI()->IsKindOf(rtti) ? component : nullptr;
}

} // namespace Zudad

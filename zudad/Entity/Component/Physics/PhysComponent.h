#pragma once

#include "Component.h"

namespace Zudad {

// Base of the physics components: registered with PhysManager from the moment its entity goes
// live until the entity is released. Has no settings of its own.
class PhysComponent : public Component {
public:
    static const RTTI TYPE;

    const RTTI* GetRTTI() const override;
    Component* Clone() const override;
    void OnFinalize() override;
    void OnRelease() override;
    int32_t GetFamily() const override;
};

} // namespace Zudad

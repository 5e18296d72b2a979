#pragma once

#include "Component.h"

namespace Zudad {

// Base of the behaviour components (family 3). The entity events 10/3 and 10/4 switch its enabled
// flag on and off; the base does not look at the flag, its subclasses do.
class AIComponent : public Component {
public:
    static const RTTI TYPE;
    // Entity events (category 10) that enable and disable AI components.
    static constexpr int32_t kEventEnable = 3;
    static constexpr int32_t kEventDisable = 4;

    void OnEvent(Event* event) override;
    const RTTI* GetRTTI() const override;
    // A new component with the flag cleared.
    Component* Clone() const override;
    // Registers with AIManager (its id map and the group of its class).
    void OnFinalize() override;
    void OnRelease() override;
    int32_t GetFamily() const override;

    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }

protected:
    bool mEnabled = false;
};

} // namespace Zudad

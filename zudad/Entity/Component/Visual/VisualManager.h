#pragma once

#include "ComponentManager.h"
#include "Singleton.h"
#include "VisualComponent.h"

namespace Zudad {

// Manager of the visual components (family 1): the sprites and effects an entity shows. Update (inherited)
// runs OnUpdate of the components of live entities in ascending entity id.
class VisualManager : public ComponentManager<VisualComponent>, public Singleton<VisualManager> {
public:
    VisualManager();
    ~VisualManager() override;
    // The framework draws nothing here; the game draws in its display hooks.
    void Display();
};

} // namespace Zudad

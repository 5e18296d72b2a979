#pragma once

#include "ComponentManager.h"
#include "GUIComponent.h"
#include "Singleton.h"

namespace Zudad {

// Manager of the GUI components (family 6): the controls of the pages and the HUD. Update (inherited) runs
// OnUpdate of the components of live entities in ascending entity id.
class GUIManager : public ComponentManager<GUIComponent>, public Singleton<GUIManager> {
public:
    GUIManager();
    ~GUIManager() override;
    // The framework draws nothing here; the game draws in its display hooks.
    void Display();
};

} // namespace Zudad

/*
 * Sets up the manager so that the entity event observer sees its direct deliveries.
 */
#include "GUIManager.h"

namespace Zudad {

GUIManager::GUIManager() : ComponentManager<GUIComponent>(kFamilyGUI) {
    mObserved = true;
}

GUIManager::~GUIManager() = default;

void GUIManager::Display() {}

} // namespace Zudad

#include "GUIManager.h"

namespace Zudad {

GUIManager::GUIManager() : ComponentManager<GUIComponent>(kFamilyGUI) {}

GUIManager::~GUIManager() = default;

void GUIManager::Display() {}

} // namespace Zudad

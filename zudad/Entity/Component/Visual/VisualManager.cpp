/*
 * Ties the shared component manager to the visual family, with an empty Display.
 */
#include "VisualManager.h"

namespace Zudad {

VisualManager::VisualManager() : ComponentManager<VisualComponent>(kFamilyVisual) {}

VisualManager::~VisualManager() = default;

void VisualManager::Display() {}

} // namespace Zudad

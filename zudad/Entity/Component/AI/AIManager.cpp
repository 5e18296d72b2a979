#include "AIManager.h"

namespace Zudad {

AIManager::AIManager() : GroupCompManager<AIComponent>(kFamilyAI) {}

AIManager::~AIManager() = default;

} // namespace Zudad

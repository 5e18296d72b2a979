/*
 * Binds the grouped manager to the AI family and marks it observed on construction.
 */
#include "AIManager.h"

namespace Zudad {

AIManager::AIManager() : GroupCompManager<AIComponent>(kFamilyAI) {
    mObserved = true;
}

AIManager::~AIManager() = default;

} // namespace Zudad

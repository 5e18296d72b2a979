#pragma once

#include "AIComponent.h"
#include "GroupCompManager.h"
#include "Singleton.h"

namespace Zudad {

// Manager of the behaviour components (family 3), grouped by class so that the game can address
// every component of one kind (OnGroupEvent). Run-control events (category 5) are sent to it.
class AIManager : public GroupCompManager<AIComponent>, public Singleton<AIManager> {
public:
    AIManager();
    ~AIManager() override;
};

} // namespace Zudad

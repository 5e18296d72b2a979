#pragma once

#include <cstdint>

#include "EventListener.h"
#include "Singleton.h"

namespace Zudad {

// Manager of the AI components (family 3); run-control events (category 5) are sent to it.
class AIManager : public EventListener, public Singleton<AIManager> {
public:
    ~AIManager() override;

    // Updates each registered component whose entity is live, in ascending entity id.
    void Update(float dt);
    // Hands the event to the registered AI components in ascending entity id.
    void OnEvent(Event* event) override;

    // Update passes run and events received since creation; the frame-order checks read them.
    uint32_t GetUpdateCount() const { return mUpdateCount; }
    uint32_t GetEventCount() const { return mEventCount; }

private:
    uint32_t mUpdateCount = 0;
    uint32_t mEventCount = 0;
};

} // namespace Zudad

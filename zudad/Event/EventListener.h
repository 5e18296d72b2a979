#pragma once

#include "AllocObject.h"

namespace Zudad {

class Event;

// Receiver of events. Delivery is always a direct call of OnEvent on the sender's stack; there
// is no queue.
class EventListener : public AllocObject<StdAlloc> {
public:
    virtual ~EventListener() = default;
    virtual void OnEvent(Event* event) = 0;
};

} // namespace Zudad

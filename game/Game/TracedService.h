#pragma once

#include <string>

#include "ServiceTrace.h"
#include "Singleton.h"

namespace HalvornGame {

// Base of a game service that marks its creation and deletion, so that the start-up and
// shut-down order stays checked.
class TracedService {
protected:
    explicit TracedService(const char* name) : mName(name) { ServiceTrace::Note("+" + mName); }
    virtual ~TracedService() { ServiceTrace::Note("-" + mName); }

private:
    std::string mName;
};

} // namespace HalvornGame


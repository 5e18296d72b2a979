#pragma once

#include <string>

#include "ServiceTrace.h"
#include "Singleton.h"

namespace HalvornGame {

// Base of a game service whose work arrives with its own subsystem: it marks the service's
// creation and deletion, so the start-up and shut-down order stays checked.
class TracedService {
protected:
    explicit TracedService(const char* name) : mName(name) { ServiceTrace::Note("+" + mName); }
    virtual ~TracedService() { ServiceTrace::Note("-" + mName); }

private:
    std::string mName;
};

} // namespace HalvornGame

// A service with nothing to do yet but to exist in its place in the order.
#define HALVORN_SERVICE_STANDIN(ClassName)                                                                   \
    class ClassName : public Zudad::Singleton<ClassName>, private TracedService {                            \
    public:                                                                                                  \
        ClassName() : TracedService(#ClassName) {}                                                           \
    }

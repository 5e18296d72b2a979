#pragma once

#include "ServiceTrace.h"
#include "Singleton.h"

// A game service whose work arrives with its own subsystem. Until then it is a singleton that
// marks its creation and deletion, so the start-up and shut-down order stays checked. Extra
// members, if any, follow.
#define HALVORN_SERVICE_STANDIN(ClassName, ...)                                                              \
    class ClassName : public Zudad::Singleton<ClassName> {                                                   \
    public:                                                                                                  \
        ClassName() { ServiceTrace::Note("+" #ClassName); }                                                  \
        virtual ~ClassName() { ServiceTrace::Note("-" #ClassName); }                                         \
        __VA_ARGS__                                                                                          \
    }

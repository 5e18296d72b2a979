#pragma once

#include <cstdint>
#include <memory>

#include "AnaObject.h"

/// Applies the strategies of one answer command (300 common, 301 event, 302 crash, 303 speed),
/// wherever they arrive: alone or as an entry of a mix answer.
class AnaStrategyProcesser {
public:
    virtual ~AnaStrategyProcesser() = default;
    /// The answer command it handles.
    virtual int32_t getProcesserKey() const = 0;
    /// Applies the answer object; false when it was not applied.
    virtual bool processStrategy(const std::shared_ptr<AnaObject>& strategy) = 0;
};

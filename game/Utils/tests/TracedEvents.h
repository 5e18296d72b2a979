#pragma once

// What the in-memory event trace caught, for tests that let the trace hear the events.

#include <cstddef>
#include <string>

#include "EventTrace.h"

namespace tracetest {

// How many deliveries of event ("category/id") the trace caught since it started; a receiver
// counts only those taken by an entity whose name begins with it.
inline size_t TracedCount(const std::string& event, const std::string& receiver = "") {
    size_t n = 0;
    for (const std::string& line : HalvornGame::EventTrace::CapturedLines()) {
        n += line.find(" " + event + " " + receiver) != std::string::npos ? 1 : 0;
    }
    return n;
}

} // namespace tracetest

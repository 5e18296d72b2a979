#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testpeers {

/// One event record as the analytics server reads it from an upload.
struct AnalyticsPeerEvent {
    std::string apn;
    std::string srcIp;
    std::string eventName;
    int64_t isSuccess = 1;
    int64_t packageSize = 0;
    int64_t elapse = 0;
    std::string eventValue;
    int64_t eventTime = 0;
    int64_t eventType = 0;
};

/// The records of an event upload's buffer (commands 1 and 11): a list of record structs at tag
/// 0, each with apn, srcIp, name, success, size, elapse, value and time at tags 0 to 7 (all
/// required) and the type at tag 8 (optional). Throws std::runtime_error on anything else.
std::vector<AnalyticsPeerEvent> DecodeAnalyticsPeerEvents(const std::string& buffer);

} // namespace testpeers

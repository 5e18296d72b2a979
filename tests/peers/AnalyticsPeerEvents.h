#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testpeers {

struct AnalyticsPeerRequest;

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

/// A mixed buffer (upload 207, answers 304 and 305): map<int32, bytes> at tag 0, each value the
/// bytes of one package or answer object. Values sent as a list of int8 read the same. Throws
/// std::runtime_error on anything else.
std::map<int64_t, std::string> DecodeAnalyticsPeerMix(const std::string& buffer);
/// The mixed buffer of entries, keys in ascending order.
std::string BuildAnalyticsPeerMix(const std::map<int64_t, std::string>& entries);

/// The event records a request carries: the buffer of commands 1 and 11, entry 1 of a 207 mix
/// (an empty list when the mix has none); other commands carry none. Throws std::runtime_error
/// when the buffer does not read.
std::vector<AnalyticsPeerEvent> AnalyticsPeerUploadEvents(const AnalyticsPeerRequest& request);

/// The event strategy the server answers with (301, alone or inside a 304 mix).
struct AnalyticsPeerEventStrategy {
    int32_t maxSize = 50;
    int32_t realDelay = 1;
    int32_t realMax = 10;
};

/// The strategy as a bare struct: maxSize, realDelay and realMax at tags 0 to 2, no value map.
std::string BuildAnalyticsPeerEventStrategy(const AnalyticsPeerEventStrategy& strategy);

} // namespace testpeers

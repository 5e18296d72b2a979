#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testpeers {

struct AnalyticsPeerRequest;

/// One IP target the server names: a TCP connection, with the echo exchange when protocolType is 1.
struct AnalyticsPeerSpeedIpTarget {
    std::string ip;
    int32_t port = 0;
    int32_t protocolType = 0;
};

/// The speed target set (answer 303).
struct AnalyticsPeerSpeedTargets {
    std::vector<AnalyticsPeerSpeedIpTarget> ips;
    std::vector<std::string> domainUrls;                  // domain targets of protocol type 0
    std::vector<std::pair<std::string, int32_t>> domains; // URL and protocol type
};

/// The target set as a bare struct: list<IpSource> at tag 0 (ip, port, protocol type at tags 0 to
/// 2), list<string> at tag 1, list<DomainSource> at tag 2 (URL, protocol type) and an empty
/// list<host source> at tag 3.
std::string BuildAnalyticsPeerSpeedTargets(const AnalyticsPeerSpeedTargets& targets);
/// "IP:PORT:PROTO" (the knob's form); false when it is not three parts with two numbers.
bool ParseAnalyticsPeerSpeedTarget(const std::string& text, AnalyticsPeerSpeedIpTarget* target);

/// A common strategy (answer 300) enabling the modules without addresses of their own, DES and
/// gzip with empty keys, the upload rule given, queries every 24 hours and no address of its own.
std::string BuildAnalyticsPeerCommonStrategy(const std::vector<int32_t>& modules, int32_t uploadStrategy);

/// One IP result as the server reads it.
struct AnalyticsPeerSpeedIp {
    std::string apn;
    std::string srcIp;
    std::string destIp;
    int64_t destPort = 0;
    int64_t connectTime = 0;
    int64_t testTime = 0;
    int64_t reqSendTime = 0;
    int64_t rspWaitTime = 0;
    int64_t rspReadTime = 0;
    int64_t protocolType = 0;
    int64_t resultCode = 0;
    std::string errorInfo;
};

/// One domain result (or host result, which adds the last three).
struct AnalyticsPeerSpeedDomain {
    std::string apn;
    std::string srcIp;
    std::string destDomain;
    int64_t dnsTime = 0;
    int64_t tcpTime = 0;
    int64_t reqSendTime = 0;
    int64_t netWaitTime = 0;
    int64_t rspRecvTime = 0;
    std::string targetIp;
    std::string dnsServerIp;
    int64_t testTime = 0;
    int64_t protocolType = 0;
    std::string hostIp;
    std::string destUrl;
    int64_t destPort = 0;
};

/// The speed results package (request type 2).
struct AnalyticsPeerSpeedPackage {
    std::vector<AnalyticsPeerSpeedIp> ips;
    std::vector<AnalyticsPeerSpeedDomain> domains;
    std::vector<AnalyticsPeerSpeedDomain> hosts;
};

/// The package's bare struct: lists of result structs at tags 0 (IP), 1 (domain) and 2 (host).
/// Throws std::runtime_error when a required field is missing or of another type.
AnalyticsPeerSpeedPackage DecodeAnalyticsPeerSpeed(const std::string& buffer);
/// The speed package a request carries: entry 2 of a 207 mix or the buffer of command 2; none
/// for other requests. Throws std::runtime_error when it does not read.
std::optional<AnalyticsPeerSpeedPackage> AnalyticsPeerUploadSpeed(const AnalyticsPeerRequest& request);
/// One line's worth: ", speed ip 127.0.0.1:7 code 0, domain http://x/ target 1.2.3.4".
std::string AnalyticsPeerSpeedText(const AnalyticsPeerSpeedPackage& package);

} // namespace testpeers

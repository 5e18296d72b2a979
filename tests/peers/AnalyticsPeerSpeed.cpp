#include "AnalyticsPeerSpeed.h"

#include <cstdlib>
#include <stdexcept>

#include "AnalyticsPeerEnvelope.h"
#include "AnalyticsPeerEvents.h"
#include "AnalyticsPeerReader.h"
#include "AnalyticsPeerWriter.h"

namespace testpeers {

namespace {

constexpr uint8_t kPeerSpeedList = 9;
constexpr uint8_t kPeerSpeedStruct = 10;
constexpr int64_t kPeerSpeedUpload = 2;
constexpr int64_t kPeerSpeedMixUpload = 207;
constexpr int64_t kPeerSpeedMixKey = 2;

// The struct elements of the list at tag; an absent list reads as empty when it is optional.
const std::vector<AnalyticsPeerField>* PeerSpeedList(const std::vector<AnalyticsPeerField>& fields,
                                                     uint8_t tag, bool required) {
    const AnalyticsPeerField* list = AnalyticsPeerReader::Find(fields, tag);
    if (list == nullptr) {
        if (required) {
            throw std::runtime_error("no result list at tag " + std::to_string(tag));
        }
        return nullptr;
    }
    if (list->type != kPeerSpeedList) {
        throw std::runtime_error("tag " + std::to_string(tag) + " is not a list");
    }
    for (const AnalyticsPeerField& element : list->children) {
        if (element.type != kPeerSpeedStruct) {
            throw std::runtime_error("a result is not a struct");
        }
    }
    return &list->children;
}

int64_t PeerSpeedOptionalInteger(const std::vector<AnalyticsPeerField>& f, uint8_t tag) {
    return AnalyticsPeerReader::Find(f, tag) != nullptr ? AnalyticsPeerReader::IntegerAt(f, tag) : 0;
}

std::string PeerSpeedOptionalBytes(const std::vector<AnalyticsPeerField>& f, uint8_t tag) {
    return AnalyticsPeerReader::Find(f, tag) != nullptr ? AnalyticsPeerReader::BytesAt(f, tag)
                                                        : std::string();
}

AnalyticsPeerSpeedIp PeerSpeedIp(const std::vector<AnalyticsPeerField>& f) {
    AnalyticsPeerSpeedIp ip;
    ip.apn = AnalyticsPeerReader::BytesAt(f, 0);
    ip.srcIp = AnalyticsPeerReader::BytesAt(f, 1);
    ip.destIp = AnalyticsPeerReader::BytesAt(f, 2);
    ip.destPort = AnalyticsPeerReader::IntegerAt(f, 3);
    ip.connectTime = AnalyticsPeerReader::IntegerAt(f, 4);
    ip.testTime = AnalyticsPeerReader::IntegerAt(f, 5);
    ip.reqSendTime = PeerSpeedOptionalInteger(f, 6);
    ip.rspWaitTime = PeerSpeedOptionalInteger(f, 7);
    ip.rspReadTime = PeerSpeedOptionalInteger(f, 8);
    ip.protocolType = PeerSpeedOptionalInteger(f, 9);
    ip.resultCode = PeerSpeedOptionalInteger(f, 10);
    ip.errorInfo = PeerSpeedOptionalBytes(f, 11);
    return ip;
}

AnalyticsPeerSpeedDomain PeerSpeedDomain(const std::vector<AnalyticsPeerField>& f) {
    AnalyticsPeerSpeedDomain domain;
    domain.apn = AnalyticsPeerReader::BytesAt(f, 0);
    domain.srcIp = AnalyticsPeerReader::BytesAt(f, 1);
    domain.destDomain = AnalyticsPeerReader::BytesAt(f, 2);
    domain.dnsTime = AnalyticsPeerReader::IntegerAt(f, 3);
    domain.tcpTime = AnalyticsPeerReader::IntegerAt(f, 4);
    domain.reqSendTime = AnalyticsPeerReader::IntegerAt(f, 5);
    domain.netWaitTime = AnalyticsPeerReader::IntegerAt(f, 6);
    domain.rspRecvTime = AnalyticsPeerReader::IntegerAt(f, 7);
    domain.targetIp = PeerSpeedOptionalBytes(f, 8);
    domain.dnsServerIp = PeerSpeedOptionalBytes(f, 9);
    domain.testTime = AnalyticsPeerReader::IntegerAt(f, 10);
    domain.protocolType = PeerSpeedOptionalInteger(f, 11);
    domain.hostIp = PeerSpeedOptionalBytes(f, 14);
    domain.destUrl = PeerSpeedOptionalBytes(f, 15);
    domain.destPort = PeerSpeedOptionalInteger(f, 16);
    return domain;
}

bool PeerSpeedNumber(const std::string& text, long long* value) {
    char* end = nullptr;
    *value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end != text.c_str() && *end == '\0';
}

} // namespace

std::string BuildAnalyticsPeerSpeedTargets(const AnalyticsPeerSpeedTargets& targets) {
    AnalyticsPeerWriter out;
    out.ListHead(0, static_cast<int32_t>(targets.ips.size()));
    for (const AnalyticsPeerSpeedIpTarget& ip : targets.ips) {
        out.StructBegin(0);
        out.String(0, ip.ip);
        out.Integer(1, ip.port);
        out.Integer(2, ip.protocolType);
        out.StructEnd();
    }
    out.ListHead(1, static_cast<int32_t>(targets.domainUrls.size()));
    for (const std::string& url : targets.domainUrls) {
        out.String(0, url);
    }
    out.ListHead(2, static_cast<int32_t>(targets.domains.size()));
    for (const auto& [url, protocolType] : targets.domains) {
        out.StructBegin(0);
        out.String(0, url);
        out.Integer(1, protocolType);
        out.StructEnd();
    }
    out.ListHead(3, 0);
    return out.Bytes();
}

bool ParseAnalyticsPeerSpeedTarget(const std::string& text, AnalyticsPeerSpeedIpTarget* target) {
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
    if (first == 0 || second == std::string::npos || text.find(':', second + 1) != std::string::npos) {
        return false;
    }
    long long port = 0;
    long long protocolType = 0;
    if (!PeerSpeedNumber(text.substr(first + 1, second - first - 1), &port) ||
        !PeerSpeedNumber(text.substr(second + 1), &protocolType) || port < INT32_MIN || port > INT32_MAX ||
        protocolType < INT32_MIN || protocolType > INT32_MAX) {
        return false;
    }
    target->ip = text.substr(0, first);
    target->port = static_cast<int32_t>(port);
    target->protocolType = static_cast<int32_t>(protocolType);
    return true;
}

std::string BuildAnalyticsPeerCommonStrategy(const std::vector<int32_t>& modules, int32_t uploadStrategy) {
    AnalyticsPeerWriter out;
    out.ListHead(0, static_cast<int32_t>(modules.size()));
    for (int32_t key : modules) {
        out.StructBegin(0);
        out.Integer(0, key);
        out.String(1, "");
        out.StructEnd();
    }
    out.StructBegin(1);
    out.String(0, "");
    out.String(1, "");
    out.Integer(2, 1); // DES
    out.Integer(3, 2); // gzip
    out.StructEnd();
    out.Integer(2, uploadStrategy);
    out.Integer(3, 24);
    out.String(4, "");
    return out.Bytes();
}

AnalyticsPeerSpeedPackage DecodeAnalyticsPeerSpeed(const std::string& buffer) {
    const std::vector<AnalyticsPeerField> fields = AnalyticsPeerReader::ParseAll(buffer);
    AnalyticsPeerSpeedPackage package;
    if (const auto* ips = PeerSpeedList(fields, 0, true)) {
        for (const AnalyticsPeerField& element : *ips) {
            package.ips.push_back(PeerSpeedIp(element.children));
        }
    }
    if (const auto* domains = PeerSpeedList(fields, 1, true)) {
        for (const AnalyticsPeerField& element : *domains) {
            package.domains.push_back(PeerSpeedDomain(element.children));
        }
    }
    if (const auto* hosts = PeerSpeedList(fields, 2, false)) {
        for (const AnalyticsPeerField& element : *hosts) {
            package.hosts.push_back(PeerSpeedDomain(element.children));
        }
    }
    return package;
}

std::optional<AnalyticsPeerSpeedPackage> AnalyticsPeerUploadSpeed(const AnalyticsPeerRequest& request) {
    if (request.cmd == kPeerSpeedUpload) {
        return DecodeAnalyticsPeerSpeed(request.buffer);
    }
    if (request.cmd == kPeerSpeedMixUpload) {
        const std::map<int64_t, std::string> mix = DecodeAnalyticsPeerMix(request.buffer);
        auto speed = mix.find(kPeerSpeedMixKey);
        if (speed != mix.end()) {
            return DecodeAnalyticsPeerSpeed(speed->second);
        }
    }
    return std::nullopt;
}

std::string AnalyticsPeerSpeedText(const AnalyticsPeerSpeedPackage& package) {
    std::string text;
    for (const AnalyticsPeerSpeedIp& ip : package.ips) {
        text += std::string(text.empty() ? ", speed" : ",") + " ip " + ip.destIp + ":" +
                std::to_string(ip.destPort) + " code " + std::to_string(ip.resultCode) + " connect " +
                std::to_string(ip.connectTime);
    }
    for (const AnalyticsPeerSpeedDomain& domain : package.domains) {
        text += std::string(text.empty() ? ", speed" : ",") + " domain " + domain.destDomain + " target " +
                domain.targetIp;
    }
    for (const AnalyticsPeerSpeedDomain& host : package.hosts) {
        text += std::string(text.empty() ? ", speed" : ",") + " host " + host.destDomain + " at " +
                host.hostIp + ":" + std::to_string(host.destPort);
    }
    return text;
}

} // namespace testpeers

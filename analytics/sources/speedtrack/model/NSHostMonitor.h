#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NSDomainMonitor.h"

namespace speedmonitor {

/// One host result: the domain result's tags 0 to 13, then the address connected to, the request
/// target and the port (tags 15 and 16 take the two-byte head). Stored as persist type 5.
struct VundHostMonitor : DomainMonitor {
    std::string hostIp;
    std::string destUrl;
    int32_t destPort = 0;

    void resetDefautlt();
    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// The domain result's required tags; 14 to 16 are optional.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace speedmonitor

/// The result of one host probe: an HTTP GET sent to a given address for a named server.
/// Persist type 5; uploaded with the IP and domain results.
class NSHostMonitor : public NSDomainMonitor {
public:
    static constexpr int32_t kPersistType = 5;

    /// Type 5; otherwise as a domain result, with no address, target or port.
    NSHostMonitor();

    /// The persist registry's factory for type 5.
    static std::shared_ptr<AnalyticsPersistObject> makeForStore();
    /// Registers type 5 with the persist registry (once is enough; more is harmless).
    static void registerPersistType();

    using NSDomainMonitor::createPOVAModel;
    using NSDomainMonitor::initWithPOVAModel;

    /// As a domain result, plus tags 14 to 16; destPort goes as its low 32 bits.
    void createPOVAModel(speedmonitor::VundHostMonitor* model) const;
    void initWithPOVAModel(const speedmonitor::VundHostMonitor& model);

    std::optional<std::vector<uint8_t>> encodeData() override;
    bool setEncodeData(const std::vector<uint8_t>& data) override;

    /// The parameters of the "vesk_hostSpeed" event: those of a domain result.
    EventParams createHostIpEventParams(AnaModel& facts) const;
    EventParams createHostIpEventParams() const;

    /// The address connected to.
    const std::optional<std::string>& hostIp() const { return mHostIp; }
    void setHostIp(std::optional<std::string> hostIp) { mHostIp = std::move(hostIp); }
    /// The request target.
    const std::optional<std::string>& destUrl() const { return mDestUrl; }
    void setDestUrl(std::optional<std::string> destUrl) { mDestUrl = std::move(destUrl); }
    int64_t destPort() const { return mDestPort; }
    void setDestPort(int64_t destPort) { mDestPort = destPort; }

private:
    std::optional<std::string> mHostIp;
    std::optional<std::string> mDestUrl;
    int64_t mDestPort = 0;
};

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "AnaNSObjTransToQuellBufferProtocol.h"
#include "AnaPkgElementsProtocol.h"
#include "NSDomainMonitor.h"
#include "NSHostMonitor.h"
#include "NSIPMonitor.h"
#include "QuellStructBase.h"

namespace analyticsvmr {
class QuellOutputStream;
} // namespace analyticsvmr

namespace speedmonitor {

/// The speed results of one upload.
struct SpeedMonitorPackage : analyticsvmr::QuellStructBase {
    std::vector<IpMonitor> ipList;
    std::vector<DomainMonitor> domainList;
    /// Always written empty: host results are never uploaded.
    std::vector<VundHostMonitor> hostList;

    void writeTo(analyticsvmr::QuellOutputStream& out) const;
};

} // namespace speedmonitor

/// The speed results of one mix upload: request object type 2, written under key 2 of the mix
/// package.
class NSSpeedMonitorPackage : public AnaNSObjTransToQuellBufferProtocol, public AnaPkgElementsProtocol {
public:
    static constexpr int32_t kRequestType = 2;

    /// Ignores an empty array; otherwise the three lists become its IP, domain (not host) and host
    /// results, each in the array's order.
    void addPkgElements(const std::vector<std::shared_ptr<AnaObject>>& records) override;
    /// ipList, domainList and hostList joined.
    std::vector<std::shared_ptr<AnaObject>> getPkgElements() const override;
    /// The IP and domain results; the struct's host list stays empty.
    void createPOVAModel(speedmonitor::SpeedMonitorPackage* model) const;
    /// Tags 0 to 2 without an enclosing struct head; logs and writes nothing into a null stream.
    void setDataToBuffer(analyticsvmr::QuellOutputStream* out) override;

    std::vector<std::shared_ptr<NSIPMonitor>> ipList;
    std::vector<std::shared_ptr<NSDomainMonitor>> domainList;
    std::vector<std::shared_ptr<NSHostMonitor>> hostList;
};

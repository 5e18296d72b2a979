#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnaLocalObjInitWithPovaProtocol.h"
#include "AnalyticsPersistObject.h"
#include "NSDomainSource.h"
#include "NSHostSource.h"
#include "NSIPSource.h"
#include "QuellStructBase.h"

namespace analyticsvmr {
class QuellInputStream;
class QuellOutputStream;
} // namespace analyticsvmr

namespace strategy {

/// The target set on the wire (answer 303, stored record 201). Domain targets of protocol type 0
/// travel as their bare URL at tag 1, those of type 1 as structs at tag 2.
struct SpeedMonitorSource : analyticsvmr::QuellStructBase {
    std::vector<IpSource> ipList;
    std::vector<std::string> domainUrls;
    std::vector<DomainSource> domainList;
    std::vector<VundHostSource> hostList;

    void resetDefautlt();
    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Tags 0 and 1 are required.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace strategy

/// The targets of the speed runs, as the server names them: the speed strategy answer's object
/// (answer 303) and the one stored copy (persist type 201). A list that was never set is nullopt,
/// which the speed module's gate tells from an empty one; a decoded set has all three.
class NSSpeedMonitorSource : public AnalyticsPersistObject, public AnaLocalObjInitWithPovaProtocol {
public:
    static constexpr int32_t kPersistType = 201;
    /// The answer command that carries it.
    static constexpr int32_t kAnswerCmd = 303;
    /// The most targets of each kind a set keeps: every target is probed in turn on each run,
    /// and a server's longer list is cut here, with a log line.
    static constexpr size_t kMaxTargetsPerKind = 64;

    using IpList = std::vector<std::shared_ptr<NSIPSource>>;
    using DomainList = std::vector<std::shared_ptr<NSDomainSource>>;
    using HostList = std::vector<std::shared_ptr<NSHostSource>>;

    /// Type 201, no lists.
    NSSpeedMonitorSource();

    /// The persist registry's factory for type 201.
    static std::shared_ptr<AnalyticsPersistObject> makeForStore();
    /// Registers type 201 with the persist registry (once is enough; more is harmless).
    static void registerPersistType();

    /// Empties the struct's lists and fills them from the targets, in order: domain targets of
    /// protocol type 0 as URLs, of type 1 as structs; any other type is left out.
    void createPOVAModel(strategy::SpeedMonitorSource* model) const;
    /// Reads the struct and sets all three lists (the type-0 domain targets first). Throws the
    /// codec's decode error and then changes nothing.
    void initWithPOVABuffer(analyticsvmr::QuellInputStream& in);

    /// An answer's body. One that does not decode is logged and leaves the set as it was, with
    /// decodeFailed set: the set in force must not be replaced by an empty one.
    void initLocalObjWithPovaBuffer(analyticsvmr::QuellInputStream* in) override;
    bool decodeFailed() const { return mDecodeFailed; }

    /// The struct's fields, without struct marks.
    std::optional<std::vector<uint8_t>> encodeData() override;
    /// Throws the codec's decode error when the bytes do not decode; true otherwise.
    bool setEncodeData(const std::vector<uint8_t>& data) override;

    const std::optional<IpList>& ipList() const { return mIpList; }
    void setIpList(std::optional<IpList> ipList) { mIpList = std::move(ipList); }
    const std::optional<DomainList>& domainList() const { return mDomainList; }
    void setDomainList(std::optional<DomainList> domainList) { mDomainList = std::move(domainList); }
    const std::optional<HostList>& hostList() const { return mHostList; }
    void setHostList(std::optional<HostList> hostList) { mHostList = std::move(hostList); }

private:
    std::optional<IpList> mIpList;
    std::optional<DomainList> mDomainList;
    std::optional<HostList> mHostList;
    bool mDecodeFailed = false;
};

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnalyticsPersistObject.h"
#include "NSEventRecord.h"
#include "QuellStructBase.h"

class AnaModel;

namespace analyticsvmr {
class QuellInputStream;
class QuellOutputStream;
} // namespace analyticsvmr

namespace speedmonitor {

/// One domain result on the wire and, without struct marks, in the store (persist type 1).
struct DomainMonitor : analyticsvmr::QuellStructBase {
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
    int32_t protocolType = 0;
    /// Reserved: always written as 0 and empty.
    int32_t spareInt = 0;
    std::vector<uint8_t> spareBytes;

    void resetDefautlt();
    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Tags 0 to 7 and 10 are required.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace speedmonitor

/// The result of one domain probe (name resolution, then an HTTP GET). Durations are
/// milliseconds, -1 when not measured; testTime is milliseconds since 1970. The result code and
/// the traffic counters live only in memory. Persist type 1.
class NSDomainMonitor : public AnalyticsPersistObject {
public:
    static constexpr int32_t kPersistType = 1;

    /// Type 1, priority 0, time 0, every duration and the result code -1.
    NSDomainMonitor();

    /// A result with these values; time is both testTime and the record's time.
    static std::shared_ptr<NSDomainMonitor> initWithApn(const std::string& apn, const std::string& srcIp,
                                                        const std::string& destDomain, int64_t dnsT,
                                                        int64_t tcpT, int64_t reqT, int64_t rspT, int64_t netwT,
                                                        const std::string& tarIP, const std::string& dnsSerIp,
                                                        int64_t time);
    /// The persist registry's factory for type 1.
    static std::shared_ptr<AnalyticsPersistObject> makeForStore();
    /// Registers type 1 with the persist registry (once is enough; more is harmless).
    static void registerPersistType();

    /// Tags 0 to 11 from the fields; an unset text as the empty one.
    void createPOVAModel(speedmonitor::DomainMonitor* model) const;
    /// Tags 0 to 11; the record's time becomes testTime.
    void initWithPOVAModel(const speedmonitor::DomainMonitor& model);

    /// The struct's fields, without struct marks.
    std::optional<std::vector<uint8_t>> encodeData() override;
    /// Throws the codec's decode error when a required field is missing; true otherwise.
    bool setEncodeData(const std::vector<uint8_t>& data) override;

    /// dnsTime + tcpTime + reqSendTime + netWaitTime + rspRecvTime.
    int64_t getTestElapse() const;
    /// The parameters of the "vesk_domainSpeed" event, from the record and the device facts.
    EventParams createSpeedDomainEventParams(AnaModel& facts) const;
    EventParams createSpeedDomainEventParams() const;

    const std::optional<std::string>& apn() const { return mApn; }
    void setApn(std::optional<std::string> apn) { mApn = std::move(apn); }
    const std::optional<std::string>& srcIp() const { return mSrcIp; }
    void setSrcIp(std::optional<std::string> srcIp) { mSrcIp = std::move(srcIp); }
    const std::optional<std::string>& destDomain() const { return mDestDomain; }
    void setDestDomain(std::optional<std::string> destDomain) { mDestDomain = std::move(destDomain); }
    int64_t dnsTime() const { return mDnsTime; }
    void setDnsTime(int64_t dnsTime) { mDnsTime = dnsTime; }
    int64_t tcpTime() const { return mTcpTime; }
    void setTcpTime(int64_t tcpTime) { mTcpTime = tcpTime; }
    int64_t reqSendTime() const { return mReqSendTime; }
    void setReqSendTime(int64_t reqSendTime) { mReqSendTime = reqSendTime; }
    int64_t rspRecvTime() const { return mRspRecvTime; }
    void setRspRecvTime(int64_t rspRecvTime) { mRspRecvTime = rspRecvTime; }
    int64_t netWaitTime() const { return mNetWaitTime; }
    void setNetWaitTime(int64_t netWaitTime) { mNetWaitTime = netWaitTime; }
    const std::optional<std::string>& targetIp() const { return mTargetIp; }
    void setTargetIp(std::optional<std::string> targetIp) { mTargetIp = std::move(targetIp); }
    const std::optional<std::string>& dnsServerIp() const { return mDnsServerIp; }
    void setDnsServerIp(std::optional<std::string> dnsServerIp) { mDnsServerIp = std::move(dnsServerIp); }
    int64_t testTime() const { return mTestTime; }
    void setTestTime(int64_t testTime) { mTestTime = testTime; }
    int32_t protocolType() const { return mProtocolType; }
    void setProtocolType(int32_t protocolType) { mProtocolType = protocolType; }
    /// The probe's outcome (memory only): 0 success, a negative code otherwise. A full int, as the
    /// HTTP probe's codes (-10002 and below) do not fit a byte.
    int32_t resultCode() const { return mResultCode; }
    void setResultCode(int32_t resultCode) { mResultCode = resultCode; }
    /// Bytes sent and received by the probe (memory only).
    int32_t netFlowUsed() const { return mNetFlowUsed; }
    void setNetFlowUsed(int32_t netFlowUsed) { mNetFlowUsed = netFlowUsed; }
    int32_t upFlow() const { return mUpFlow; }
    void setUpFlow(int32_t upFlow) { mUpFlow = upFlow; }
    int32_t downFlow() const { return mDownFlow; }
    void setDownFlow(int32_t downFlow) { mDownFlow = downFlow; }

protected:
    /// The event parameters shared by domain and host results.
    EventParams createDomainEventParams(AnaModel& facts) const;

private:
    std::optional<std::string> mApn;
    std::optional<std::string> mSrcIp;
    std::optional<std::string> mDestDomain;
    int64_t mDnsTime = -1;
    int64_t mTcpTime = -1;
    int64_t mReqSendTime = -1;
    int64_t mRspRecvTime = -1;
    int64_t mNetWaitTime = -1;
    std::optional<std::string> mTargetIp;
    std::optional<std::string> mDnsServerIp;
    int64_t mTestTime = 0;
    int32_t mProtocolType = 0;
    int32_t mResultCode = -1;
    int32_t mNetFlowUsed = 0;
    int32_t mUpFlow = 0;
    int32_t mDownFlow = 0;
};

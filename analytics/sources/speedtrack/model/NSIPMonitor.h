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

/// One IP result on the wire and, without struct marks, in the store (persist type 0).
struct IpMonitor : analyticsvmr::QuellStructBase {
    std::string apn;
    std::string srcIp;
    std::string destIp;
    int32_t destPort = 0;
    int64_t connectTime = 0;
    int64_t testTime = 0;
    int64_t reqSendTime = 0;
    int64_t rspWaitTime = 0;
    int64_t rspReadTime = 0;
    int32_t protocolType = 0;
    int32_t resultCode = 0;
    std::vector<uint8_t> errorInfo;

    void resetDefautlt();
    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Tags 0 to 5 are required.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace speedmonitor

/// The result of one IP probe. Durations are milliseconds, -1 when not measured; testTime is
/// milliseconds since 1970. The traffic counters live only in memory. Persist type 0.
class NSIPMonitor : public AnalyticsPersistObject {
public:
    static constexpr int32_t kPersistType = 0;

    /// Type 0, priority 0, time 0, every duration and the result code -1.
    NSIPMonitor();

    /// A result with these values; time is both testTime and the record's time.
    static std::shared_ptr<NSIPMonitor> initWithApn(const std::string& apn, const std::string& srcIp,
                                                    const std::string& destIp, int64_t destPort, int64_t conT,
                                                    int64_t time);
    /// The persist registry's factory for type 0.
    static std::shared_ptr<AnalyticsPersistObject> makeForStore();
    /// Registers type 0 with the persist registry (once is enough; more is harmless).
    static void registerPersistType();

    /// destPort goes as its low 32 bits; an unset text as the empty one.
    void createPOVAModel(speedmonitor::IpMonitor* model) const;
    /// Every field of the struct; the record's time becomes testTime.
    void initWithPOVAModel(const speedmonitor::IpMonitor& model);

    /// The struct's fields, without struct marks.
    std::optional<std::vector<uint8_t>> encodeData() override;
    /// Throws the codec's decode error when a required field is missing; true otherwise.
    bool setEncodeData(const std::vector<uint8_t>& data) override;

    /// connectTime + reqSendTime + rspWaitTime + rspReadTime.
    int64_t getTestElapse() const;
    /// The parameters of the "vesk_ipSpeed" event, from the record and the device facts.
    EventParams createSpeedIpEventParams(AnaModel& facts) const;
    EventParams createSpeedIpEventParams() const;

    const std::optional<std::string>& apn() const { return mApn; }
    void setApn(std::optional<std::string> apn) { mApn = std::move(apn); }
    const std::optional<std::string>& srcIp() const { return mSrcIp; }
    void setSrcIp(std::optional<std::string> srcIp) { mSrcIp = std::move(srcIp); }
    const std::optional<std::string>& destIp() const { return mDestIp; }
    void setDestIp(std::optional<std::string> destIp) { mDestIp = std::move(destIp); }
    int64_t destPort() const { return mDestPort; }
    void setDestPort(int64_t destPort) { mDestPort = destPort; }
    int64_t connectTime() const { return mConnectTime; }
    void setConnectTime(int64_t connectTime) { mConnectTime = connectTime; }
    int64_t testTime() const { return mTestTime; }
    void setTestTime(int64_t testTime) { mTestTime = testTime; }
    int64_t reqSendTime() const { return mReqSendTime; }
    void setReqSendTime(int64_t reqSendTime) { mReqSendTime = reqSendTime; }
    int64_t rspWaitTime() const { return mRspWaitTime; }
    void setRspWaitTime(int64_t rspWaitTime) { mRspWaitTime = rspWaitTime; }
    int64_t rspReadTime() const { return mRspReadTime; }
    void setRspReadTime(int64_t rspReadTime) { mRspReadTime = rspReadTime; }
    int32_t protocolType() const { return mProtocolType; }
    void setProtocolType(int32_t protocolType) { mProtocolType = protocolType; }
    int32_t resultCode() const { return mResultCode; }
    void setResultCode(int32_t resultCode) { mResultCode = resultCode; }
    const std::optional<std::vector<uint8_t>>& errorInfo() const { return mErrorInfo; }
    void setErrorInfo(std::optional<std::vector<uint8_t>> errorInfo) { mErrorInfo = std::move(errorInfo); }
    /// Bytes sent and received by the probe (memory only).
    int32_t netFlowUsed() const { return mNetFlowUsed; }
    void setNetFlowUsed(int32_t netFlowUsed) { mNetFlowUsed = netFlowUsed; }
    int32_t upFlow() const { return mUpFlow; }
    void setUpFlow(int32_t upFlow) { mUpFlow = upFlow; }
    int32_t downFlow() const { return mDownFlow; }
    void setDownFlow(int32_t downFlow) { mDownFlow = downFlow; }

private:
    std::optional<std::string> mApn;
    std::optional<std::string> mSrcIp;
    std::optional<std::string> mDestIp;
    int64_t mDestPort = 0;
    int64_t mConnectTime = -1;
    int64_t mTestTime = 0;
    int64_t mReqSendTime = -1;
    int64_t mRspWaitTime = -1;
    int64_t mRspReadTime = -1;
    int32_t mProtocolType = 0;
    int32_t mResultCode = -1;
    std::optional<std::vector<uint8_t>> mErrorInfo;
    int32_t mNetFlowUsed = 0;
    int32_t mUpFlow = 0;
    int32_t mDownFlow = 0;
};

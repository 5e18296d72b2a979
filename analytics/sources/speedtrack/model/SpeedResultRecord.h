#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "AnalyticsPersistObject.h"

/// What every speed result holds, whatever its target: where and when it was measured, the time
/// to send the request, the outcome, and the traffic the probe caused. Durations are milliseconds,
/// -1 when not measured; testTime is milliseconds since 1970. The traffic counters live only in
/// memory. A new result has priority 0 and time 0.
class SpeedResultRecord : public AnalyticsPersistObject {
public:
    SpeedResultRecord() {
        setPriority(0);
        setTime(0);
    }

    /// The sum of the result's measured parts.
    virtual int64_t getTestElapse() const = 0;

    const std::optional<std::string>& apn() const { return mApn; }
    void setApn(std::optional<std::string> apn) { mApn = std::move(apn); }
    const std::optional<std::string>& srcIp() const { return mSrcIp; }
    void setSrcIp(std::optional<std::string> srcIp) { mSrcIp = std::move(srcIp); }
    int64_t testTime() const { return mTestTime; }
    void setTestTime(int64_t testTime) { mTestTime = testTime; }
    int64_t reqSendTime() const { return mReqSendTime; }
    void setReqSendTime(int64_t reqSendTime) { mReqSendTime = reqSendTime; }
    int32_t protocolType() const { return mProtocolType; }
    void setProtocolType(int32_t protocolType) { mProtocolType = protocolType; }
    /// The probe's outcome: 0 success, a negative code otherwise, -1 until a probe sets it. A full
    /// int for every kind of result, as the probes' codes (-10002 and below) do not fit a byte.
    int32_t resultCode() const { return mResultCode; }
    void setResultCode(int32_t resultCode) { mResultCode = resultCode; }
    /// Bytes sent and received by the probe.
    int32_t netFlowUsed() const { return mNetFlowUsed; }
    void setNetFlowUsed(int32_t netFlowUsed) { mNetFlowUsed = netFlowUsed; }
    int32_t upFlow() const { return mUpFlow; }
    void setUpFlow(int32_t upFlow) { mUpFlow = upFlow; }
    int32_t downFlow() const { return mDownFlow; }
    void setDownFlow(int32_t downFlow) { mDownFlow = downFlow; }

private:
    std::optional<std::string> mApn;
    std::optional<std::string> mSrcIp;
    int64_t mTestTime = 0;
    int64_t mReqSendTime = -1;
    int32_t mProtocolType = 0;
    int32_t mResultCode = -1;
    int32_t mNetFlowUsed = 0;
    int32_t mUpFlow = 0;
    int32_t mDownFlow = 0;
};

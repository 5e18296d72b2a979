#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include <json/value.h>

/// The smaller analytics client's settings: one object per process, made on first use, read by
/// every part of the client at the moment it needs a value. Nothing is saved: each launch starts
/// from the defaults, then the application's setters, then the stored online configuration.
/// Numbers are atomic; texts are guarded by the object's lock and read as copies, since the
/// application's thread may set them while the client's queues read them.
class KelvraConfig {
public:
    /// The report strategies.
    enum Strategy : int32_t {
        kStrategyInstant = 1,
        kStrategyBatch = 2,
        kStrategyAtStart = 3,
        kStrategyWiFiOnly = 4,
        kStrategyPeriod = 5,
        kStrategyStoreOnly = 6,
        kStrategyRealTimeWiFi = 7,
    };
    static bool isKnownStrategy(int32_t strategy) {
        return strategy >= kStrategyInstant && strategy <= kStrategyRealTimeWiFi;
    }

    static KelvraConfig& getInstance();

    bool debugEnable() const { return mDebugEnable.load(); }
    void setDebugEnable(bool on) { mDebugEnable.store(on); }
    /// The user's messaging-service account, sent in the addition event.
    std::optional<std::string> zimo() const;
    void setZimo(std::optional<std::string> zimo);
    uint32_t sessionTimeoutSecs() const { return mSessionTimeoutSecs.load(); }
    void setSessionTimeoutSecs(uint32_t secs) { mSessionTimeoutSecs.store(secs); }
    /// Application key(s) joined by "|", sent as "ky".
    std::optional<std::string> appkey() const;
    void setAppkey(std::optional<std::string> appkey);
    /// Master switch: while off no event is made, routed or sent.
    bool statEnable() const { return mStatEnable.load(); }
    void setStatEnable(bool on) { mStatEnable.store(on); }
    /// Automatic capture of crashes, read when the client starts.
    bool autoExceptionCaught() const { return mAutoExceptionCaught.load(); }
    void setAutoExceptionCaught(bool caught);
    /// Longest JSON text of one event, in UTF-16 code units; error events are exempt.
    uint32_t maxReportEventLength() const { return mMaxReportEventLength.load(); }
    void setMaxReportEventLength(uint32_t units) { mMaxReportEventLength.store(units); }
    uint32_t maxLoadEventCount() const { return mMaxLoadEventCount.load(); }
    void setMaxLoadEventCount(uint32_t count) { mMaxLoadEventCount.store(count); }
    uint32_t maxParallelTimingEvents() const { return mMaxParallelTimingEvents.load(); }
    void setMaxParallelTimingEvents(uint32_t count) { mMaxParallelTimingEvents.store(count); }
    uint32_t minBatchReportCount() const { return mMinBatchReportCount.load(); }
    void setMinBatchReportCount(uint32_t count) { mMinBatchReportCount.store(count); }
    /// With Wi-Fi reachable, strategies 1 to 6 act as strategy 1.
    bool smartReporting() const { return mSmartReporting.load(); }
    void setSmartReporting(bool on) { mSmartReporting.store(on); }
    /// Distribution channel, sent as "ch".
    std::optional<std::string> channel() const;
    void setChannel(std::optional<std::string> channel);
    int32_t reportStrategy() const { return mReportStrategy.load(); }
    void setReportStrategy(int32_t strategy) { mReportStrategy.store(strategy); }
    uint32_t maxSendRetryCount() const { return mMaxSendRetryCount.load(); }
    void setMaxSendRetryCount(uint32_t count) { mMaxSendRetryCount.store(count); }
    /// Report endpoint; unset means the built-in one.
    std::optional<std::string> statReportURL() const;
    void setStatReportURL(std::optional<std::string> url);
    uint32_t maxStoreEventCount() const { return mMaxStoreEventCount.load(); }
    void setMaxStoreEventCount(uint32_t count) { mMaxStoreEventCount.store(count); }
    /// Most events per session number; 0 or less means no limit.
    int32_t maxSessionStatReportCount() const { return mMaxSessionStatReportCount.load(); }
    void setMaxSessionStatReportCount(int32_t count) { mMaxSessionStatReportCount.store(count); }
    uint32_t sendPeriodMinutes() const { return mSendPeriodMinutes.load(); }
    void setSendPeriodMinutes(uint32_t minutes) { mSendPeriodMinutes.store(minutes); }

    /// The application property key of the online configuration, or def when there is none (or
    /// no configuration holder yet).
    Json::Value getCustomProperty(const std::string& key, const Json::Value& def) const;

    /// Back to the settings of a fresh process.
    void ResetForTesting();

private:
    KelvraConfig() = default;

    std::atomic<bool> mDebugEnable{false};
    std::atomic<uint32_t> mSessionTimeoutSecs{30};
    std::atomic<bool> mStatEnable{true};
    std::atomic<bool> mAutoExceptionCaught{true};
    std::atomic<uint32_t> mMaxReportEventLength{4096};
    std::atomic<uint32_t> mMaxLoadEventCount{30};
    std::atomic<uint32_t> mMaxParallelTimingEvents{1024};
    std::atomic<uint32_t> mMinBatchReportCount{30};
    std::atomic<bool> mSmartReporting{true};
    std::atomic<int32_t> mReportStrategy{kStrategyAtStart};
    std::atomic<uint32_t> mMaxSendRetryCount{3};
    std::atomic<uint32_t> mMaxStoreEventCount{1024};
    std::atomic<int32_t> mMaxSessionStatReportCount{-1};
    std::atomic<uint32_t> mSendPeriodMinutes{1440};

    mutable std::mutex mTextLock;
    std::optional<std::string> mZimo;
    std::optional<std::string> mAppkey;
    std::optional<std::string> mChannel = std::string("appstore");
    std::optional<std::string> mStatReportURL;
};

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "CommunicateInterface.h"
#include "NSEventRecord.h"

/// Turns the client's traffic into event records: one stored traffic event per network kind
/// (fixed store id -1 mobile, -2 Wi-Fi) that grows with every exchange until the mixed upload
/// takes it away, and the one event of the day the mobile limit is passed. It hears both from
/// the traffic recorder, whose other notifier it is while enabled.
class AnaNetFlowEventRecorder : public AnaCommunicationNetFlowDelegate {
public:
    static constexpr int32_t kMobileEventId = -1;
    static constexpr int32_t kWiFiEventId = -2;
    static constexpr const char* kMobileEventName = "vesk_upload_nowifi_consumed";
    static constexpr const char* kWiFiEventName = "vesk_upload_wifi_consumed";
    static constexpr const char* kDayLimitEventName = "vesk_upload_maxdayflow_reached";

    /// How the recorder reaches the event side.
    struct EventHooks {
        /// Whether the event module is on.
        std::function<bool()> moduleEnabled;
        /// Fills a record as the event handler fills every record (name, success, elapse, size,
        /// the parameters in its value text, the addresses and the time).
        std::function<void(NSEventRecord& record, const std::string& name, bool isSucceed, int64_t elapse,
                           int64_t size, const EventParams& params)>
            fillRecord;
        /// Records an event that goes out at once.
        std::function<bool(const std::string& name, bool isSucceed, int64_t elapse, int64_t size,
                           const EventParams& params)>
            recordAndUpload;
        /// The event module's switch and the event handler's filling and real-time recording.
        static EventHooks standard();
    };

    /// One kind's accumulation.
    struct Accumulation {
        std::shared_ptr<NSEventRecord> record;
        int64_t startTime = 0; // milliseconds since 1970, 0 for none
        int64_t count = 0;
        int64_t upFlow = 0;
        int64_t downFlow = 0;
    };

    static AnaNetFlowEventRecorder& sharedInstance();

    /// Becomes (or stops being) the traffic recorder's other notifier. True.
    bool enable(bool enable);
    bool isEnabled() const;
    /// Whether the kind's traffic event is still stored; one that is gone (uploaded) starts over.
    /// A store error answers false and changes nothing.
    bool checkNetFlowEvent(bool isWiFi);
    /// Forgets the kind's accumulation. True.
    bool clean(bool isWiFi);
    void onNetFlowHappened(const std::string& url, const std::string& status, int64_t elapse, bool isWiFi,
                           int64_t upFlowBytes, int64_t downFlowBytes, double reqTime) override;
    void onDayNetFlowOverload(const std::string& day, int64_t counts, int64_t upFlow, int64_t downFlow) override;

    void setEventHooks(EventHooks hooks);
    Accumulation accumulation(bool isWiFi) const;
    /// Disabled, nothing accumulated, the standard hooks (tests).
    void resetForTesting();

private:
    AnaNetFlowEventRecorder();
    Accumulation& stateLocked(bool isWiFi) { return isWiFi ? mWiFi : mMobile; }

    mutable std::mutex mMutex;
    bool mEnabled = false;
    Accumulation mMobile;
    Accumulation mWiFi;
    EventHooks mHooks;
};

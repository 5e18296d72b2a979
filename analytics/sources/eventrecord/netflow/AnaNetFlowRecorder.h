#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "AnaTimerService.h"
#include "CommunicateInterface.h"

/// Counts the client's own traffic with its servers: bytes up, bytes down and exchanges, per
/// local day and per local month, for Wi-Fi and for mobile networks apart. The counters live
/// across launches in the user defaults. Past the daily limit of mobile bytes up it tells its
/// other notifier once and blocks event recording until the next local midnight.
///
/// Counters are 64-bit: a busy month passes 2 GiB, and a 32-bit count would wrap to a negative
/// total (and to a limit that never trips again).
class AnaNetFlowRecorder : public AnaCommunicationNetFlowDelegate {
public:
    /// The default daily limit of mobile bytes up.
    static constexpr int64_t kDefaultMaxDayFlow = 2 * 1024 * 1024;

    // The user-default keys. The day's key holds "yyyy-MM-dd", the month's "yyyy-MM".
    static constexpr const char* kDayKey = "AnaNetFlowDayKey";
    static constexpr const char* kDayUpKey = "AnaNetFlowDayVal";
    static constexpr const char* kDayDownKey = "AnaDownNetFlowDayVal";
    static constexpr const char* kDayCountKey = "AnaNetFlowDayCountVal";
    static constexpr const char* kDayWiFiUpKey = "AnaNetFlowDayWiFiVal";
    static constexpr const char* kDayWiFiDownKey = "AnaDownNetFlowDayWiFiVal";
    static constexpr const char* kDayWiFiCountKey = "AnaNetFlowDayCountWiFiVal";
    static constexpr const char* kMonthKey = "AnaNetFlowMonthKey";
    static constexpr const char* kMonthUpKey = "AnaNetFlowMonthVal";
    static constexpr const char* kMonthDownKey = "AnaDownNetFlowMonthVal";
    static constexpr const char* kMonthCountKey = "AnaNetFlowMonthCountVal";
    static constexpr const char* kMonthWiFiUpKey = "AnaNetFlowMonthWiFiVal";
    static constexpr const char* kMonthWiFiDownKey = "AnaDownNetFlowMonthWiFiVal";
    static constexpr const char* kMonthWiFiCountKey = "AnaNetFlowMonthCountWiFiVal";

    /// The local calendar the periods follow. Each function takes milliseconds since 1970 on the
    /// client's clock (AnaWallClock).
    struct Calendar {
        std::function<std::string(int64_t nowMs)> dayText;   // "yyyy-MM-dd"
        std::function<std::string(int64_t nowMs)> monthText; // "yyyy-MM"
        std::function<int64_t(int64_t nowMs)> nextMidnightMs; // the next day's 00:00
        /// The machine's local time zone.
        static Calendar local();
    };

    /// One kind's bytes and exchanges in one period.
    struct Flow {
        int64_t up = 0;
        int64_t down = 0;
        int64_t count = 0;
        bool operator==(const Flow& other) const {
            return up == other.up && down == other.down && count == other.count;
        }
    };
    /// Every counter at one moment.
    struct Counters {
        Flow day;       // mobile
        Flow dayWiFi;
        Flow month;     // mobile
        Flow monthWiFi;
    };

    /// The process's recorder, never destroyed (the traffic monitor may hold it until the end).
    static AnaNetFlowRecorder& sharedInstance();

    /// While enabled the recorder is the process's traffic monitor; disabled, nobody is. True.
    bool enable(bool enable);
    bool isEnabled() const;
    /// Hears each counted exchange and the daily limit; null for none.
    void setOtherNotifier(std::shared_ptr<AnaCommunicationNetFlowDelegate> notifier);
    /// Restores the stored counters of today and of this month; a stored other day (month) is
    /// removed. A day already past the limit blocks event recording until midnight. True.
    bool loadData();
    /// Writes the counters above 0 and the period texts to the user defaults. True.
    bool persistData();
    /// Counts one exchange while enabled (any thread).
    void onNetFlowHappened(const std::string& url, const std::string& status, int64_t elapse, bool isWiFi,
                           int64_t upFlowBytes, int64_t downFlowBytes, double reqTime) override;
    /// Every counter to 0 (the stored ones stay). True.
    bool clean();
    /// Removes the fourteen stored keys. True.
    bool cleanPersistData();
    /// Arms the one-shot timer that lifts the block after delayMs on the timer thread; an armed
    /// one is replaced.
    void initResetDayFlowTimer(int64_t delayMs);
    void resetDayFlowSwitch();

    int64_t maxDayFlow() const;
    void setMaxDayFlow(int64_t maxDayFlow);
    /// Whether the daily limit blocks event recording. An atomic read: recording asks it on the
    /// caller's thread for every event.
    bool dayFlowRetained() const { return mDayFlowRetained.load(std::memory_order_relaxed); }
    void setDayFlowRetained(bool retained);

    /// Month and day mobile bytes up.
    int64_t totalFlow() const;
    int64_t toDayFlow() const;
    Counters counters() const;

    /// Back to a new process's recorder: disabled, no notifier, counters 0, no block, no timer,
    /// the default limit and the given calendar (tests).
    void resetForTesting(Calendar calendar);

private:
    AnaNetFlowRecorder();
    // mMutex held. The in-memory counters follow dayText/monthText of nowMs; a changed period
    // starts from 0 and its stored keys go.
    void rollPeriodsLocked(int64_t nowMs);
    void loadLocked(int64_t nowMs);
    void persistLocked();
    // Blocks recording until the next local midnight.
    void retainUntilMidnight();

    mutable std::mutex mMutex;
    Calendar mCalendar;
    bool mEnabled = false;
    bool mLoaded = false;
    std::string mDayStr;
    std::string mMonthStr;
    Counters mCounters;
    int64_t mMaxDayFlow = kDefaultMaxDayFlow;
    // Set while one thread reports the limit, so that a second exchange over it meanwhile stays
    // silent.
    bool mOverloadReporting = false;
    std::shared_ptr<AnaCommunicationNetFlowDelegate> mOtherNotifier;
    std::atomic<bool> mDayFlowRetained{false};
    AnaTimerService::TimerId mResetTimer = 0;
};

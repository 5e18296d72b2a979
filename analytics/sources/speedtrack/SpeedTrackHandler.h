#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AnaNetFlowRecorder.h"
#include "AnaTimerService.h"

class AnalyticsNetSpeedTest;
class AnalyticsPersistObject;
class NSSpeedMonitorSource;

/// The speed runner: runs over the target set in force, at most a number of runs per local
/// calendar day (kept across launches in the user defaults), and the host's own test lists.
///
/// Threads: a run holds the run lock from start to end, over every probe, and nothing else takes
/// it, so neither the game's thread nor the timer thread ever waits for a run. The day count is
/// atomic: the midnight reset on the SDK timer thread sets it without a lock. The target set, the
/// day text and the limit are read and written under a short state lock.
class SpeedTrackHandler {
public:
    // The user-default keys: the day ("yyyy-MM-dd") and that day's count of runs, a real.
    static constexpr const char* kCountDayKey = "AnaSpeedTrackCountDayKey";
    static constexpr const char* kCountValKey = "AnaSpeedTrackCountDayVal";
    /// No daily limit.
    static constexpr int32_t kNoLimit = -1;
    /// Targets one run probes at most, over all three lists.
    static constexpr int32_t kMaxTargetsPerRun = 100;
    /// Host results kept in the store at most: only the speed module's upload takes them, and
    /// while it is off the host's own tests would otherwise fill the store.
    static constexpr int32_t kMaxStoredHostResults = 50;
    // The events of the host's tests.
    static constexpr const char* kIpSpeedEvent = "vesk_ipSpeed";
    static constexpr const char* kDomainSpeedEvent = "vesk_domainSpeed";
    static constexpr const char* kHostSpeedEvent = "vesk_hostSpeed";

    /// The process's runner, made on first use and never released; its prober is the process's
    /// tracker.
    static SpeedTrackHandler& getDefaultHandler();

    /// The gate of a run: the speed module is on, the network is there, the target set has IP and
    /// domain lists and one of them has targets, and today's runs are below the limit. The stored
    /// count is read back at the first check of the process.
    bool speedTrackCheck();
    /// One run over the target set in force: counts the run toward today's limit (arming the
    /// midnight reset when it is reached), then probes the IP, domain and host targets in order,
    /// at most kMaxTargetsPerRun of them, storing every result and telling the traffic monitor.
    void startSpeedTest();

    /// The host's tests: each entry is probed (IP "address:port", domain a URL, host
    /// "host;ip;port;url" with percent escapes in host and url), its result stored and reported as
    /// a real-time event while the event module is on. No gate, no limit, no traffic report. False,
    /// logged, for an empty list; true otherwise (refused entries are logged and skipped).
    bool testSpeedIp(const std::vector<std::string>& entries);
    bool testSpeedDomain(const std::vector<std::string>& entries);
    bool testSpeedHost(const std::vector<std::string>& entries);

    /// Today's count from the user defaults when they hold today; another day stored is removed.
    /// True.
    bool loadSpeedCountData();
    /// The day and, above 0, its count to the user defaults. True.
    bool persistSpeedCountData();
    /// Arms the one-shot midnight reset delayMs from now on the SDK timer thread; an armed one is
    /// replaced.
    void initResetDaySpeedTrackTimer(int64_t delayMs);
    /// Today's count back to 0 (the midnight reset). Takes no lock.
    void resetDaySpeedTrackSwitch();

    std::shared_ptr<NSSpeedMonitorSource> speedsource() const;
    void setSpeedsource(std::shared_ptr<NSSpeedMonitorSource> speedsource);
    int32_t maxDaySpeedTrackCount() const { return mMaxDaySpeedTrackCount.load(); }
    /// Runs allowed per day; kNoLimit for none.
    void setMaxDaySpeedTrackCount(int32_t count) { mMaxDaySpeedTrackCount.store(count); }
    int32_t daySpeedTrackcount() const { return mDaySpeedTrackcount.load(); }
    std::string dayStr() const;

    /// Finishes a probe's result taken at t (seconds since 1970): test time and record time in
    /// whole seconds as milliseconds, the source address, the access point and, for domain and host
    /// results, the name server; then hands it to the buffered record writer.
    static void finishAndSaveRecord(const std::shared_ptr<AnalyticsPersistObject>& record, double t);
    /// Deletes the oldest stored host results beyond kMaxStoredHostResults, with a log line.
    static void expireHostResults();
    /// Now in seconds since 1970 on the client's clock, moved by the server's offset once known.
    static double testTime();

    /// Back to a new process's runner: no target set, no limit, count 0 and not read back, no
    /// reset armed, the process's tracker and the given calendar (tests).
    void resetForTesting(AnaNetFlowRecorder::Calendar calendar);
    /// The prober runs use (tests put their own); null stops every run.
    void setTrackerForTesting(AnalyticsNetSpeedTest* tracker);
    /// Whether the midnight reset is armed.
    bool resetTimerArmed() const;

private:
    SpeedTrackHandler();

    AnalyticsNetSpeedTest* tracker() const;

    // Held by a run from start to end; taken by nothing else.
    std::mutex mRunMutex;
    // The target set, the day, the loaded flag, the calendar, the tracker and the reset timer.
    mutable std::mutex mStateMutex;
    std::shared_ptr<NSSpeedMonitorSource> mSpeedsource;
    std::string mDayStr;
    bool mLoaded = false;
    AnaNetFlowRecorder::Calendar mCalendar;
    AnalyticsNetSpeedTest* mTracker = nullptr;
    AnaTimerService::TimerId mResetTimer = 0;
    std::atomic<int32_t> mMaxDaySpeedTrackCount{kNoLimit};
    std::atomic<int32_t> mDaySpeedTrackcount{0};
};

#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "AnaTimerService.h"
#include "AnalyticsModule.h"

class AnaEventStrategy;

/// The event module (key 1): user events, buffered or sent at once. Its records (persist type 2)
/// travel in event packages (request type 1) with the mixed upload; switched on, it gives the
/// real-time batch its sender, joins the mixed upload and its strategy query, puts the event
/// strategy in force, reports the application's usage every hour and keeps the access-point fact
/// fresh every minute. Both timers run on the SDK timer thread.
class AnalyticsEventModule : public AnalyticsModule {
public:
    static constexpr int32_t kKey = kEventModuleKey;
    static constexpr const char* kUsageEvent = "vesk_useInfoEvent";
    static constexpr int64_t kUsageReportIntervalMs = 3600 * 1000;
    static constexpr int64_t kNetInfoRefreshIntervalMs = 60 * 1000;
    /// The ranges within which a strategy's values are applied.
    static constexpr int32_t kMinMaxPkgSize = 20;
    static constexpr int32_t kMaxMaxPkgSize = 100;
    static constexpr int32_t kMinRealDelay = 1;
    static constexpr int32_t kMaxRealDelay = 10;
    static constexpr int32_t kMinRealMax = 5;
    static constexpr int32_t kMaxRealMax = 50;
    /// Stored event strategies asked for at once; more than one means the store holds stale copies.
    static constexpr int32_t kStoredStrategyLookup = 10;

    /// Registers the event strategy's processer, the record and strategy persist types and the
    /// package and answer types on first use.
    static AnalyticsEventModule& sharedInstance();

    int32_t moduleKey() const override { return kKey; }
    std::vector<int32_t> getModuleUploadPersistTypes() const override;
    /// Null for no records; else an event package of the event records among them.
    std::shared_ptr<AnaObject>
    getModuleUploadPackage(const std::vector<std::shared_ptr<AnaObject>>& records) override;

    /// After a strategy answer: sends the stored records when the common strategy says so at the
    /// start, else asks for the event strategy when one is needed (with the speed module in one
    /// query where both take part). False while the module is off.
    bool uploadModuleHistoryData() override;
    /// Queues the event strategy query; always true.
    bool queryStrategy();
    /// Whether the event strategy should be asked for: never without a common strategy entry for
    /// this module; always without an event strategy in force; otherwise when the entry asks for
    /// detail and the common strategy enforces the query.
    bool needStrategy() const;

    /// The one stored event strategy; null when there is none, the store fails, or more than one is
    /// stored (then all of them are deleted).
    std::shared_ptr<AnaEventStrategy> getCurrDBStrategy();
    /// Puts the stored strategy in force when none is; always true.
    bool fetchEventStrategyFormDB();
    /// Hands each value within its range to the mixed upload and the real-time batch; values out of
    /// range leave the current setting alone.
    static void applyStrategy(const AnaEventStrategy& strategy);

    /// The hourly usage report; starting again while it runs changes nothing.
    void startAppUsageReportTask();
    void stopAppUsageTask();
    /// Records one usage event (real time); false while the module is off.
    bool reportAppUsageEvent();
    /// The minute's access-point refresh; starting again while it runs changes nothing.
    void startRefreshNetfnfoTimer();
    void stopRefreshNetInfoTimer();
    /// Queues one refresh unless one is still waiting or running.
    void onAsynRefreshNetInfoCallBack();
    /// Reads the access point into the device facts.
    void refreshNetInfo();

    std::shared_ptr<AnaEventStrategy> strategy() const;
    void setStrategy(std::shared_ptr<AnaEventStrategy> strategy);
    /// When the last usage report was made (ms since 1970); the start of the report timer counts as
    /// one. 0 while no report timer runs.
    int64_t lastUsageReportTime() const;
    bool appUsageTimerRunning() const;
    bool netInfoTimerRunning() const;

    /// Also stops both timers and drops the strategy in force (tests).
    void resetForTesting() override;

protected:
    void onEnabledChanged(bool enabled) override;

private:
    AnalyticsEventModule() = default;

    // The strategy, the timers and the last report time; taken after the base's lock, never
    // before it.
    mutable std::mutex mEventMutex;
    std::shared_ptr<AnaEventStrategy> mStrategy;
    AnaTimerService::TimerId mUsageTimer = 0;
    int64_t mLastUsageReportTime = 0;
    AnaTimerService::TimerId mNetInfoTimer = 0;
};

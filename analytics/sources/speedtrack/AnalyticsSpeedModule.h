#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "AnalyticsModule.h"

class NSSpeedMonitorSource;

/// The speed module (key 2): network probes toward targets the server names. Its target set
/// arrives as the speed strategy (query 203, answer 303, stored as persist type 201); its IP and
/// domain results (persist types 0 and 1) travel in the speed package (request type 2) with the
/// mixed upload, host results (type 5) are stored only. A run starts after each successful mixed
/// upload, mixed strategy answer and speed strategy answer, within the daily limit of the runner
/// (SpeedTrackHandler), and runs on the operation center, never on the caller's thread.
class AnalyticsSpeedModule : public AnalyticsModule {
public:
    static constexpr int32_t kKey = kSpeedModuleKey;
    /// Stored target sets asked for at once; more than one means the store holds stale copies.
    static constexpr int32_t kStoredStrategyLookup = 10;

    /// Registers the speed strategy's processer, the target set as answer type 303, the results
    /// package as request type 2 and the persist types 201, 0, 1 and 5 on first use.
    static AnalyticsSpeedModule& sharedInstance();

    int32_t moduleKey() const override { return kKey; }
    /// IP and domain results; host results are stored but never offered for upload.
    std::vector<int32_t> getModuleUploadPersistTypes() const override;
    /// Null for no records; else a results package of them.
    std::shared_ptr<AnaObject>
    getModuleUploadPackage(const std::vector<std::shared_ptr<AnaObject>>& records) override;

    /// After a strategy answer: sends the stored records when the common strategy says so at the
    /// start, else asks for the speed strategy when one is needed and the mixed query does not
    /// cover this module. False while the module is off.
    bool uploadModuleHistoryData() override;
    /// Queues one run on the operation center when the module is on, no run is queued or running
    /// and the runner's gate lets it through. False while off or while a run is queued or running;
    /// true otherwise, also when the gate refused.
    bool executeFunction() override;

    /// Queues the speed strategy query; always true.
    bool queryStrategy();
    /// Whether the speed strategy should be asked for: never without a common strategy entry for
    /// this module; always without a target set; otherwise when the entry asks for detail and the
    /// common strategy enforces the query.
    bool needStrategy() const;
    /// The one stored target set; null when there is none, the store fails, or more than one is
    /// stored (then all of them are deleted).
    std::shared_ptr<NSSpeedMonitorSource> getCurrDBStrategy();
    /// Makes the stored target set the runner's when it has none; always true.
    bool fetchSpeedStrategyFormDB();
    /// One run of the runner (on the operation center); the running flag is cleared afterwards,
    /// also when the run throws. Always true.
    bool startSpeedTest();

    /// Whether a run is queued or running.
    bool isRunning() const;

    /// Also clears the running flag (tests).
    void resetForTesting() override;

protected:
    void onEnabledChanged(bool enabled) override;

private:
    AnalyticsSpeedModule() = default;

    // Guards the running flag only: executeFunction is answered at once, whatever a run holds.
    mutable std::mutex mRunMutex;
    bool mRunning = false;
};

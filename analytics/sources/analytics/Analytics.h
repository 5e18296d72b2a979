#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class AnaLocalStrategy;
class AnalyticsModule;

/// The analytics client's engine: whether analytics is on and in which work type, the modules
/// that take part, the common strategy in force, and the application's start, background and
/// resume times. One process-wide instance; every field is guarded by its re-entrant lock.
class Analytics {
public:
    /// workType before any enable.
    static constexpr int32_t kWorkTypeNone = -1;
    /// Enabled with the server strategy and the application's life cycle followed.
    static constexpr int32_t kWorkTypeNetworked = 0;
    /// Enabled with local knowledge only: modules on at once, nothing sent on its own.
    static constexpr int32_t kWorkTypeWithoutNetwork = 1;

    /// status values.
    static constexpr int32_t kStatusNotStarted = 0;
    static constexpr int32_t kStatusEnabling = 1;
    static constexpr int32_t kStatusLocal = 2;
    static constexpr int32_t kStatusServerStrategy = 3;
    static constexpr int32_t kStatusFailed = 4;

    /// The engine, made on first use.
    static Analytics& getDefualtAnalytics();

    /// Enables in the work type with the user id ("10000" when empty) and the gateway address
    /// ("unknown" when empty), then starts the local service on the operation center. True.
    bool enableAnlytics(int32_t workType, const std::string& uin, const std::string& gatewayIP);
    /// The local service start of the work type (runs on the operation center). True.
    bool initLocalService();
    /// Applies the one stored common strategy, when there is one. True.
    bool fetchCommonStrategyFormDB();
    /// The one stored common strategy; null when there is none, several (all deleted) or the store
    /// fails.
    std::shared_ptr<AnaLocalStrategy> getCurrDBStrategy();
    /// The first taking-part module with the key; null when none.
    AnalyticsModule* getModuleByKey(int32_t moduleKey) const;
    /// Follows the application: activation resumes, resigning goes to the background, quitting
    /// flushes.
    void registObserver();
    void appResumed();
    void appEnterBackground();
    void appExit();
    /// The event reported when the application goes to the background or ends.
    static constexpr const char* kAppExitEvent = "vesk_appexited";
    /// Status 0.
    void cleanAnalytics();

    bool analyticsEnabled() const;
    std::shared_ptr<AnaLocalStrategy> localStrategy() const;
    void setLocalStrategy(std::shared_ptr<AnaLocalStrategy> strategy);
    /// The taking-part modules, in the order they were added (singletons: not owned).
    std::vector<AnalyticsModule*> anaModules() const;
    void addModule(AnalyticsModule* module);
    bool enableBeforeServerStrategy() const;
    void setEnableBeforeServerStrategy(bool enable);
    bool cleanAfterFetch() const;
    void setCleanAfterFetch(bool clean);
    int32_t workType() const;
    std::optional<std::string> testServerUrl() const;
    void setTestServerUrl(std::optional<std::string> url);
    bool sdkMonitorEnabled() const;
    void setSdkMonitorEnabled(bool enabled);
    int32_t status() const;
    void setStatus(int32_t status);
    /// Milliseconds since 1970.
    int64_t startTime() const;
    int64_t serverInitTime() const;
    int64_t backGroundTime() const;
    int64_t resumeTime() const;

    /// Back to the state of a new process: not enabled, no modules, the default strategy, no
    /// observers (tests). Work still queued on the operation center should have finished.
    static void resetForTesting();

private:
    // The real-time "vesk_appexited" report when the event module is on.
    static void recordAppExit();
    // Every event holder's memory (buffered, merging, real-time) written to the store.
    static void flushEventHolders();

    Analytics();
    // Every field at its initial value.
    void reset();

    mutable std::recursive_mutex mMutex;
    bool mAnalyticsEnabled = false;
    std::shared_ptr<AnaLocalStrategy> mLocalStrategy;
    std::vector<AnalyticsModule*> mAnaModules;
    bool mEnableBeforeServerStrategy = true;
    bool mCleanAfterFetch = false;
    int32_t mWorkType = kWorkTypeNone;
    std::optional<std::string> mTestServerUrl;
    bool mSdkMonitorEnabled = true;
    int32_t mStatus = kStatusNotStarted;
    int64_t mStartTime = 0;
    int64_t mServerInitTime = 0;
    int64_t mBackGroundTime = 0;
    int64_t mResumeTime = 0;
    std::vector<uint64_t> mObservers;
};

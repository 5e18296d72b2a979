/*
 * Runs the event part of the analytics SDK: it switches collection and upload on and off, keeps
 * the server's strategy and reports app usage. Enabling connects the real-time batch to a
 * listener, registers the module for mixed uploads and strategy queries, loads the stored strategy
 * and starts two timers. The timers report usage and refresh the network name through the
 * singleton. A mutex guards the strategy, the timer ids and the last report time; it is not
 * recursive, so code that holds it must not call the locking accessors.
 */
#include "AnalyticsEventModule.h"

#include <string>

#include "AnaEventStrategy.h"
#include "AnaEventStrategyHandler.h"
#include "AnaEventStrategyProcesser.h"
#include "AnaLocalStrategy.h"
#include "AnaMixDataUploader.h"
#include "AnaMixStrategyQueryHandler.h"
#include "AnaModel.h"
#include "AnaNetFlowEventRecorder.h"
#include "AnaNetworkUtil.h"
#include "AnaProtocolDataRegister.h"
#include "AnaRealTimeEventHandler.h"
#include "AnaRealTimeEventUploader.h"
#include "AnaStrategyProcessFactory.h"
#include "AnaStrategyRows.h"
#include "AnaWallClock.h"
#include "Analytics.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "AnalyticsOperationCenter.h"
#include "EventRecordHandler.h"
#include "NSEventRecord.h"
#include "r3aLog.h"

AnalyticsEventModule& AnalyticsEventModule::sharedInstance() {
    // Never destroyed: the engine, the strategy code and the timers may reach it until the
    // process ends.
    static AnalyticsEventModule* const instance = [] {
        // The processer, the persist types and the protocol types are registered before the
        // instance exists, so whoever obtains the module can already store, load and decode its
        // records and strategy.
        AnaStrategyProcessFactory::sharedInstance().registProcesser(&AnaEventStrategyProcesser::sharedInstance());
        NSEventRecord::registerPersistType();
        AnaEventStrategy::registerPersistType();
        AnaProtocolDataRegister& types = AnaProtocolDataRegister::sharedInstance();
        types.registRequestObjectType<NSEventRecordPackage>(NSEventRecordPackage::kRequestType);
        types.registResponseObjectType<AnaEventStrategy>(AnaEventStrategy::kAnswerCmd);
        return new AnalyticsEventModule();
    }();
    return *instance;
}

std::vector<int32_t> AnalyticsEventModule::getModuleUploadPersistTypes() const {
    return {NSEventRecord::kPersistType};
}

std::shared_ptr<AnaObject>
AnalyticsEventModule::getModuleUploadPackage(const std::vector<std::shared_ptr<AnaObject>>& records) {
    // Null rather than an empty package tells the caller that there is nothing to upload.
    if (records.empty()) {
        return nullptr;
    }
    auto package = std::make_shared<NSEventRecordPackage>();
    package->addPkgElements(records);
    return package;
}

// Enabling twice does no harm to the timers, because each start method returns when its timer id
// is already set.
void AnalyticsEventModule::onEnabledChanged(bool enabled) {
    AnaMixDataUploader& uploader = AnaMixDataUploader::sharedInstance();
    AnaMixStrategyQueryHandler& mixQuery = AnaMixStrategyQueryHandler::sharedInstance();
    if (!enabled) {
        // The traffic events and the batch listener stay as they are: both ask the module before
        // each write.
        uploader.removeRegistUploadModule(kKey);
        mixQuery.removeModule(this);
        stopAppUsageTask();
        stopRefreshNetInfoTimer();
        return;
    }
    AnaRealTimeEventHandler& batch = AnaRealTimeEventHandler::sharedInstance();
    // The work type decides who empties a batch: the uploader sends it, while without network the
    // batch handler is its own listener and passes the records to the buffered writer.
    switch (Analytics::getDefualtAnalytics().workType()) {
        case Analytics::kWorkTypeNetworked:
            batch.setMaxSizeDataListener(&AnaRealTimeEventUploader::sharedInstance());
            break;
        case Analytics::kWorkTypeWithoutNetwork:
            batch.setMaxSizeDataListener(&batch);
            break;
        default:
            r3aLog("ERROR: ANA_WORK_TYPE unkown\xEF\xBC\x8CsetMaxSizeDataListener failed");
            // Without a listener, records stay in memory until a listener is set or a flush takes
            // them.
            batch.setMaxSizeDataListener(nullptr);
            break;
    }
    AnaNetFlowEventRecorder::sharedInstance().enable(true);
    uploader.registMixUploadModule(kKey, this);
    mixQuery.registModule(this);
    // Comes after the listener is set and before the timers start, so the stored limits are
    // applied early in the module's work.
    fetchEventStrategyFormDB();
    startAppUsageReportTask();
    // Refreshes at once, since the timer started next brings its first refresh only after a full
    // interval.
    onAsynRefreshNetInfoCallBack();
    startRefreshNetfnfoTimer();
    // Said once everything above is in place: from here on events are recorded, which whoever
    // watches the log (the tests among them) may wait for.
    r3aLog("Analytics: event module on");
}

// Uploading goes first; a strategy is asked for only when no upload is due at start. True means
// the module is enabled, not that anything was sent.
bool AnalyticsEventModule::uploadModuleHistoryData() {
    if (!isEnabled()) {
        return false;
    }
    AnaMixDataUploader& uploader = AnaMixDataUploader::sharedInstance();
    if (uploader.checkOnstartUploadWithStrategy()) {
        uploader.doUpload();
    } else if (needStrategy()) {
        AnaMixStrategyQueryHandler& mixQuery = AnaMixStrategyQueryHandler::sharedInstance();
        // The shared query is preferred where it covers this module, otherwise the module sends
        // its own.
        if (mixQuery.supportMixStrategyQuery(kKey)) {
            mixQuery.executeQuery(kKey);
        } else {
            queryStrategy();
        }
    }
    return true;
}

bool AnalyticsEventModule::queryStrategy() {
    AnaEventStrategyHandler::sharedInstance().startStrategyQuery();
    return true;
}

bool AnalyticsEventModule::needStrategy() const {
    return AnaModuleNeedsStrategy(kKey, strategy() != nullptr);
}

std::shared_ptr<AnaEventStrategy> AnalyticsEventModule::getCurrDBStrategy() {
    return std::dynamic_pointer_cast<AnaEventStrategy>(
        AnaTheOneStoredStrategy(AnaEventStrategy::kPersistType, kStoredStrategyLookup, "EventStrategy"));
}

// A strategy already in force wins over the stored copy, which may be older than an answer that
// has just arrived. The result is true even when nothing is stored.
bool AnalyticsEventModule::fetchEventStrategyFormDB() {
    if (strategy()) {
        return true;
    }
    const std::shared_ptr<AnaEventStrategy> stored = getCurrDBStrategy();
    if (stored) {
        setStrategy(stored);
        applyStrategy(*stored);
    }
    return true;
}

// Each value is checked on its own against an inclusive range. One outside its range is skipped
// and leaves the earlier setting in place, without stopping the others from being applied.
void AnalyticsEventModule::applyStrategy(const AnaEventStrategy& strategy) {
    const int32_t maxSize = strategy.maxSize();
    if (maxSize >= kMinMaxPkgSize && maxSize <= kMaxMaxPkgSize) {
        AnaMixDataUploader::sharedInstance().setMaxPkgSize(maxSize);
    }
    AnaRealTimeEventHandler& batch = AnaRealTimeEventHandler::sharedInstance();
    const int32_t realDelay = strategy.realDelay();
    if (realDelay >= kMinRealDelay && realDelay <= kMaxRealDelay) {
        batch.setRealEventDuration(realDelay);
    }
    const int32_t realMax = strategy.realMax();
    if (realMax >= kMinRealMax && realMax <= kMaxRealMax) {
        batch.setRealEventMaxCount(realMax);
    }
}

void AnalyticsEventModule::startAppUsageReportTask() {
    std::lock_guard<std::mutex> lock(mEventMutex);
    if (mUsageTimer != 0) {
        return;
    }
    mUsageTimer = AnaTimerService::sharedInstance().scheduleTimer(
        kUsageReportIntervalMs, true, [] { AnalyticsEventModule::sharedInstance().reportAppUsageEvent(); });
    // The start time serves as the beginning of the first reporting period.
    mLastUsageReportTime = AnaWallClock::nowMs();
}

void AnalyticsEventModule::stopAppUsageTask() {
    std::lock_guard<std::mutex> lock(mEventMutex);
    if (mUsageTimer != 0) {
        AnaTimerService::sharedInstance().invalidate(mUsageTimer);
        mUsageTimer = 0;
    }
    // 0 marks that no period is open; starting the task again sets a new beginning.
    mLastUsageReportTime = 0;
}

// Reports the use and availability times together with the period they belong to. The model's
// totals reach only to its last record, so the time since then is added to both.
bool AnalyticsEventModule::reportAppUsageEvent() {
    if (!isEnabled()) {
        return false;
    }
    AnaModel& model = AnaModel::getDefualtAnaModel();
    const int64_t now = AnaWallClock::nowMs();
    const int64_t last = model.lastRecordTime();
    // No record yet, or a clock set back, gives 0 instead of a negative or huge span. With the
    // last record at 1000, now 4000 and a stored use time of 5000, the span is 3000 and A41
    // becomes 8000.
    const int64_t sinceLastRecord = last > 0 && now > last ? now - last : 0;
    int64_t previous = 0;
    {
        // Read and replaced in one step, so periods join without gaps: the end of one report (A44)
        // is the beginning of the next (A43). The lock is released before the event is recorded.
        std::lock_guard<std::mutex> lock(mEventMutex);
        previous = mLastUsageReportTime;
        mLastUsageReportTime = now;
    }
    const EventParams params = {
        {"A41", std::to_string(sinceLastRecord + model.appUseTime())},
        {"A42", std::to_string(sinceLastRecord + model.appAvaTime())},
        {"A43", std::to_string(previous)},
        {"A44", std::to_string(now)},
    };
    return EventRecordHandler::getDefaultHandler().recordUserEventAndUpload(kUsageEvent, true, 0, 0, &params);
}

void AnalyticsEventModule::startRefreshNetfnfoTimer() {
    std::lock_guard<std::mutex> lock(mEventMutex);
    if (mNetInfoTimer != 0) {
        return;
    }
    mNetInfoTimer = AnaTimerService::sharedInstance().scheduleTimer(
        kNetInfoRefreshIntervalMs, true, [] { AnalyticsEventModule::sharedInstance().onAsynRefreshNetInfoCallBack(); });
}

void AnalyticsEventModule::stopRefreshNetInfoTimer() {
    std::lock_guard<std::mutex> lock(mEventMutex);
    if (mNetInfoTimer != 0) {
        AnaTimerService::sharedInstance().invalidate(mNetInfoTimer);
        mNetInfoTimer = 0;
    }
}

void AnalyticsEventModule::onAsynRefreshNetInfoCallBack() {
    // The lock makes the count check and the queuing one step, so two callers cannot both see 0
    // and queue two refreshes. refreshNetInfo does not take this lock itself.
    std::lock_guard<std::mutex> lock(mEventMutex);
    AnalyticsOperationCenter& center = AnalyticsOperationCenter::sharedInstance();
    if (center.getRefreshNetinfoOperationCount() > 0) {
        return;
    }
    center.addRefreshNetinfoThreadOperation([] { AnalyticsEventModule::sharedInstance().refreshNetInfo(); });
}

void AnalyticsEventModule::refreshNetInfo() {
    AnaModel::getDefualtAnaModel().setApn(AnaNetworkUtil::getAPN());
}

// Returns a shared pointer, so the caller's strategy stays alive even if setStrategy replaces it
// meanwhile.
std::shared_ptr<AnaEventStrategy> AnalyticsEventModule::strategy() const {
    std::lock_guard<std::mutex> lock(mEventMutex);
    return mStrategy;
}

void AnalyticsEventModule::setStrategy(std::shared_ptr<AnaEventStrategy> strategy) {
    std::lock_guard<std::mutex> lock(mEventMutex);
    mStrategy = std::move(strategy);
}

int64_t AnalyticsEventModule::lastUsageReportTime() const {
    std::lock_guard<std::mutex> lock(mEventMutex);
    return mLastUsageReportTime;
}

bool AnalyticsEventModule::appUsageTimerRunning() const {
    std::lock_guard<std::mutex> lock(mEventMutex);
    // A stored id alone is not enough: the timer service must still know the timer as valid.
    return mUsageTimer != 0 && AnaTimerService::sharedInstance().isValid(mUsageTimer);
}

bool AnalyticsEventModule::netInfoTimerRunning() const {
    std::lock_guard<std::mutex> lock(mEventMutex);
    return mNetInfoTimer != 0 && AnaTimerService::sharedInstance().isValid(mNetInfoTimer);
}

// The timers go before the strategy is cleared. Registrations made in sharedInstance stay, since
// they are made only once per process.
void AnalyticsEventModule::resetForTesting() {
    AnalyticsModule::resetForTesting();
    stopAppUsageTask();
    stopRefreshNetInfoTimer();
    setStrategy(nullptr);
}

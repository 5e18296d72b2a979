#include "Analytics.h"

#include "AnaBundleUtil.h"
#include "AnaCommonStrategyProcesser.h"
#include "AnaLocalDataRecordInterface.h"
#include "AnaLocalDataRecordInterfaceWithEventMerge.h"
#include "AnaLocalStrategy.h"
#include "AnaMixDataUploader.h"
#include "AnaMixStrategyQueryHandler.h"
#include "AnaModel.h"
#include "AnaNetFlowEventRecorder.h"
#include "AnaNetFlowRecorder.h"
#include "AnaProtocolDataRegister.h"
#include "AnaRealTimeEventHandler.h"
#include "AnaRequestDataPackage.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaStrategyProcessFactory.h"
#include "AnaStrategyRows.h"
#include "AnaWallClock.h"
#include "AnalyticsEventModule.h"
#include "AnalyticsModule.h"
#include "AnalyticsOperationCenter.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "EventRecordHandler.h"
#include "HostAppNotifications.h"
#include "NSMixPackage.h"
#include "r3aLog.h"

namespace {

// Strategies looked for in the store: one is expected, more are cleaned away.
constexpr int32_t kStoredStrategyLookup = 10;
// From this system version on the phone tells of entering the background; before, only of quitting.
constexpr float kBackgroundNotificationOsVer = 4.0f;

std::mutex gClassMutex;
Analytics* gInstance = nullptr;

} // namespace

Analytics& Analytics::getDefualtAnalytics() {
    std::lock_guard<std::mutex> lock(gClassMutex);
    if (gInstance == nullptr) {
        // Never destroyed: operations and observers may reach it until the process ends.
        gInstance = new Analytics();
    }
    return *gInstance;
}

Analytics::Analytics() {
    reset();
    // Batches are written only while the store holds fewer rows than the strategy in force allows.
    AnaLocalDataRecordInterface::setStoreLimit([this] { return localStrategy()->dbMaxSize(); });
}

void Analytics::reset() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (uint64_t observer : mObservers) {
        host::RemoveAppObserver(observer);
    }
    mObservers.clear();
    mAnalyticsEnabled = false;
    mLocalStrategy = AnaLocalStrategy::getObjWithDefaultSet();
    mAnaModules.clear();
    mEnableBeforeServerStrategy = true;
    mCleanAfterFetch = false;
    mWorkType = kWorkTypeNone;
    mTestServerUrl.reset();
    mSdkMonitorEnabled = true;
    mStatus = kStatusNotStarted;
    mStartTime = 0;
    mServerInitTime = 0;
    mBackGroundTime = 0;
    mResumeTime = 0;
}

void Analytics::resetForTesting() {
    AnalyticsStrategyQueryHandler::sharedInstance().cleanStrategyQuery();
    AnaMixDataUploader::sharedInstance().resetForTesting();
    // The modules' reset does not switch them off, so nothing else takes them out of the combined
    // query: left there, the next enabling could not register them again.
    AnaMixStrategyQueryHandler::sharedInstance().resetForTesting();
    // Only a networked start makes the uploader the writer's listener; a new process has none.
    AnaLocalDataRecordInterface::sharedInstance()->setPersistListener(nullptr);
    AnaNetFlowEventRecorder::sharedInstance().resetForTesting();
    AnaNetFlowRecorder::sharedInstance().resetForTesting(AnaNetFlowRecorder::Calendar::local());
    getDefualtAnalytics().reset();
}

bool Analytics::enableAnlytics(int32_t workType, const std::string& uin, const std::string& gatewayIP) {
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mStatus = kStatusEnabling;
        const int64_t now = AnaWallClock::nowMs() / 1000 * 1000;
        mStartTime = now;
        mResumeTime = now;
        mAnalyticsEnabled = true;
        mWorkType = workType;
        AnaModel& model = AnaModel::getDefualtAnaModel();
        model.setQua(uin.empty() ? std::string("10000") : uin);
        model.setGatewayIP(gatewayIP.empty() ? std::string("unknown") : gatewayIP);
        // Requests without an address of their own go to the bundle's server; without one,
        // nothing is ever sent.
        AnaRequestDataPackage::setDefaultServerUrl(AnaLocalStrategy::defaultUploadUrl());
        // The strategy is registered in either work type: without it the facade's store limits of
        // work type 1 could never be written back.
        AnaLocalStrategy::registerPersistType();
        if (workType == kWorkTypeNetworked) {
            // Before the shell's first activation, which the phone posts right after the launch.
            registObserver();
        }
    }
    AnalyticsOperationCenter::sharedInstance().addOperation([this] { initLocalService(); });
    return true;
}

bool Analytics::initLocalService() {
    const int32_t type = workType();
    if (type == kWorkTypeWithoutNetwork || type == kWorkTypeNetworked) {
        for (AnalyticsModule* module : anaModules()) {
            module->onLocalServiceStart();
        }
    }
    if (type == kWorkTypeWithoutNetwork) {
        for (AnalyticsModule* module : anaModules()) {
            module->checkAndEnable();
        }
        setStatus(kStatusLocal);
    } else if (type == kWorkTypeNetworked) {
        AnaProtocolDataRegister& answers = AnaProtocolDataRegister::sharedInstance();
        answers.registResponseObjectType<AnaLocalStrategy>(AnaLocalStrategy::kAnswerCmd);
        answers.registResponseObjectType<NSMixPackage>(AnalyticsStrategyQueryHandler::kMixAnswerCmd);
        answers.registResponseObjectType<NSMixPackage>(AnaMixDataUploader::kMixAnswerCmd);
        AnaStrategyProcessFactory::sharedInstance().registProcesser(&AnaCommonStrategyProcesser::sharedInstance());
        AnaLocalDataRecordInterface::sharedInstance()->setPersistListener(&AnaMixDataUploader::sharedInstance());
        fetchCommonStrategyFormDB();
        AnalyticsStrategyQueryHandler& query = AnalyticsStrategyQueryHandler::sharedInstance();
        query.startStrategyQuery();
        // The timer service stands in for the main run loop: the refresh never runs on a frame.
        query.startRefreshStrategyTask();
        if (sdkMonitorEnabled()) {
            AnaNetFlowRecorder& netFlow = AnaNetFlowRecorder::sharedInstance();
            netFlow.enable(true);
            netFlow.loadData();
        }
    } else {
        setStatus(kStatusFailed);
    }
    return true;
}

std::shared_ptr<AnaLocalStrategy> Analytics::getCurrDBStrategy() {
    return std::dynamic_pointer_cast<AnaLocalStrategy>(
        AnaTheOneStoredStrategy(AnaLocalStrategy::kPersistType, kStoredStrategyLookup, "CommonStrategy"));
}

bool Analytics::fetchCommonStrategyFormDB() {
    const std::shared_ptr<AnaLocalStrategy> stored = getCurrDBStrategy();
    if (!stored) {
        return true;
    }
    stored->checkSafe();
    setLocalStrategy(stored);
    if (enableBeforeServerStrategy()) {
        for (AnalyticsModule* module : anaModules()) {
            module->checkAndEnable();
        }
    }
    setStatus(kStatusLocal);
    return true;
}

AnalyticsModule* Analytics::getModuleByKey(int32_t moduleKey) const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (AnalyticsModule* module : mAnaModules) {
        if (module->moduleKey() == moduleKey) {
            return module;
        }
    }
    return nullptr;
}

void Analytics::registObserver() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    using host::AppNotification;
    mObservers.push_back(host::AddAppObserver(AppNotification::kDidBecomeActive, [this] { appResumed(); }));
    if (AnaModel::getDefualtAnaModel().osVerFloat() >= kBackgroundNotificationOsVer) {
        // Nothing sends this application to the background but losing the focus, which may well
        // be the last the application hears before it is killed.
        mObservers.push_back(
            host::AddAppObserver(AppNotification::kWillResignActive, [this] { appEnterBackground(); }));
    }
    // Quitting comes without a trip to the background here; the buffers are flushed either way.
    mObservers.push_back(host::AddAppObserver(AppNotification::kWillTerminate, [this] { appExit(); }));
}

void Analytics::appResumed() {
    const int64_t now = AnaWallClock::nowMs();
    AnaModel& model = AnaModel::getDefualtAnaModel();
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mResumeTime = now;
    model.setLastRecordTime(now);
    if (mBackGroundTime > 0 && now - mBackGroundTime > 0) {
        model.setAppUseTime(model.appUseTime() + (now - mBackGroundTime));
    }
}

void Analytics::appEnterBackground() {
    const int64_t now = AnaWallClock::nowMs();
    AnaModel& model = AnaModel::getDefualtAnaModel();
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mBackGroundTime = now;
        model.setLastRecordTime(now);
        if (mResumeTime > 0 && now - mResumeTime > 0) {
            model.setAppAvaTime(model.appAvaTime() + (now - mResumeTime));
        }
    }
    recordAppExit();
    // Nothing suspends the process here, so the flush needs no background task to finish in.
    AnalyticsOperationCenter::sharedInstance().addOperation([] {
        flushEventHolders();
        // Closed only once the buffer is written.
        AnaSqlitePersistHandler* store = AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB();
        if (AnaBundleUtil::isDocPathInSys(store->getDBPath())) {
            store->closeDB(nullptr);
        }
    });
}

void Analytics::appExit() {
    recordAppExit();
    flushEventHolders();
}

void Analytics::recordAppExit() {
    if (AnalyticsEventModule::sharedInstance().isEnabled()) {
        EventRecordHandler::getDefaultHandler().recordUserEventAndUpload(kAppExitEvent, true, 0, 0, nullptr);
    }
}

void Analytics::flushEventHolders() {
    AnaLocalDataRecordInterface::sharedInstance()->flushObjectsToDB();
    // Merged reports wait in memory too; left there, a process that ends loses them.
    AnaLocalDataRecordInterfaceWithEventMerge::sharedInstance()->flushObjectsToDB();
    AnaRealTimeEventHandler::sharedInstance().flushObjectsToDB();
}

void Analytics::cleanAnalytics() {
    setStatus(kStatusNotStarted);
    AnalyticsStrategyQueryHandler::sharedInstance().cleanStrategyQuery();
}

#define ANALYTICS_FIELD(Type, getter, member)                                                                \
    Type Analytics::getter() const {                                                                         \
        std::lock_guard<std::recursive_mutex> lock(mMutex);                                                  \
        return member;                                                                                       \
    }
#define ANALYTICS_SETTER(Type, setter, member)                                                               \
    void Analytics::setter(Type value) {                                                                     \
        std::lock_guard<std::recursive_mutex> lock(mMutex);                                                  \
        member = std::move(value);                                                                           \
    }

ANALYTICS_FIELD(bool, analyticsEnabled, mAnalyticsEnabled)
ANALYTICS_FIELD(std::shared_ptr<AnaLocalStrategy>, localStrategy, mLocalStrategy)
ANALYTICS_SETTER(std::shared_ptr<AnaLocalStrategy>, setLocalStrategy, mLocalStrategy)
ANALYTICS_FIELD(std::vector<AnalyticsModule*>, anaModules, mAnaModules)
ANALYTICS_FIELD(bool, enableBeforeServerStrategy, mEnableBeforeServerStrategy)
ANALYTICS_SETTER(bool, setEnableBeforeServerStrategy, mEnableBeforeServerStrategy)
ANALYTICS_FIELD(bool, cleanAfterFetch, mCleanAfterFetch)
ANALYTICS_SETTER(bool, setCleanAfterFetch, mCleanAfterFetch)
ANALYTICS_FIELD(int32_t, workType, mWorkType)
ANALYTICS_FIELD(std::optional<std::string>, testServerUrl, mTestServerUrl)
ANALYTICS_SETTER(std::optional<std::string>, setTestServerUrl, mTestServerUrl)
ANALYTICS_FIELD(bool, sdkMonitorEnabled, mSdkMonitorEnabled)
ANALYTICS_SETTER(bool, setSdkMonitorEnabled, mSdkMonitorEnabled)
ANALYTICS_FIELD(int32_t, status, mStatus)
ANALYTICS_SETTER(int32_t, setStatus, mStatus)
ANALYTICS_FIELD(int64_t, startTime, mStartTime)
ANALYTICS_FIELD(int64_t, serverInitTime, mServerInitTime)
ANALYTICS_FIELD(int64_t, backGroundTime, mBackGroundTime)
ANALYTICS_FIELD(int64_t, resumeTime, mResumeTime)

#undef ANALYTICS_FIELD
#undef ANALYTICS_SETTER

void Analytics::addModule(AnalyticsModule* module) {
    if (module == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mAnaModules.push_back(module);
}

#include "AnalyticsSpeedModule.h"

#include <exception>

#include "AnaLocalStrategy.h"
#include "AnaMixDataUploader.h"
#include "AnaMixStrategyQueryHandler.h"
#include "AnaProtocolDataRegister.h"
#include "AnaSpeedStrategyHandler.h"
#include "AnaSpeedStrategyProcesser.h"
#include "AnaStrategyProcessFactory.h"
#include "AnaStrategyRows.h"
#include "Analytics.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "AnalyticsOperationCenter.h"
#include "NSDomainMonitor.h"
#include "NSHostMonitor.h"
#include "NSIPMonitor.h"
#include "NSSpeedMonitorPackage.h"
#include "NSSpeedMonitorSource.h"
#include "SpeedTrackHandler.h"
#include "r3aLog.h"

AnalyticsSpeedModule& AnalyticsSpeedModule::sharedInstance() {
    // Never destroyed: the engine, the strategy code and queued runs may reach it until the
    // process ends.
    static AnalyticsSpeedModule* const instance = [] {
        AnaStrategyProcessFactory::sharedInstance().registProcesser(
            &AnaSpeedStrategyProcesser::sharedInstance());
        AnaProtocolDataRegister& types = AnaProtocolDataRegister::sharedInstance();
        types.registResponseObjectType<NSSpeedMonitorSource>(NSSpeedMonitorSource::kAnswerCmd);
        types.registRequestObjectType<NSSpeedMonitorPackage>(NSSpeedMonitorPackage::kRequestType);
        NSSpeedMonitorSource::registerPersistType();
        NSIPMonitor::registerPersistType();
        NSDomainMonitor::registerPersistType();
        NSHostMonitor::registerPersistType();
        return new AnalyticsSpeedModule();
    }();
    return *instance;
}

std::vector<int32_t> AnalyticsSpeedModule::getModuleUploadPersistTypes() const {
    // Host results go out with the others: nothing else would ever remove them from the store,
    // and once they filled it every later batch of events would be discarded.
    return {NSIPMonitor::kPersistType, NSDomainMonitor::kPersistType, NSHostMonitor::kPersistType};
}

std::shared_ptr<AnaObject>
AnalyticsSpeedModule::getModuleUploadPackage(const std::vector<std::shared_ptr<AnaObject>>& records) {
    if (records.empty()) {
        return nullptr;
    }
    auto package = std::make_shared<NSSpeedMonitorPackage>();
    package->addPkgElements(records);
    return package;
}

void AnalyticsSpeedModule::onEnabledChanged(bool enabled) {
    AnaMixDataUploader& uploader = AnaMixDataUploader::sharedInstance();
    AnaMixStrategyQueryHandler& mixQuery = AnaMixStrategyQueryHandler::sharedInstance();
    if (!enabled) {
        uploader.removeRegistUploadModule(kKey);
        mixQuery.removeModule(this);
        return;
    }
    uploader.registMixUploadModule(kKey, this);
    mixQuery.registModule(this);
    fetchSpeedStrategyFormDB();
}

bool AnalyticsSpeedModule::uploadModuleHistoryData() {
    if (!isEnabled()) {
        return false;
    }
    AnaMixDataUploader& uploader = AnaMixDataUploader::sharedInstance();
    if (uploader.checkOnstartUploadWithStrategy()) {
        uploader.doUpload();
    } else if (needStrategy() &&
               !AnaMixStrategyQueryHandler::sharedInstance().supportMixStrategyQuery(kKey)) {
        // Where the mixed query covers this module, the event module sends it for both.
        queryStrategy();
    }
    return true;
}

bool AnalyticsSpeedModule::queryStrategy() {
    AnaSpeedStrategyHandler::sharedInstance().startStrategyQuery();
    return true;
}

bool AnalyticsSpeedModule::needStrategy() const {
    return AnaModuleNeedsStrategy(kKey, SpeedTrackHandler::getDefaultHandler().speedsource() != nullptr);
}

std::shared_ptr<NSSpeedMonitorSource> AnalyticsSpeedModule::getCurrDBStrategy() {
    return std::dynamic_pointer_cast<NSSpeedMonitorSource>(
        AnaTheOneStoredStrategy(NSSpeedMonitorSource::kPersistType, kStoredStrategyLookup, "SpeedStrategy"));
}

bool AnalyticsSpeedModule::fetchSpeedStrategyFormDB() {
    SpeedTrackHandler& handler = SpeedTrackHandler::getDefaultHandler();
    if (handler.speedsource()) {
        return true;
    }
    const std::shared_ptr<NSSpeedMonitorSource> stored = getCurrDBStrategy();
    if (stored) {
        handler.setSpeedsource(stored);
    }
    return true;
}

bool AnalyticsSpeedModule::executeFunction() {
    // The flag is held across the gate, so that two answers arriving together queue one run.
    std::lock_guard<std::mutex> lock(mRunMutex);
    if (!isEnabled() || mRunning) {
        return false;
    }
    if (SpeedTrackHandler::getDefaultHandler().speedTrackCheck()) {
        mRunning = true;
        AnalyticsOperationCenter::sharedInstance().addOperation(
            [] { AnalyticsSpeedModule::sharedInstance().startSpeedTest(); });
    }
    return true;
}

bool AnalyticsSpeedModule::startSpeedTest() {
    try {
        SpeedTrackHandler::getDefaultHandler().startSpeedTest();
    } catch (const std::exception& e) {
        r3aLog("ERROR: got error when startSpeedTest %s ", e.what());
    } catch (...) {
        r3aLog("ERROR: got error when startSpeedTest unknown exception ");
    }
    std::lock_guard<std::mutex> lock(mRunMutex);
    mRunning = false;
    return true;
}

bool AnalyticsSpeedModule::isRunning() const {
    std::lock_guard<std::mutex> lock(mRunMutex);
    return mRunning;
}

void AnalyticsSpeedModule::resetForTesting() {
    AnalyticsModule::resetForTesting();
    std::lock_guard<std::mutex> lock(mRunMutex);
    mRunning = false;
}

#include "AnalyticsCrashModule.h"

#include "AnaCrashStrategy.h"
#include "AnaModel.h"
#include "AnaUserInfoUploadHandler.h"
#include "CrashHandler.h"
#include "CrashReporter.h"
#include "NSExpUpload.h"

AnalyticsCrashModule& AnalyticsCrashModule::sharedInstance() {
    // Never destroyed: the engine and the strategy code may reach it until the process ends.
    static AnalyticsCrashModule* const instance = [] {
        // The store rebuilds crash records from their rows once the module exists.
        NSExpUpload::registerPersistType();
        return new AnalyticsCrashModule();
    }();
    return *instance;
}

void AnalyticsCrashModule::onLocalServiceStart() {
    CrashReporter::sharedInstance().convertPendingCrashes();
}

void AnalyticsCrashModule::onEnabledChanged(bool enabled) {
    CrashReporter& reporter = CrashReporter::sharedInstance();
    if (enabled) {
        reporter.install(AnaModel::getDefualtAnaModel().qua());
        CrashHandler::sharedInstance().initStatistics();
    } else {
        reporter.uninstall();
    }
}

void AnalyticsCrashModule::resetForTesting() {
    AnalyticsModule::resetForTesting();
    CrashReporter::sharedInstance().resetForTesting();
    AnaUserInfoUploadHandler::resetForTesting();
}

bool AnalyticsCrashModule::needStrategy() const {
    return false;
}

bool AnalyticsCrashModule::queryStrategy() {
    return true;
}

std::shared_ptr<AnaCrashStrategy> AnalyticsCrashModule::getCurrDBStrategy() {
    return nullptr;
}

bool AnalyticsCrashModule::fetchCrashStrategyFormDB() {
    return true;
}

std::shared_ptr<AnaCrashStrategy> AnalyticsCrashModule::strategy() const {
    std::lock_guard<std::mutex> lock(mStrategyMutex);
    return mStrategy;
}

void AnalyticsCrashModule::setStrategy(std::shared_ptr<AnaCrashStrategy> strategy) {
    std::lock_guard<std::mutex> lock(mStrategyMutex);
    mStrategy = std::move(strategy);
}

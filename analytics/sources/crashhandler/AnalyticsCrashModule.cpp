#include "AnalyticsCrashModule.h"

#include "AnaModel.h"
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
}

#include "AnalyticsCrashModule.h"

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

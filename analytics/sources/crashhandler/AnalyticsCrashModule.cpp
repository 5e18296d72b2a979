#include "AnalyticsCrashModule.h"

AnalyticsCrashModule& AnalyticsCrashModule::sharedInstance() {
    // Never destroyed: the engine and the strategy code may reach it until the process ends.
    static AnalyticsCrashModule* const instance = new AnalyticsCrashModule();
    return *instance;
}

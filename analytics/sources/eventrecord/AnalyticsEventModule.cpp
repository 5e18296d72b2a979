#include "AnalyticsEventModule.h"

AnalyticsEventModule& AnalyticsEventModule::sharedInstance() {
    // Never destroyed: the engine and the strategy code may reach it until the process ends.
    static AnalyticsEventModule* const instance = new AnalyticsEventModule();
    return *instance;
}
